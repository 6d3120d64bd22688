// The tab that brings the box back for the rest of the page view, once it was closed without a sign-up;
// "Don't show this again" takes it away. Opened from the tab, the box gives the focus back to it.
const teaser = shadow.querySelector(".tindlewick-teaser");
// The focus was in the shadow root, so the page's active element is only the host: the tab itself is
// what gets the focus back.
teaser.addEventListener("click", () => {
  open("{{teaser|js}}");
  returnFocus = teaser;
});
host.addEventListener("{{eventPrefix|js}}{{openEvent|js}}", () => (teaser.hidden = true));
host.addEventListener("{{eventPrefix|js}}{{closeEvent|js}}", (event) => {
  teaser.hidden = event.detail.subscribed;
  if (returnFocus === teaser) teaser.focus();
});
host.addEventListener("{{eventPrefix|js}}{{neverEvent|js}}", () => teaser.remove());
