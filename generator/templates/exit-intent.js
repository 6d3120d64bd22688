// Exit intent, written into the box's script only where the trigger asks for it, inside the function that
// starts the triggers once the page has loaded (so `delay` is the entry delay). It is the pointer leaving
// at the top edge; on touch screens, which have no pointer to leave, a quick scroll back up or coming back
// to the tab. It starts watching a second after the load at the soonest, and says so, for the preview's
// simulator.
let touch = matchMedia("(pointer: coarse)").matches;
addEventListener("touchstart", () => (touch = true), { passive: true });
let peakY = scrollY;
let peakAt = Date.now();
let wasHidden = false;
const armExitIntent = () => {
  document.addEventListener("mouseout", (event) => {
    if (!event.relatedTarget && event.clientY <= options.exitSensitivity) openByTrigger("{{exit|js}}");
  });
  const scrolled = () => {
    const now = Date.now();
    if (scrollY >= peakY || now - peakAt > 500) {
      peakY = scrollY;
      peakAt = now;
    } else if (touch && peakY - scrollY >= innerHeight / 4) {
      openByTrigger("{{scrollUp|js}}");
    }
  };
  addEventListener("scroll", scrolled, { passive: true });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) wasHidden = true;
    else if (wasHidden && touch) openByTrigger("{{tabReturn|js}}");
  });
  tell("{{armedEvent|js}}");
};
setTimeout(armExitIntent, options.trigger === "{{exit|js}}" ? Math.max(1000, delay) : 1000);
