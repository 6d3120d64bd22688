// Scroll depth: the share of the page above the window's bottom edge. A page no taller than the window is
// read whole at once. A pixel of slack, as scroll positions can stop a fraction short of the bottom.
const readEnough = () => {
  const read = scrollY + innerHeight + 1 >= (root.scrollHeight * options.scroll) / 100;
  if (read && !shown) openByTrigger("{{scroll|js}}");
};
addEventListener("scroll", readEnough, { passive: true });
readEnough();
