// A modal box holds the page still under it and the focus in it. The other shapes leave the page usable:
// they take the focus only when the visitor asked for the box, and a screen reader hears politely of one
// that opened by itself.
if (layout === "{{modal|js}}") {
  lockScroll(true);
  box.showModal();
} else if (byItself) {
  box.open = true;
  setTimeout(() => (status.textContent = box.querySelector("h2").textContent), 100);
} else box.show();
tell("{{openEvent|js}}", { trigger: how, layout });
