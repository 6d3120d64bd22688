// The modal box holds the page still under it and the focus in it.
lockScroll(true);
box.showModal();
tell("{{openEvent|js}}", { trigger: how });
