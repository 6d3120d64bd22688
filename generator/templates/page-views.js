// The page views of the visit, counted in the tab's session storage (the site's pages share it; a new
// session counts again from one). The box opens from the N-th on, as its frequency lets it: a page where
// the width kept it closed leaves it to the next. Blocked storage counts nothing, and the box stays closed.
let views = 0;
try {
  views = Number(sessionStorage.getItem("{{viewsKey|js}}")) + 1;
  {{storeViews|markup}}
} catch {}
if (views >= options.pageViews) openByTrigger("{{pageViews|js}}");
