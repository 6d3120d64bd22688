// "Don't show this again" counts as a sign-up: the triggers leave the box closed as long as after one. The
// button and links still open it.
box.querySelector(".tindlewick-never").addEventListener("click", () => {
  setCookie("{{subscribedCookie|js}}", {{pauseAfterSubscribe|number}});
  tell("{{neverEvent|js}}");
  box.close();
});
