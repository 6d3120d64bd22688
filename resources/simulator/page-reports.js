// What the page in the frame reports through hook.js (the confirm box, the cookies it writes, the modern
// box's options and events, what it tells the site's analytics, the forms it sends), and its loads, in the
// log's words. The box's triggers and events are worded here, keyed by the names the page carries
// (names.js).
import { sayNoBox, showStyle } from './actions.js';
import { boxCookieWritten, consentAtPageStart, heldWhileWaiting, toolCalled } from './analytics.js';
import { noteCookieWrite, pageCount, whyClosed } from './cookies.js';
import { formAnswerText, formLines, mailText } from './form-wording.js';
import { log, logCookiesSoon } from './log.js';
import { frame, showsYourPage, sim } from './state.js';

// How long after its delay a box that opens on entry is given before the log says it did not.
const ENTRY_MARGIN_MS = 600;

const ordinal = (n) => {
  const suffix = n % 100 >= 11 && n % 100 <= 13 ? 'th' : ({ 1: 'st', 2: 'nd', 3: 'rd' }[n % 10] ?? 'th');
  return `${n}${suffix}`;
};

// How the box opened, keyed by its triggers' names, with the numbers of the page's options where its
// script states them.
export const TRIGGER_WORDS = {
  entry: 'on entry',
  exit: 'by exit intent: the pointer left through the top',
  'scroll-up': 'by a quick scroll back up on a touch screen',
  'tab-return': 'when the visitor came back to the tab on a touch screen',
  button: 'by the subscribe button',
  api: 'by a script of the page',
  scroll: (o) =>
    o?.scroll
      ? `when the visitor had read ${o.scroll}% of the page`
      : 'when the visitor had read enough of the page',
  time: (o) =>
    o?.seconds ? `after ${o.seconds} s with the tab in view` : 'after a while with the tab in view',
  'page-views': (o) => {
    const page = pageCount() || o?.pageViews;
    return page ? `on the visitor's ${ordinal(page)} page of the visit` : 'on a later page of the visit';
  },
  link: (o) => `by a click on a #${o?.link ?? 'subscribe'} link`,
  teaser: 'by the tab that brings it back',
};

// The box's shapes, keyed by the words of its script's options.
const LAYOUT_WORDS = {
  modal: 'as a dialog over the page',
  corner: 'as a panel in a corner',
  'bar-top': 'as a bar at the top',
  'bar-bottom': 'as a bar at the bottom',
  inline: 'as a form in the page',
};

// The shape the box opened in, and why: the phone's below the phone width, else the one chosen.
function layoutWords(layout, o) {
  const words = LAYOUT_WORDS[layout] ?? `(${layout})`;
  if (o?.phoneLayout && layout === o.phoneLayout && layout !== o.layout)
    return `Shown ${words}: the window is narrower than ${o.phoneWidth} px, where it takes its phone layout`;
  if (o?.phoneLayout) return `Shown ${words}: the window is at least ${o.phoneWidth} px wide`;
  return `Shown ${words}`;
}

function triggerWords(trigger) {
  if (!Object.hasOwn(TRIGGER_WORDS, trigger)) return `(${trigger})`;
  const words = TRIGGER_WORDS[trigger];
  return typeof words === 'function' ? words(sim.options) : words;
}

// The box's events, keyed by their names: what each means for the log, at `at`. False when the event
// settles nothing worth a cookie line.
export const BOX_EVENTS = {
  'tindlewick-armed': () => {
    sim.armed = true;
    return false;
  },
  'tindlewick-open': (detail, at) => {
    sim.boxesOpened++;
    sim.openedAt = at;
    log(`Box opened ${triggerWords(detail?.trigger)}`, 'box', at);
    if (detail?.layout) log(layoutWords(detail.layout, sim.options), 'box', at);
    heldWhileWaiting(at);
  },
  'tindlewick-subscribe': (_detail, at) => {
    sim.declined = false;
    log('Subscribed', 'answer', at);
  },
  'tindlewick-never': (_detail, at) => {
    sim.declined = true;
    log('The visitor chose not to see the box again', 'answer', at);
  },
  'tindlewick-close': (detail, at) => {
    log(detail?.subscribed ? 'Box closed after subscribing' : 'Box dismissed', 'answer', at);
  },
};

function logForm(data, at) {
  for (const [text, kind] of formLines(data)) log(text, kind, at);
  sim.answerInFrame = data.real && data.answer.where === 'page';
}

export function hookSaid(data) {
  const at = data.at;
  switch (data.tindlewickHook) {
    case 'page-start':
      consentAtPageStart(at);
      return;
    case 'confirm-open':
      sim.boxesOpened++;
      sim.openedAt = at;
      log('Box opened: the confirm box, on entry', 'box', at);
      break;
    case 'confirm-answer':
      log(data.answer ? 'OK' : 'Cancel', 'answer', at);
      break;
    case 'confirm-while-leaving':
      log(
        'The page asked for the box while being left: browsers show none then, and the page takes it ' +
          'as Cancel',
        'box',
        at,
      );
      break;
    case 'cookie':
      boxCookieWritten(noteCookieWrite(data.text, at), at);
      break;
    case 'analytics':
      toolCalled(data);
      break;
    case 'box-options':
      sim.options = data.options;
      showStyle();
      return;
    case 'box-event':
      // The hook listens for the events the page names, each of which has its words here.
      if (!Object.hasOwn(BOX_EVENTS, data.name) || BOX_EVENTS[data.name](data.detail, at) === false) return;
      break;
    case 'mail':
      log(mailText(data.action), 'answer', at);
      break;
    case 'form':
      logForm(data, at);
      break;
    case 'form-answer':
      log(formAnswerText(data.answer), 'answer', at);
      break;
    default:
      return;
  }
  logCookiesSoon();
}

export function pageLoaded() {
  if (!showsYourPage()) {
    if (sim.answerInFrame)
      log("Your provider's answer is in the frame; Reload brings your page back", 'answer');
    sim.answerInFrame = false;
    return;
  }
  sim.loadedAt = Date.now();
  sim.pageStart = frame.contentWindow.performance.timeOrigin;
  sim.hiddenMs = 0;
  sim.armed = false;
  log('Page loaded', 'note');
  const views = pageCount();
  if (views) log(`Page ${views} of the visit, as the tab's session storage counts it`, 'note');
  logCookiesSoon();
  watchEntry(sim.pageStart);
}

// A box that opens on entry and has not within its delay: the log says why, as after an action. The
// page's options have come by the time the margin is over.
function watchEntry(page) {
  const samePage = () => sim.pageStart === page && showsYourPage();
  setTimeout(() => {
    const trigger = sim.options?.trigger;
    if (!samePage() || (trigger !== 'entry' && trigger !== 'both')) return;
    setTimeout(() => {
      if (samePage() && sim.openedAt < page) sayNoBox(whyClosed());
    }, sim.options.delay ?? 0);
  }, ENTRY_MARGIN_MS);
}
