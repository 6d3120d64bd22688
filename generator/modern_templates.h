// The modern snippets as a site owner reads them, with {{name}} where a setting goes. Lines end with LF
// here and CR+LF in the output.
#pragma once

#include <string_view>

namespace tindlewick::modern {

inline constexpr std::string_view kStyleSheet = R"tw(<style>
.tindlewick-button,
.tindlewick-submit {
  padding: 0.5em 1.25em;
  border: 1px solid #767676;
  border-radius: 4px;
  font: inherit;
  color: {{textColor}};
  background: {{color}};
  cursor: pointer;
  overflow-wrap: anywhere;
}
.tindlewick-button:hover,
.tindlewick-button:focus-visible,
.tindlewick-submit:hover,
.tindlewick-submit:focus-visible {
  color: {{hoverTextColor}};
  background: {{hoverColor}};
}
.tindlewick-box {
  width: min(26rem, 100% - 2rem);
  padding: 0;
  border: 0;
  border-radius: 8px;
  color: #1A1A1A;
  background: #FFFFFF;
}
.tindlewick-box::backdrop {
  background: rgb(0 0 0 / 0.5);
}
.tindlewick-panel {
  padding: 1.5rem;
  overflow-wrap: anywhere;
}
.tindlewick-close {
  float: right;
  width: 2.75rem;
  height: 2.75rem;
  margin: -1rem -1rem 0 0;
  border: 0;
  font-size: 1.5rem;
  color: inherit;
  background: none;
  cursor: pointer;
}
.tindlewick-panel h2 {
  margin: 0 0 0.75rem;
  font-size: 1.25rem;
}
.tindlewick-panel p {
  margin: 0 0 1rem;
  white-space: pre-wrap;
}
.tindlewick-panel label {
  display: block;
}
.tindlewick-panel input {
  box-sizing: border-box;
  width: 100%;
  margin: 0.25rem 0 1rem;
  padding: 0.5em;
  border: 1px solid #767676;
  font: inherit;
}
.tindlewick-locked {
  overflow: hidden;
}
@media (prefers-reduced-motion: no-preference) {
  .tindlewick-box[open] {
    animation: tindlewick-fade-in 0.2s;
  }
}
@keyframes tindlewick-fade-in {
  from {
    opacity: 0;
  }
}
</style>)tw";

inline constexpr std::string_view kButton =
    R"tw(<button type="button" class="tindlewick-button">{{caption}}</button>)tw";

inline constexpr std::string_view kBoxStart =
    R"tw(<dialog class="tindlewick-box" id="tindlewick-box" aria-labelledby="tindlewick-title" aria-describedby="tindlewick-message">
<div class="tindlewick-panel">
<button type="button" class="tindlewick-close" aria-label="Close">&#215;</button>
<h2 id="tindlewick-title">{{caption}}</h2>
<p id="tindlewick-message">{{message}}</p>
<form method="post" action="{{action}}"{{formTarget}}>
<label for="tindlewick-email">Your e-mail address</label>
<input id="tindlewick-email" type="email" name="{{emailField}}" autocomplete="email" required autofocus>
)tw";

inline constexpr std::string_view kHiddenField = R"tw(<input type="hidden" name="{{name}}" value="{{value}}">
)tw";

inline constexpr std::string_view kBoxEnd =
    R"tw(<button type="submit" class="tindlewick-submit">{{caption}}</button>
</form>
<p role="status"></p>
</div>
</dialog>
)tw";

// The provider's answer goes into a frame nobody sees, so the visitor stays on the page.
inline constexpr std::string_view kProviderFrame =
    R"tw(<iframe name="tindlewick-frame" title="Subscription" hidden></iframe>
)tw";

