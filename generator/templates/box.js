// The box's script, pasted just before </body>. Whole-line comments like this one are the developers':
// the build drops them, so visitors do not download them. Comments after code stay, for the site owner.
(() => {
  // An element with the id "tindlewick" also shows as window.tindlewick, so the guard asks for its open
  // function; a second pasted copy leaves the first in charge.
  if (typeof window.tindlewick?.open === "function") return; // pasted twice: the first copy runs
  const options = {
    {{triggerOption|markup}}
    frequency: "{{frequency|js}}", // "every-time", "once-per-session" or "weekly"
    delay: {{delay|number}}, // milliseconds after the page has loaded
    {{exitOption|markup}}
    {{moreOptions|markup}}
    thanks: "{{thanks|js}}"
  };
  {{shadowRoot|markup}}
  {{consent|markup}}
  const root = document.documentElement;
  let shown = false;
  let subscribed = false;
  let returnFocus = null;
  let closing = 0;

  // Blocked or throwing cookies leave the box at one showing per page view.
  const hasCookie = (name) => {
    {{heldCookie|markup}}
    try {
      return `; ${document.cookie}`.includes(`; ${name}=1`);
    } catch {
      return false;
    }
  };
  const setCookie = (name, days) => {
    {{holdCookie|markup}}
    const age = days ? `; Max-Age=${days * 86400}` : "";
    const secure = location.protocol === "https:" ? "; Secure" : "";
    try {
      // biome-ignore lint/suspicious/noDocumentCookie: cookieStore needs https; the box serves http too
      document.cookie = `${name}=1; Path=/; SameSite=Lax${age}${secure}`;
    } catch {}
  };
  // The page is held still under the box, keeping its scrollbar's room. A page that scrolls an element of
  // its own instead (a body of the window's height) would jump to its top under the lock: it is left
  // unlocked, where it was. <html> keeps the attributes it had, and gets no empty ones.
  let rootAttributes = [];
  const lockScroll = (on) => {
    const [x, y] = [scrollX, scrollY];
    if (on) rootAttributes = ["class", "style"].filter((name) => root.hasAttribute(name));
    const scrollbar = innerWidth > root.clientWidth;
    root.classList.toggle("tindlewick-locked", on);
    root.style.scrollbarGutter = on && scrollbar ? "stable" : "";
    for (const name of ["class", "style"])
      if (!rootAttributes.includes(name) && !root.getAttribute(name)) root.removeAttribute(name);
    if (on && (scrollX !== x || scrollY !== y)) {
      lockScroll(false);
      scrollTo(x, y);
    }
  };
  const open = (how, byItself) => {
    if (box.open) return;
    clearTimeout(closing);
    {{chooseLayout|markup}}
    returnFocus = document.activeElement;
    subscribed = false;
    form.hidden = false;
    status.textContent = "";
    {{show|markup}}
  };
  const openByTrigger = (how) => {
    // The frequency, or the pause after closing where one is chosen, says whether a showing is remembered.
    {{limited|markup}}
    if (box.open || shown || hasCookie("{{subscribedCookie|js}}")) return;
    if (limited && hasCookie("{{shownCookie|js}}")) return;
    // The window widths at which a trigger may open the box, where they are chosen; the button and links
    // open it at any width.
    {{widths|markup}}
    shown = true;
    {{rememberShown|markup}}
    open(how, true);
  };

  box.addEventListener("close", () => {
    lockScroll(false);
    returnFocus?.focus?.();
    tell("{{closeEvent|js}}", { subscribed });
  });
  // A click closes the modal box only when it was pressed on the backdrop too: Chromium ends a selection
  // dragged out of the e-mail field with a click on the dialog itself.
  let pressedOn = null;
  box.addEventListener("pointerdown", (event) => (pressedOn = event.target));
  box.addEventListener("click", (event) => {
    if (event.target === box && pressedOn === box && box.matches(":modal")) box.close();
  });
  box.querySelector(".tindlewick-close").addEventListener("click", () => box.close());
  form.addEventListener("submit", () => {
    subscribed = true;
    setCookie("{{subscribedCookie|js}}", {{pauseAfterSubscribe|number}});
    tell("{{subscribeEvent|js}}");
    form.hidden = true;
    status.textContent = options.thanks;
    box.querySelector(".tindlewick-close").focus();
    closing = setTimeout(() => box.close(), 4000);
  });
  document.addEventListener("click", (event) => {
    if (event.target.closest?.(".tindlewick-button")) open("{{button|js}}");
  });
  {{escape|markup}}
  {{openLink|markup}}
  {{neverAgain|markup}}
  {{teaser|markup}}
  {{analytics|markup}}

  // The triggers start once the page has loaded; each trigger's code is here only where it is chosen.
  const start = () => {
    const delay = Math.max(0, options.delay);
    {{entry|markup}}
    {{exitIntent|markup}}
    {{moreTriggers|markup}}
  };
  if (document.readyState === "complete") start();
  else addEventListener("load", start);
  window.tindlewick = { open: () => open("{{api|js}}") };
  {{consentApi|markup}}
})();
