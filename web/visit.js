// The visitor's side of the page's preview. The preview page runs in a sandboxed frame of its own origin,
// where the browser gives it no cookies and no session storage: the page puts this function's text at the
// top of the previewed page's head, called with what the visitor's browser remembers so far, and keeps
// what the box writes from the reports. It also reports the box's events, the confirm box's answer and
// every form sent, which it holds back: trying the box must not put anyone on a real list.
// The page's own code calls it as text (String(TindlewickVisit)), so it uses nothing from outside.
// biome-ignore lint/correctness/noUnusedVariables: the page reads it as a global of this classic script
function TindlewickVisit(remembered) {
  const page = window.parent;
  const report = (kind, detail) => page.postMessage({ tindlewickVisit: kind, ...detail }, "*");

  const cookies = new Map(remembered.cookies.map((cookie) => [cookie.name, cookie.value]));
  Object.defineProperty(document, "cookie", {
    configurable: true,
    get: () => [...cookies].map(([name, value]) => `${name}=${value}`).join("; "),
    set(text) {
      const [pair, ...attributes] = String(text).split(";");
      const equals = pair.indexOf("=");
      if (equals < 0) return;
      const name = pair.slice(0, equals).trim();
      const value = pair.slice(equals + 1).trim();
      const age = attributes.map((a) => /^\s*max-age=(-?\d+)/i.exec(a)).find(Boolean);
      const days = age ? Number(age[1]) / 86400 : null;
      if (days !== null && days <= 0) cookies.delete(name);
      else cookies.set(name, value);
      report("cookie", { name, value, days });
    }
  });

  const session = new Map(Object.entries(remembered.session));
  const storage = {
    getItem: (key) => (session.has(String(key)) ? session.get(String(key)) : null),
    setItem(key, value) {
      session.set(String(key), String(value));
      report("session", { key: String(key), value: String(value) });
    },
    removeItem(key) {
      session.delete(String(key));
      report("session", { key: String(key), value: null });
    }
  };
  Object.defineProperty(window, "sessionStorage", { configurable: true, get: () => storage });

  // The box takes the focus as it opens; in the preview that would take it from the control the site owner
  // is typing in. The page gives it back unless the visitor was already in the frame.
  for (const [kind, method] of [
    [HTMLElement, "focus"],
    [HTMLDialogElement, "showModal"]
  ]) {
    const original = kind.prototype[method];
    kind.prototype[method] = function focusing(...args) {
      const had = document.hasFocus();
      const result = original.apply(this, args);
      if (!had) report("took-focus", {});
      return result;
    };
  }

  const confirmBox = window.confirm;
  window.confirm = (message) => {
    const answer = confirmBox.call(window, message);
    report("confirm", { answer });
    return answer;
  };

  // The box's events by the names its page carries (#tindlewick-names), heard as the parser adds them and
  // before any later script runs. The box's events do not bubble: a capturing listener hears them.
  let listening = false;
  const listen = () => {
    const element = document.getElementById("tindlewick-names");
    if (listening || !element) return;
    let names;
    try {
      names = JSON.parse(element.textContent);
    } catch {
      return; // not all of it parsed yet
    }
    listening = true;
    watch.disconnect();
    for (const name of names.events ?? []) {
      document.addEventListener(
        name,
        (event) => report("event", { name, detail: event.detail ?? null }),
        true
      );
    }
    report("names", { waitsForConsent: names.waitsForConsent === true });
  };
  const watch = new MutationObserver(listen);
  watch.observe(document, { childList: true, characterData: true, subtree: true });
  addEventListener("DOMContentLoaded", () => {
    listen();
    watch.disconnect();
  });

  // Each form sent is held back and reported: its address and fields. A submit event stays in the shadow
  // root of its form, so each root is watched.
  const held = (form, submitter) => {
    let entries;
    try {
      entries = [...new FormData(form, submitter)];
    } catch {
      entries = [...new FormData(form)];
    }
    report("form", {
      // A button's formAction is the page's own address when it has no formaction of its own.
      action: submitter?.hasAttribute("formaction") ? submitter.formAction : form.action,
      fields: entries.map(([name, value]) => [name, typeof value === "string" ? value : value.name])
    });
  };
  const onSubmit = (event) => {
    const { target, submitter } = event; // the target is the host once the event has left its shadow root
    if ((submitter?.formMethod || target.method) === "dialog") return;
    event.preventDefault();
    // After the box's own listeners, which still hear the submit.
    setTimeout(() => held(target, submitter), 0);
  };
  document.addEventListener("submit", onSubmit, true);
  const attachShadow = Element.prototype.attachShadow;
  Element.prototype.attachShadow = function watched(init) {
    const root = attachShadow.call(this, init);
    root.addEventListener("submit", onSubmit, true);
    return root;
  };
  HTMLFormElement.prototype.submit = function submitted() {
    held(this, null);
  };

  // What the visitor does that only the page's own code can do: leave through the top edge, or answer
  // the site's consent banner.
  addEventListener("message", (event) => {
    if (event.source !== page) return;
    const { tindlewickAct } = event.data ?? {};
    if (tindlewickAct === "leave") {
      document.documentElement.dispatchEvent(
        new MouseEvent("mouseout", {
          bubbles: true,
          clientX: innerWidth / 2,
          clientY: 0,
          relatedTarget: null
        })
      );
    } else if (tindlewickAct === "consent" || tindlewickAct === "withhold") {
      window.tindlewick?.consent?.(tindlewickAct === "consent");
    }
  });
  report("start", {});
}
