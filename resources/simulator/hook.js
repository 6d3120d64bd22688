// Loaded by the simulator's copy of the preview page (visit.htm) before any script of the page: it
// reports to the simulator around it what the pop-up does, which the simulator cannot see from
// outside. The confirm box, each cookie the page writes (scripts cannot read a cookie's expiry back),
// the modern box's events and the subscription form. A mail form is stopped, since it would only
// open the visitor's mail program; a form posting to an e-mail provider goes out.
(() => {
  'use strict';
  const simulator = window.parent;
  if (simulator === window) return; // opened on its own: nobody to tell

  const report = (kind, detail) => {
    try {
      simulator.postMessage({ tindlewickHook: kind, at: Date.now(), ...detail }, location.origin);
    } catch {
      // the simulator has gone
    }
  };

  // Browsers show no box while a page is being left; the page then gets Cancel at once.
  let leaving = false;
  addEventListener('pagehide', () => (leaving = true), true);

  const confirmBox = window.confirm;
  window.confirm = (message) => {
    if (leaving) {
      const answer = confirmBox.call(window, message);
      report('confirm-while-leaving', { answer });
      return answer;
    }
    report('confirm-open', {});
    const answer = confirmBox.call(window, message);
    report('confirm-answer', { answer });
    return answer;
  };

  const cookie = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie');
  Object.defineProperty(document, 'cookie', {
    configurable: true,
    get() {
      return cookie.get.call(document);
    },
    set(text) {
      cookie.set.call(document, text);
      report('cookie', { text: String(text), page: location.pathname });
    },
  });

  for (const what of ['armed', 'open', 'subscribe', 'close']) {
    // The box's events do not bubble; a capturing listener on the document still hears them.
    document.addEventListener(
      `tindlewick-${what}`,
      (event) => {
        report(`box-${what}`, { detail: event.detail ?? null });
      },
      true,
    );
  }

  // The form's own address, even where a field named "action" hides the property.
  const formAction = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
  document.addEventListener(
    'submit',
    (event) => {
      const action = formAction.call(event.target);
      if (/^mailto:/i.test(action)) {
        event.preventDefault();
        setTimeout(() => report('mail', { action }), 0); // after the modern box's own "subscribe"
      } else {
        report('post', { action });
      }
    },
    true,
  );
})();
