// Time on the page, counted only while its tab is visible: the time left is kept when the tab is hidden,
// and a new timer runs it down when the tab is shown again.
let visibleLeft = options.seconds * 1000;
let visibleSince = 0;
let visibleTimer = 0;
const countVisible = () => {
  clearTimeout(visibleTimer);
  if (visibleSince) visibleLeft -= Date.now() - visibleSince;
  visibleSince = document.visibilityState === "visible" ? Date.now() : 0;
  if (visibleSince) visibleTimer = setTimeout(() => openByTrigger("{{time|js}}"), visibleLeft);
};
document.addEventListener("visibilitychange", countVisible);
countVisible();
