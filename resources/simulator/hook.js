// Loaded by the simulator's copy of the preview page (visit.htm) before any script of the page: it
// reports to the simulator around it what the pop-up does, which the simulator cannot see from
// outside. The confirm box, each cookie the page writes (scripts cannot read a cookie's expiry back),
// the modern box's events, what it tells the site's analytics (through stand-ins for the tools) and the
// subscription form. A mail form is stopped, since it would only open the visitor's mail program. A
// form for an e-mail provider is stopped too, and what it would have sent reported, unless the
// simulator's switch says to send it for real: trying the box must not put anyone on a real list by
// accident. At the simulator's word, the page believes its tab is hidden, as the visitor would leave it
// for another.
(() => {
  'use strict';
  const simulator = window.parent;
  const alone = simulator === window; // opened on its own: nobody to tell, and no switch to send for real

  const report = (kind, detail) => {
    if (alone) return;
    try {
      simulator.postMessage({ tindlewickHook: kind, at: Date.now(), ...detail }, location.origin);
    } catch {
      // the simulator has gone
    }
  };

  // The subscription form is held back even when nobody is told.
  watchForms();
  if (alone) return;
  // Before anything else of this page, so that the simulator starts it afresh (its consent) in time.
  report('page-start', {});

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

  // The box's events by the names the page carries in its head (#tindlewick-names; the simulator reads the
  // rest of them itself), and the analytics tools it was built to tell. That element comes after this
  // script, so it is watched for as the parser adds it: the observer hears of it before any later script of
  // the page runs. Events sent from the box's host do not bubble; a capturing listener on the document
  // hears them. A page without the names is reported by the simulator, not here.
  const namesIn = (element) => {
    try {
      const names = JSON.parse(element.textContent);
      const isList = (list) => Array.isArray(list) && list.every((name) => typeof name === 'string');
      return isList(names.events)
        ? { events: names.events, tools: isList(names.analytics) ? names.analytics : [] }
        : null;
    } catch {
      return null; // not all of it parsed yet, or not the names at all
    }
  };
  let listening = false;
  const listenForBoxEvents = () => {
    const element = document.getElementById('tindlewick-names');
    const names = !listening && element && namesIn(element);
    if (!names) return;
    listening = true;
    namesWatch.disconnect();
    for (const name of names.events) {
      document.addEventListener(
        name,
        (event) => report('box-event', { name, detail: event.detail ?? null }),
        true,
      );
    }
    standInForTools(names.tools);
  };
  const namesWatch = new MutationObserver(listenForBoxEvents);
  namesWatch.observe(document, { childList: true, characterData: true, subtree: true });
  addEventListener(
    'DOMContentLoaded',
    () => {
      listenForBoxEvents();
      namesWatch.disconnect();
    },
    { once: true },
  );

  // The preview page loads no analytics: stand-ins for the tools the box was built to tell take their
  // place, each in the shape of the tool's own snippet, and report every call instead of sending anything.
  // A tool the page defines itself is its own: a stand-in is only a plain property that the page's
  // assignment or declaration replaces, and the page's own is never wrapped (a snippet that keeps what is
  // there, as `window.dataLayer || []`, keeps the stand-in).
  // Each call as the page's code writes it ("umami.track"), with its arguments.
  const toolCall = (tool, call, args) => {
    let copied;
    try {
      copied = JSON.parse(JSON.stringify(args)); // a callback among them cannot cross to the simulator
    } catch {
      copied = args.map(String);
    }
    report('analytics', { tool, call, args: copied });
  };
  // A queue the tool's script would take up later: one call for each item pushed.
  const queue = (tool, global) => {
    const list = [];
    list.push = (...items) => {
      for (const item of items) toolCall(tool, `${global}.push`, [item]);
      return Array.prototype.push.apply(list, items);
    };
    return list;
  };
  const caller = (tool, global) =>
    function standIn(...args) {
      toolCall(tool, global, args);
    };
  const calls = (tool, global, methods) =>
    Object.fromEntries(methods.map((method) => [method, caller(tool, `${global}.${method}`)]));
  const STAND_INS = {
    ga4: ['gtag', caller],
    gtm: ['dataLayer', queue],
    plausible: ['plausible', caller],
    matomo: ['_paq', queue],
    fathom: ['fathom', (tool, global) => calls(tool, global, ['trackEvent', 'trackPageview', 'trackGoal'])],
    umami: ['umami', (tool, global) => calls(tool, global, ['track'])],
  };
  function standInForTools(tools) {
    for (const tool of tools) {
      if (!Object.hasOwn(STAND_INS, tool)) continue; // the simulator says it has no words for it
      const [global, make] = STAND_INS[tool];
      if (window[global] === undefined) window[global] = make(tool, global);
    }
  }

  // The simulator may ask the page to believe its tab is hidden, as when the visitor looks at another tab,
  // and then in view again. The real state shows through otherwise. A script's visibilitychange is heard
  // as the browser's own; the page's own message listeners do not hear the request.
  const visibility = Object.getOwnPropertyDescriptor(Document.prototype, 'visibilityState').get;
  let pretendHidden = false;
  const visibilityState = () => (pretendHidden ? 'hidden' : visibility.call(document));
  Object.defineProperties(document, {
    visibilityState: { configurable: true, get: visibilityState },
    hidden: { configurable: true, get: () => visibilityState() === 'hidden' },
  });
  addEventListener(
    'message',
    (event) => {
      const hide = event.data?.tindlewickHidden;
      if (event.source !== simulator || event.origin !== location.origin || typeof hide !== 'boolean') return;
      event.stopImmediatePropagation();
      const before = visibilityState();
      pretendHidden = hide;
      if (visibilityState() !== before)
        document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
    },
    true,
  );

  // The modern box's triggers as its options state them, read from the page's own script once it is
  // parsed: the simulator shows the buttons they answer to and words the opening with their numbers.
  // Null when no script states them (a classic page, or a box served as a file of its own).
  addEventListener(
    'DOMContentLoaded',
    () => {
      const script = [...document.scripts].find((s) => s.text.includes('const options = {'));
      report('box-options', { options: script ? optionsOf(script.text) : null });
    },
    { once: true },
  );

  // One option a line, "name: value," as the box writes them; the thanks text is escaped onto one line,
  // so no value can start a line of its own.
  function optionsOf(text) {
    const start = text.indexOf('const options = {');
    const block = text.slice(start, text.indexOf('};', start));
    const value = (name, pattern) => new RegExp(`^\\s*${name}: ${pattern},`, 'm').exec(block)?.[1] ?? null;
    const number = (name) => {
      const found = value(name, '(\\d+(?:\\.\\d+)?)');
      return found === null ? null : Number(found);
    };
    return {
      trigger: value('trigger', '"(\\w+)"') ?? 'none',
      frequency: value('frequency', '"([\\w-]+)"'),
      delay: number('delay'),
      scroll: number('scroll'),
      seconds: number('seconds'),
      pageViews: number('pageViews'),
      link: value('link', '"([^"\\\\]*)"'),
      widths: value('widths', '"([^"\\\\]*)"'),
      pauseAfterClose: number('pauseAfterClose'),
      layout: value('layout', '"([\\w-]+)"') ?? 'modal',
      phoneLayout: value('phoneLayout', '"([\\w-]+)"'),
      phoneWidth: number('phoneWidth'),
    };
  }

  // The document and every shadow root made in it, where the page's forms and frames may be.
  const roots = [document];

  function watchForms() {
    // Stopped here rather than sent to the preview server: then nothing goes on the network at all, and
    // FormData lists the fields by the browser's own rules (the submit button, _charset_, the page's
    // formdata listeners), which a server would only get back encoded.
    // The form's settings through the prototype, since fields named "action", "method" or "target" hide
    // the properties; the submit button's formaction, formmethod, formenctype and formtarget win.
    const own = (name) => Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, name).get;
    const formSettings = [
      ['action', 'formaction', 'formAction', own('action')],
      ['method', 'formmethod', 'formMethod', own('method')],
      ['enctype', 'formenctype', 'formEnctype', own('enctype')],
      ['target', 'formtarget', 'formTarget', own('target')],
    ];
    const settingsOf = (form, submitter) => {
      const settings = {};
      for (const [key, attribute, property, get] of formSettings)
        settings[key] = submitter?.hasAttribute?.(attribute) ? submitter[property] : get.call(form);
      settings.target ||= document.querySelector('base[target]')?.target ?? '';
      return settings;
    };

    // Where the browser shows the answer: browsing-context keywords ignore case, names do not.
    const answerPlace = (target) => {
      const keyword = target.toLowerCase();
      if (keyword === '' || keyword === '_self') return { where: 'page' };
      if (keyword === '_blank') return { where: 'new-tab' };
      if (keyword === '_parent' || keyword === '_top') return { where: 'window' };
      const frame = [...document.querySelectorAll('iframe')].find((f) => f.name === target);
      if (!frame) return { where: 'named-tab', name: target };
      return {
        where: frame.hidden || frame.getClientRects().length === 0 ? 'hidden-frame' : 'frame',
        name: target,
      };
    };

    // Every line break goes out as CR+LF, in names and values alike.
    const sentText = (text) => text.replace(/\r\n|\r|\n/g, '\r\n');
    const entriesOf = (form, submitter) => {
      let data;
      try {
        data = new FormData(form, submitter);
      } catch {
        data = new FormData(form); // a submitter that is not the form's own button
      }
      return [...data].map(([name, value]) => [
        sentText(name),
        typeof value === 'string' ? sentText(value) : { file: value.name },
      ]);
    };

    // The page may say which fields of the provider's form the box leaves out, and why (a word the
    // simulator puts into a sentence).
    const previewNotes = () => {
      const items = document.querySelectorAll('#tindlewick-preview-notes > li');
      return {
        notes: [...items].map((item) => ({ name: item.dataset.name ?? '', why: item.dataset.why ?? '' })),
      };
    };

    // The switch is the simulator's; when it cannot be read, nothing goes out.
    const sendsForReal = () => {
      try {
        return !alone && simulator.tindlewickSimulator?.sendsForReal?.() === true;
      } catch {
        return false;
      }
    };

    const describe = (form, submitter, settings, real, stoppedByPage) => ({
      action: settings.action,
      method: settings.method,
      enctype: settings.enctype,
      answer: answerPlace(settings.target),
      entries: entriesOf(form, submitter),
      real,
      stoppedByPage,
      ...previewNotes(),
    });

    // Tells, once the answer of a form sent for real has loaded in a frame of the page.
    const watchAnswer = (answer) => {
      if (answer.where !== 'frame' && answer.where !== 'hidden-frame') return;
      const frame = roots
        .flatMap((root) => [...root.querySelectorAll('iframe')])
        .find((f) => f.name === answer.name);
      frame?.addEventListener('load', () => report('form-answer', { answer }), { once: true });
    };

    // The fields are read once the page's own submit listeners have run, as the browser reads them: on
    // the way back up at the window, or a moment later should the page have stopped the event there.
    let pending = null;
    const settle = () => {
      if (!pending) return;
      const { event, form, submitter, settings, real } = pending;
      pending = null;
      const stoppedByPage = real && event.defaultPrevented;
      report('form', describe(form, submitter, settings, real && !stoppedByPage, stoppedByPage));
      if (real && !stoppedByPage) watchAnswer(answerPlace(settings.target));
    };

    const onSubmit = (event) => {
      const form = event.target;
      const submitter = event.submitter ?? null;
      const settings = settingsOf(form, submitter);
      if (settings.method === 'dialog') return; // closes a dialog of the page; nothing is sent
      if (/^mailto:/i.test(settings.action)) {
        event.preventDefault();
        setTimeout(() => report('mail', { action: settings.action }), 0); // after the box's "subscribe"
        return;
      }
      settle();
      const real = sendsForReal();
      if (!real) event.preventDefault();
      pending = { event, form, submitter, settings, real };
      setTimeout(settle, 0);
    };
    // A submit event stays in the shadow root of its form (the box's is one): every root is watched, on
    // the way down and back up.
    const listen = (root, top) => {
      root.addEventListener('submit', onSubmit, true);
      top.addEventListener('submit', (event) => {
        if (pending?.event === event) settle();
      });
    };
    listen(document, window);
    const attachShadow = Element.prototype.attachShadow;
    Element.prototype.attachShadow = function (init) {
      const root = attachShadow.call(this, init);
      roots.push(root);
      listen(root, root);
      return root;
    };

    // form.submit() sends without a submit event: held back and reported the same way.
    const submit = HTMLFormElement.prototype.submit;
    HTMLFormElement.prototype.submit = function () {
      const settings = settingsOf(this, null);
      if (settings.method === 'dialog') return submit.call(this);
      if (/^mailto:/i.test(settings.action)) {
        report('mail', { action: settings.action });
        return;
      }
      const real = sendsForReal();
      report('form', describe(this, null, settings, real, false));
      if (!real) return;
      watchAnswer(answerPlace(settings.target));
      submit.call(this);
    };
  }
})();
