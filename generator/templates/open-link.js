// A link to the chosen fragment, anywhere on the page, opens the box like the button: whatever the memory
// says, and without jumping to the fragment. A link to another page with that fragment still goes there.
document.addEventListener("click", (event) => {
  const link = event.target.closest?.("a[href]");
  if (link?.hash !== `#${options.link}` || link.href.split("#")[0] !== location.href.split("#")[0]) return;
  event.preventDefault();
  open("{{link|js}}");
});
