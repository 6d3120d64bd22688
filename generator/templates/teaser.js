// The tab that brings the box back for the rest of the page view, once it was closed without a sign-up;
// "Don't show this again" takes it away. Opened from the tab, the box gives the focus back to it.
const teaser = shadow.querySelector(".tindlewick-teaser");
teaser.addEventListener("click", () => open("{{teaser|js}}"));
host.addEventListener("{{eventPrefix|js}}{{openEvent|js}}", () => (teaser.hidden = true));
host.addEventListener("{{eventPrefix|js}}{{closeEvent|js}}", (event) => {
  teaser.hidden = event.detail.subscribed;
  if (returnFocus === teaser) teaser.focus();
});
host.addEventListener("{{eventPrefix|js}}{{neverEvent|js}}", () => teaser.remove());
