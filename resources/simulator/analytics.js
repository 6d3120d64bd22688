// What the box tells the site's analytics, and the visitor's consent where the box waits for it. The hook
// stands in for each tool the page names (names.js: `analytics`, as the option words them) and reports
// every call; the log words each call by tool, as the owner will find it in that tool. The consent is the
// page's: each page view starts waiting, until a consent banner (here, the simulator's buttons) or the
// site's consent cookie says yes.
import { log, logCookiesSoon } from './log.js';
import { frame, showsYourPage, sim } from './state.js';

// Each tool's name, and its call (as the page's code writes it, "umami.track") in the words of its own
// reports: the event's name, then what it carries. Null for a call that is no event.
const details = (data) =>
  data && typeof data === 'object' && Object.keys(data).length
    ? ` (${Object.entries(data)
        .map(([key, value]) => `${key} ${typeof value === 'string' ? value : JSON.stringify(value)}`)
        .join(', ')})`
    : '';
const named = (name, data) => (typeof name === 'string' ? `${name}${details(data)}` : null);

export const TOOLS = {
  ga4: {
    name: 'Google Analytics 4',
    words: (_call, [command, name, parameters]) => (command === 'event' ? named(name, parameters) : null),
  },
  gtm: {
    // An object pushed: its event, then the variables that come with it.
    name: 'Google Tag Manager',
    words: (_call, [item]) => {
      if (!item || typeof item !== 'object' || Array.isArray(item)) return null;
      const { event, ...variables } = item;
      return named(event, variables);
    },
  },
  plausible: {
    name: 'Plausible',
    words: (_call, [name, options]) => named(name, options?.props),
  },
  matomo: {
    name: 'Matomo',
    words: (_call, [item]) => {
      if (!Array.isArray(item) || item[0] !== 'trackEvent') return null;
      const [, category, action, name] = item;
      return `event "${action}" in category "${category}"${name === undefined ? '' : `, named "${name}"`}`;
    },
  },
  fathom: {
    name: 'Fathom',
    words: (call, [name]) => (call.endsWith('.trackEvent') ? named(name) : null),
  },
  umami: {
    name: 'Umami',
    words: (_call, [name, data]) => named(name, data),
  },
};

// A call no tool's words fit is shown as it was made.
const asMade = (call, args) => `${call}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`;

export function callText(tool, call, args) {
  const words = Object.hasOwn(TOOLS, tool) ? TOOLS[tool].words(call, args) : null;
  const name = Object.hasOwn(TOOLS, tool) ? TOOLS[tool].name : tool;
  return `Told ${name}: ${words ?? asMade(call, args)}`;
}

const say = (text) => log(text, 'consent');

// The page views so far, counted as each starts (the hook's first report, before any of the page's).
let pagesStarted = 0;

// The box that waits for consent starts each page view waiting.
export function consentAtPageStart(at) {
  pagesStarted++;
  sim.consent = sim.names.waitsForConsent ? 'waiting' : null;
  if (sim.consent) log("Waiting for the visitor's consent: nothing stored or told yet", 'consent', at);
}

// The box stored or told something while the simulator's visitor had not said yes: the page's consent
// cookie or a script of the page gave it.
function consentFromThePage(at) {
  if (sim.consent === 'given') return;
  sim.consent = 'given';
  log(
    "The box has the visitor's consent from your page (its consent cookie or a script of its own)",
    'consent',
    at,
  );
}

export function toolCalled(data) {
  if (sim.consent && sim.consent !== 'given') consentFromThePage(data.at);
  log(callText(data.tool, data.call, data.args), 'analytics', data.at);
}

// A cookie of the box written while it waits.
export function boxCookieWritten(name, at) {
  const own = Object.values(sim.names.cookies);
  if (sim.consent && sim.consent !== 'given' && own.includes(name)) consentFromThePage(at);
}

// How long after a showing the simulator waits for what the box stores or tells, before saying that it held
// them back. The page's consent cookie may have said yes, which the simulator learns only from them; they
// come from the page a moment after the open event.
const HELD_SETTLE_MS = 150;

// A showing while the box waits: what it holds back, in the log just after the showing.
export function heldWhileWaiting(at) {
  const page = pagesStarted;
  setTimeout(() => {
    if (pagesStarted === page && (sim.consent === 'waiting' || sim.consent === 'withheld'))
      log("Held until the visitor's consent: the box stores no cookie and tells no analytics", 'consent', at);
  }, HELD_SETTLE_MS);
}

// The simulator's consent banner: the page's own consent function, as a banner's callback calls it.
export function answerConsent(given) {
  log(given ? 'Give consent: the visitor agrees' : 'Withhold consent: the visitor says no', 'action');
  if (!showsYourPage()) {
    log('Your page is not in the frame: reload it first', 'note');
    return;
  }
  const consent = frame.contentWindow.tindlewick?.consent;
  if (typeof consent !== 'function') {
    log('Your page has no tindlewick.consent(): the box does not wait for consent', 'note');
    return;
  }
  const before = sim.consent;
  sim.consent = given ? 'given' : 'withheld';
  if (given && before !== 'given')
    say('The box stores and tells what it held back, and from now on as it happens');
  else if (given) say('The box had the consent already');
  else if (before === 'given')
    say('The yes is taken back: from now on the box stores and tells nothing more');
  else say('The box goes on holding back its cookies and reports');
  consent.call(frame.contentWindow.tindlewick, given);
  logCookiesSoon();
}