// The box's script. Comments cost bytes in every visitor's page, so the reasons live here:
// - the guard asks for window.tindlewick.open because an element with the id "tindlewick" also shows as
//   window.tindlewick, and a second pasted copy must leave the first in charge;
// - a click closes the box only when it was pressed on the backdrop too: Chromium ends a selection dragged
//   out of the e-mail field with a click on the dialog itself;
// - exit intent is the pointer leaving at the top edge; on touch screens, which have no pointer to leave,
//   a quick scroll back up or coming back to the tab;
// - blocked or throwing cookies leave the box at one showing per page view.
inline constexpr std::string_view kScript = R"tw(<script>
(() => {
  if (typeof window.tindlewick?.open === "function") return; // pasted twice: the first copy runs
  const options = {
    trigger: "{{trigger}}", // "entry", "exit" or "both"
    frequency: "{{frequency}}", // "every-time", "once-per-session" or "weekly"
    delay: {{delay}}, // milliseconds after the page has loaded
    exitSensitivity: {{exitSensitivity}}, // pixels from the top edge
    thanks: "{{thanks}}"
  };
  const box = document.getElementById("tindlewick-box");
  const form = box.querySelector("form");
  const status = box.querySelector("[role=status]");
  const root = document.documentElement;
  let touch = matchMedia("(pointer: coarse)").matches;
  let shown = false;
  let subscribed = false;
  let returnFocus = null;
  let closing = 0;

  const hasCookie = (name) => {
    try {
      return ("; " + document.cookie).includes("; " + name + "=1");
    } catch (e) {
      return false;
    }
  };
  const setCookie = (name, days) => {
    const age = days ? "; Max-Age=" + days * 86400 : "";
    const secure = location.protocol === "https:" ? "; Secure" : "";
    try {
      document.cookie = name + "=1; Path=/; SameSite=Lax" + age + secure;
    } catch (e) {}
  };
  const tell = (what, detail) => box.dispatchEvent(new CustomEvent("tindlewick-" + what, { detail }));
  const lockScroll = (on) => {
    const scrollbar = innerWidth > root.clientWidth;
    root.classList.toggle("tindlewick-locked", on);
    root.style.scrollbarGutter = on && scrollbar ? "stable" : "";
  };
  const open = (how) => {
    if (box.open) return;
    clearTimeout(closing);
    returnFocus = document.activeElement;
    subscribed = false;
    form.hidden = false;
    status.textContent = "";
    lockScroll(true);
    box.showModal();
    tell("open", { trigger: how });
  };
  const openByTrigger = (how) => {
    const limited = options.frequency !== "every-time";
    if (box.open || shown || hasCookie("tindlewick_subscribed")) return;
    if (limited && hasCookie("tindlewick_shown")) return;
    shown = true;
    if (limited) setCookie("tindlewick_shown", options.frequency === "weekly" ? 7 : 0);
    open(how);
  };

  box.addEventListener("close", () => {
    lockScroll(false);
    returnFocus?.focus?.();
    tell("close", { subscribed });
  });
  let pressedOn = null;
  box.addEventListener("pointerdown", (event) => { pressedOn = event.target; });
  box.addEventListener("click", (event) => {
    if (event.target === box && pressedOn === box) box.close();
  });
  box.querySelector(".tindlewick-close").addEventListener("click", () => box.close());
  form.addEventListener("submit", () => {
    subscribed = true;
    setCookie("tindlewick_subscribed", 365);
    tell("subscribe");
    form.hidden = true;
    status.textContent = options.thanks;
    box.querySelector(".tindlewick-close").focus();
    closing = setTimeout(() => box.close(), 4000);
  });
  document.addEventListener("click", (event) => {
    if (event.target.closest?.(".tindlewick-button")) open("button");
  });

  let peakY = scrollY;
  let peakAt = Date.now();
  let wasHidden = false;
  const armExitIntent = () => {
    document.addEventListener("mouseout", (event) => {
      if (!event.relatedTarget && event.clientY <= options.exitSensitivity) openByTrigger("exit");
    });
    addEventListener("scroll", () => {
      const now = Date.now();
      if (scrollY >= peakY || now - peakAt > 500) {
        peakY = scrollY;
        peakAt = now;
      } else if (touch && peakY - scrollY >= innerHeight / 4) {
        openByTrigger("scroll-up");
      }
    }, { passive: true });
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) wasHidden = true;
      else if (wasHidden && touch) openByTrigger("tab-return");
    });
  };
  addEventListener("touchstart", () => { touch = true; }, { passive: true });

  const start = () => {
    const delay = Math.max(0, options.delay);
    const armAfter = options.trigger === "exit" ? Math.max(1000, delay) : 1000;
    if (options.trigger !== "exit") setTimeout(() => openByTrigger("entry"), delay);
    if (options.trigger !== "entry") setTimeout(armExitIntent, armAfter);
  };
  if (document.readyState === "complete") start();
  else addEventListener("load", start);
  window.tindlewick = { open: () => open("api") };
})();
</script>)tw";

inline constexpr std::string_view kPage = R"tw(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Subscribe box preview</title>
<style>
body { margin: 0; font-family: system-ui, sans-serif; line-height: 1.5; color: #1A1A1A; background: #FFFFFF; }
main { max-width: 40rem; margin: 0 auto; padding: 1rem; }
.sample-more { min-height: 120vh; }
</style>
{{head}}
</head>
<body>
<main>
<h1>Your page</h1>
<p>This page shows the subscribe box as your visitors will see it. Your own content goes where this text is.</p>
{{button}}
<p class="sample-more">More of your page: scroll down and back up, or move the pointer out through the top of the window, to try the exit trigger.</p>
</main>
{{body}}
</body>
</html>
)tw";

} // namespace tindlewick::modern
