// The preview simulator: the preview page in a frame, buttons that act as a visitor would, and a log
// of what the pop-up did. The frame shows visit.htm, the preview page with hook.js in its head, which
// reports the confirm box, every cookie the page writes (with the expiry scripts cannot read back),
// the modern box's events and the subscription form, which it holds back unless the switch to send
// sign-ups for real is on; at the simulator's word, it makes the page believe its tab is hidden. Cookies
// belong to this origin, so the simulator forgets them itself. It asks for the page's version every second
// and takes up a new page as a new visitor; a newer simulator tab takes over from an older one.
'use strict';

const POPUP_COOKIES = ['Zo_Cookie', 'tindlewick_shown', 'tindlewick_subscribed'];
const DAY_MS = 24 * 60 * 60 * 1000;
const POLL_MS = 1000;
// How long a move waits for the page to start watching for leaving, which the box says when it does; a page
// that never does (a classic one, or on entry only) is left to show that no box opens.
const ARMED_WAIT_MS = 2000;
// How long after its delay a box that opens on entry is given before the log says it did not.
const ENTRY_MARGIN_MS = 600;
// The wait buttons' seconds where the page's options cannot be read.
const WAIT_FALLBACK_S = 10;
// The classic cookie is written without a Path: it belongs to the page's folder, "/TOKEN".
const FOLDER_PATH = location.pathname.replace(/\/[^/]*$/, '');

// The page-view trigger counts the visit's pages in the tab's session storage, which the frame shares
// with the simulator: a new session starts it again.
const PAGE_COUNT = 'tindlewick_views';

const ordinal = (n) => {
  const suffix = n % 100 >= 11 && n % 100 <= 13 ? 'th' : ({ 1: 'st', 2: 'nd', 3: 'rd' }[n % 10] ?? 'th');
  return `${n}${suffix}`;
};

function pageCount() {
  try {
    return Number(sessionStorage.getItem(PAGE_COUNT)) || 0;
  } catch {
    return 0;
  }
}

// How the box opened, with the numbers of the page's options where its script states them.
const TRIGGERS = {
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
};

function triggerWords(trigger) {
  const words = TRIGGERS[trigger];
  if (words === undefined) return `(${trigger})`;
  return typeof words === 'function' ? words(sim.options) : words;
}

const $ = (id) => document.getElementById(id);
const frame = $('page');
const sim = {
  version: 0,
  style: '',
  daysLater: 0,
  lifetimes: new Map(), // cookie name -> expiry in ms since the epoch, or null for the session
  loadedAt: 0,
  pageStart: 0, // when the page in the frame began to load, to tell its openings from the last page's
  openedAt: 0, // when a box last opened
  hiddenMs: 0, // how long the page has believed its tab hidden
  armed: false,
  boxesOpened: 0,
  declined: false, // tindlewick_subscribed was written by "Don't show this again", not by a sign-up
  ended: false,
  cookieLineTimer: 0,
  answerInFrame: false, // a form sent for real answers in the frame, in place of the page
  options: null, // the box's triggers as the page's script states them, or null when it does not
};

// The time trigger's seconds, for the wait buttons.
const waitSeconds = () => sim.options?.seconds ?? WAIT_FALLBACK_S;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- The log

function stamp(at) {
  return `Day ${1 + sim.daysLater}, ${new Date(at).toLocaleTimeString(undefined, { hour12: false })}`;
}

function log(text, kind = 'note', at = Date.now()) {
  const item = document.createElement('li');
  item.className = kind;
  const time = document.createElement('time');
  time.textContent = stamp(at);
  const words = document.createElement('span');
  words.textContent = text;
  item.append(time, ' ', words);
  item.dataset.at = String(at);
  // In the order things happened: the frame's reports arrive after its own load event, and while a
  // confirm box is open they wait.
  const list = $('log');
  let next = null;
  for (
    let last = list.lastElementChild;
    last && Number(last.dataset.at) > at;
    last = last.previousElementSibling
  )
    next = last;
  list.insertBefore(item, next);
  list.scrollTop = list.scrollHeight;
}

// One line of cookies once a step has settled (a box answered, a page loaded).
function logCookiesSoon() {
  clearTimeout(sim.cookieLineTimer);
  sim.cookieLineTimer = setTimeout(() => {
    const line = cookieLine();
    const last = $('log').lastElementChild;
    if (!(last && last.className === 'cookies' && last.lastElementChild.textContent === line))
      log(line, 'cookies');
  }, 200);
}

// ---- The pop-up's cookies

function cookiesPresent() {
  const names = document.cookie.split(';').map((pair) => pair.split('=')[0].trim());
  return POPUP_COOKIES.filter((name) => names.includes(name));
}

function lifetime(name) {
  if (!sim.lifetimes.has(name)) return 'lifetime unknown';
  const expires = sim.lifetimes.get(name);
  if (expires === null) return 'this session';
  const days = Math.round((expires - Date.now()) / DAY_MS);
  if (days < 1) return 'less than a day more';
  return days === 1 ? '1 more day' : `${days} more days`;
}

function cookieLine() {
  const present = cookiesPresent();
  if (present.length === 0) return 'Cookies: none';
  return `Cookies: ${present.map((name) => `${name} (${lifetime(name)})`).join(', ')}`;
}

// A cookie the page wrote, as document.cookie was given it: its expiry, or the session.
function noteCookieWrite(text, at) {
  const [pair, ...attributes] = text.split(';');
  const name = pair.split('=')[0].trim();
  let expires = null;
  let maxAge = null;
  for (const attribute of attributes) {
    const [key, ...rest] = attribute.split('=');
    const value = rest.join('=').trim();
    const setting = key.trim().toLowerCase();
    if (setting === 'expires') expires = Date.parse(value) || null;
    else if (setting === 'max-age') maxAge = Number(value);
  }
  if (maxAge !== null && Number.isFinite(maxAge)) expires = at + maxAge * 1000; // Max-Age wins
  if (expires !== null && expires <= at) sim.lifetimes.delete(name);
  else sim.lifetimes.set(name, expires);
}

function forget(names) {
  for (const name of names) {
    for (const path of [FOLDER_PATH, '/']) {
      // biome-ignore lint/suspicious/noDocumentCookie: forgetting a cookie is writing it, as the page did
      document.cookie = `${name}=; Max-Age=0; Path=${path}`;
    }
    sim.lifetimes.delete(name);
    if (name === 'tindlewick_subscribed') sim.declined = false;
  }
}

// How long a cookie keeps the box closed, in the words of the cookie line.
function keepsClosed(name) {
  const life = lifetime(name);
  return life === 'lifetime unknown' ? 'while its cookie lasts' : `for ${life}`;
}

// Why no trigger opened the box, checked in the order the box checks: the box already open, its memory
// of a sign-up or of a showing, the window's width. Empty when none of them explains it.
function whyClosed() {
  if (!showsYourPage()) return '';
  const host = frame.contentDocument.getElementById('tindlewick-host');
  if (host?.shadowRoot?.getElementById('tindlewick-box')?.open) return 'the box is open already';
  const present = cookiesPresent();
  if (present.includes('tindlewick_subscribed')) {
    const who = sim.declined ? 'the visitor chose not to see the box again' : 'the visitor subscribed here';
    return `${who}; the triggers leave the box closed ${keepsClosed('tindlewick_subscribed')}`;
  }
  // A pause after closing remembers a showing whatever the frequency; without one, every time does not.
  if (present.includes('tindlewick_shown')) {
    const closed = `the triggers leave it closed ${keepsClosed('tindlewick_shown')}`;
    if (Number.isFinite(sim.options?.pauseAfterClose)) return `the box was shown and not answered; ${closed}`;
    if (sim.options?.frequency !== 'every-time') return `the box was shown before; ${closed}`;
  }
  const widths = sim.options?.widths;
  if (widths && !frame.contentWindow.matchMedia(widths).matches)
    return `the triggers open the box only in windows of ${widths}`;
  return '';
}

function sayNoBox(why) {
  log(why ? `No box opened: ${why}` : 'No box opened', 'note');
}

// A new session, or a new visitor: the visit's page count starts again.
function forgetPageCount() {
  try {
    sessionStorage.removeItem(PAGE_COUNT);
  } catch {
    // storage blocked: the page counts nothing either
  }
}

function forgetAndSay(names, none) {
  forget(names);
  log(names.length ? `Forgotten: ${names.join(', ')}` : none, 'note');
}

// ---- What the page in the frame reports

function mailText(action) {
  const [target, query = ''] = action.replace(/^mailto:/i, '').split('?');
  const decode = (text) => {
    try {
      return decodeURIComponent(text);
    } catch {
      return text;
    }
  };
  const subject = query.split('&').find((part) => /^subject=/i.test(part));
  const about = subject ? `, subject "${decode(subject.slice(8))}"` : '';
  return `The visitor's mail program would open, addressed to ${decode(target)}${about} (stopped here)`;
}

// A name or value as the log shows it: in quotes, with what cannot be seen or told apart escaped (line
// breaks, quotes, other spaces, invisible characters); other text, accents and all, as it is.
function quoted(text) {
  const escaped = text.replace(/[\\"\p{C}\p{Z}]/gu, (character) => {
    if (character === ' ') return character;
    const named = { '\\': '\\\\', '"': '\\"', '\r': '\\r', '\n': '\\n', '\t': '\\t' }[character];
    return named ?? `\\u{${character.codePointAt(0).toString(16).toUpperCase()}}`;
  });
  return `"${escaped}"`;
}

// Field names as providers write them stand bare; any other is quoted, so that "=" and spaces cannot mislead.
const fieldName = (name) => (/^[\w.:[\]-]+$/.test(name) ? name : quoted(name));

const ANSWER_PLACES = {
  page: () => 'in the frame, in place of your page',
  window: () => 'in place of this whole window',
  'new-tab': () => 'in a new tab',
  'named-tab': (name) => `in a new tab named ${quoted(name)}`,
  frame: (name) => `in the frame ${quoted(name)} of the page`,
  'hidden-frame': (name) => `in a hidden frame of the page (${quoted(name)})`,
};

// What a form sent, or would have sent: the address and method, each field in order, and what the page
// says the box leaves out of the provider's form.
// Why the box sends nothing for a field of the provider's form, as the page names it.
const UNSENT_REASONS = {
  unticked: "a box left unticked in your provider's form, which the box does not ask",
  unchosen: "nothing is chosen in your provider's form, and the box does not ask it",
  unsendable: 'a file, colour or range field, which the box cannot send',
};

function formLines(data) {
  const method = data.method.toUpperCase();
  let address = data.action;
  let query = '';
  if (URL.canParse(address)) {
    const url = new URL(address);
    url.hash = ''; // never sent
    if (method === 'GET') [query, url.search] = [url.search, '']; // a GET form puts its fields there instead
    address = url.href;
  }
  const how = `${method} ${address}${method === 'GET' ? '' : `, as ${data.enctype}`}`;
  const where = (ANSWER_PLACES[data.answer.where] ?? (() => data.answer.where))(data.answer.name);
  const value = (v) => (typeof v === 'string' ? quoted(v) : `the file ${quoted(v.file)}`);
  let headline = `Not sent to your provider (held in the preview): ${how}; the answer would show ${where}`;
  if (data.stoppedByPage) headline = `Your page's own script stopped the form: nothing was sent (${how})`;
  else if (data.real) headline = `Sent to your provider for real: ${how}; the answer shows ${where}`;
  return [
    [headline, 'answer'],
    ...data.entries.map(([name, v]) => [`${fieldName(name)} = ${value(v)}`, 'field']),
    ...(data.entries.length ? [] : [['No fields', 'field']]),
    ...(query
      ? [[`The address's own query ${quoted(query)} is not sent: a GET form replaces it`, 'note']]
      : []),
    ...data.notes.map((note) => [
      `Not sent: ${fieldName(note.name)} — ${UNSENT_REASONS[note.why] ?? 'no reason given'}`,
      'note',
    ]),
  ];
}

function logForm(data, at) {
  for (const [text, kind] of formLines(data)) log(text, kind, at);
  sim.answerInFrame = data.real && data.answer.where === 'page';
}

function hookSaid(data) {
  const at = data.at;
  switch (data.tindlewickHook) {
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
      noteCookieWrite(data.text, at);
      break;
    case 'box-options':
      sim.options = data.options;
      showStyle();
      return;
    case 'box-armed':
      sim.armed = true;
      return;
    case 'box-open':
      sim.boxesOpened++;
      sim.openedAt = at;
      log(`Box opened ${triggerWords(data.detail?.trigger)}`, 'box', at);
      break;
    case 'box-subscribe':
      sim.declined = false;
      log('Subscribed', 'answer', at);
      break;
    case 'box-never':
      sim.declined = true;
      log('The visitor chose not to see the box again', 'answer', at);
      break;
    case 'box-close':
      log(data.detail?.subscribed ? 'Box closed after subscribing' : 'Box dismissed', 'answer', at);
      break;
    case 'mail':
      log(mailText(data.action), 'answer', at);
      break;
    case 'form':
      logForm(data, at);
      break;
    case 'form-answer':
      log(
        data.answer.where === 'hidden-frame'
          ? 'Your provider answered into a hidden frame of the page: the visitor does not see the answer'
          : `Your provider's answer is shown in the frame "${data.answer.name}" of the page`,
        'answer',
        at,
      );
      break;
    default:
      return;
  }
  logCookiesSoon();
}

// ---- The frame

// False while the frame is empty, or after a link in the page led to another site.
function showsYourPage() {
  try {
    return frame.contentWindow.location.pathname.endsWith('/visit.htm');
  } catch {
    return false;
  }
}

function pageLoaded() {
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

// The visitor leaves before coming back: the page's own unload handlers run first.
async function leavePage() {
  if (!showsYourPage()) return;
  const left = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
  frame.contentWindow.location.replace('about:blank');
  await left;
}

function visit() {
  frame.src = 'visit.htm';
}

// The modern box starts watching for leaving a moment after the page has loaded (later with a delay) and
// says so; false when the frame does not show the page.
async function watchingForLeaving() {
  if (!showsYourPage()) {
    log('Your page is not in the frame: reload it first', 'note');
    return false;
  }
  const until = Math.max(Date.now(), sim.loadedAt + ARMED_WAIT_MS);
  while (!sim.armed && Date.now() < until) await sleep(50);
  return showsYourPage();
}

// The box's triggers start once the page has loaded; false when the frame does not show the page.
async function pageReady() {
  if (!showsYourPage()) {
    log('Your page is not in the frame: reload it first', 'note');
    return false;
  }
  const win = frame.contentWindow;
  if (win.document.readyState !== 'complete')
    await new Promise((resolve) => win.addEventListener('load', resolve, { once: true }));
  return showsYourPage();
}

// After an action that a trigger answers, the log says why no box opened; a link opens the box whatever
// its memory says.
async function sayWhetherABoxOpened(before, byTrigger = true) {
  await sleep(400);
  if (sim.boxesOpened === before) sayNoBox(byTrigger ? whyClosed() : '');
  logCookiesSoon();
}

function scrollFrame(win, top) {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 300);
    win.addEventListener(
      'scroll',
      () => {
        clearTimeout(timer);
        resolve();
      },
      { once: true },
    );
    win.scrollTo({ top, behavior: 'instant' });
  });
}

// ---- The visitor's actions

const actions = {
  reload() {
    log('Reload (same visitor)', 'action');
    if (showsYourPage()) frame.contentWindow.location.reload();
    else visit();
  },
  async 'new-visitor'() {
    log('New visitor: someone who has never been here', 'action');
    await leavePage();
    forgetAndSay(
      POPUP_COOKIES.filter((name) => cookiesPresent().includes(name)),
      'No cookie to forget',
    );
    forgetPageCount();
    visit();
  },
  async 'next-session'() {
    log('Next session: the visitor closed the browser and comes back', 'action');
    await leavePage();
    const session = cookiesPresent().filter((name) => sim.lifetimes.get(name) === null);
    forgetAndSay(session, 'No session cookie to forget');
    forgetPageCount();
    visit();
  },
  async 'days-later'() {
    log('8 days later: the visitor comes back, in a new session', 'action');
    await leavePage();
    sim.daysLater += 8;
    const by = Date.now() + 8 * DAY_MS;
    const gone = cookiesPresent().filter((name) => {
      const expires = sim.lifetimes.get(name);
      return expires === null || (expires !== undefined && expires <= by);
    });
    forgetAndSay(gone, 'Nothing had expired');
    forgetPageCount();
    visit();
  },
  async 'next-page'() {
    log('Next page of the visit: another page of the site, in the same tab', 'action');
    // Loading the page again in the same tab is a new page view: the session storage stays.
    if (showsYourPage()) frame.contentWindow.location.reload();
    else visit();
  },
  async 'scroll-end'() {
    log('Scroll to the end of the page', 'action');
    if (!(await pageReady())) return;
    const before = sim.boxesOpened;
    const win = frame.contentWindow;
    const bottom = win.document.scrollingElement.scrollHeight - win.innerHeight;
    if (bottom <= 0) log('The page is no taller than the window: the visitor sees it whole', 'note');
    else await scrollFrame(win, bottom);
    await sayWhetherABoxOpened(before);
  },
  async 'open-link'() {
    const fragment = sim.options?.link ?? 'subscribe';
    log(`Click a #${fragment} link`, 'action');
    if (!(await pageReady())) return;
    const before = sim.boxesOpened;
    // A link of the page's own, clicked as the visitor would: the click goes up to the document, where
    // the box listens for it.
    const doc = frame.contentWindow.document;
    const link = doc.createElement('a');
    link.href = `#${fragment}`;
    link.textContent = 'Subscribe';
    link.hidden = true;
    doc.body.append(link);
    let followed = false;
    doc.addEventListener('click', (event) => (followed = !event.defaultPrevented), { once: true });
    link.click();
    link.remove();
    if (followed) log(`The link only went to #${fragment} in the page`, 'note');
    await sayWhetherABoxOpened(before, false);
  },
  async 'wait-in-view'() {
    const seconds = waitSeconds();
    log(`Wait ${seconds} s with the tab in view`, 'action');
    if (!(await pageReady())) return;
    const before = sim.boxesOpened;
    await sleep(seconds * 1000);
    await sayWhetherABoxOpened(before);
  },
  async 'wait-hidden'() {
    const seconds = waitSeconds();
    log(`Wait ${seconds} s with the tab hidden: the visitor looks at another tab`, 'action');
    if (!(await pageReady())) return;
    const before = sim.boxesOpened;
    const page = sim.pageStart;
    const win = frame.contentWindow;
    win.postMessage({ tindlewickHidden: true }, location.origin);
    await sleep(seconds * 1000);
    win.postMessage({ tindlewickHidden: false }, location.origin);
    if (sim.pageStart !== page) return; // another page came meanwhile, in view
    sim.hiddenMs += seconds * 1000;
    if (sim.boxesOpened === before) log('No box opened while the tab was hidden', 'note');
    // The time trigger kept what it had counted: what is left of it, as the simulator reckons.
    const total = sim.options?.seconds;
    const left = total - (Date.now() - sim.loadedAt - sim.hiddenMs) / 1000;
    log(
      total && left > 0 && sim.openedAt < page
        ? `The tab is in view again: about ${left.toFixed(1)} s of the ${total} s in view are left`
        : 'The tab is in view again',
      'note',
    );
  },
  async leave() {
    log('Leave the page: the pointer leaves through the top edge', 'action');
    if (!(await watchingForLeaving())) return;
    const before = sim.boxesOpened;
    const win = frame.contentWindow;
    win.document.documentElement.dispatchEvent(
      new win.MouseEvent('mouseout', {
        bubbles: true,
        cancelable: true,
        view: win,
        clientX: Math.round(win.innerWidth / 2),
        clientY: 0,
        relatedTarget: null,
      }),
    );
    await sayWhetherABoxOpened(before);
  },
  async 'scroll-up'() {
    log('Scroll back up: a touch, a scroll down, then quickly back up', 'action');
    if (!(await watchingForLeaving())) return;
    const before = sim.boxesOpened;
    const win = frame.contentWindow;
    const touch =
      typeof win.TouchEvent === 'function'
        ? new win.TouchEvent('touchstart', { bubbles: true })
        : new win.Event('touchstart', { bubbles: true });
    win.document.documentElement.dispatchEvent(touch);
    const bottom = win.document.scrollingElement.scrollHeight - win.innerHeight;
    if (bottom < win.innerHeight / 4) {
      log('The page is too short to scroll back up a quarter of the window', 'note');
      return;
    }
    await scrollFrame(win, bottom);
    await scrollFrame(win, 0);
    await sayWhetherABoxOpened(before);
  },
};

// One action at a time, in the order asked.
let queue = Promise.resolve();
function run(step) {
  queue = queue.then(step).catch((error) => log(`The simulator could not do that: ${error.message}`, 'note'));
  return queue;
}

// ---- New pages from the program

function showStyle() {
  const modern = sim.style === 'modern';
  $('style-name').textContent = modern
    ? '(modern style: a box in the page)'
    : '(classic style: a confirm box)';
  // A button for a trigger shows where the page's box has it, or always when its options cannot be read.
  const has = (trigger) => !sim.options || sim.options[trigger] !== null;
  for (const control of document.querySelectorAll('[data-modern]'))
    control.hidden = !modern || (control.dataset.trigger !== undefined && !has(control.dataset.trigger));
  $('open-link').textContent = `Click a #${sim.options?.link ?? 'subscribe'} link`;
  const seconds = waitSeconds();
  const guessed = sim.options ? '' : ` (${seconds} s: the page's own number of seconds could not be read)`;
  $('wait-in-view').textContent = `Wait ${seconds} s with the tab in view`;
  $('wait-in-view').title =
    `The visitor stays on the page ${seconds} s: the time trigger counts only while the tab is in view${guessed}`;
  $('wait-hidden').textContent = `Wait ${seconds} s with the tab hidden`;
  $('wait-hidden').title =
    `The visitor looks at another tab for ${seconds} s, then comes back: the time trigger counts none of it${guessed}`;
}

function takeUp(info) {
  const first = sim.version === 0;
  sim.version = info.version;
  sim.style = info.style;
  showStyle();
  run(async () => {
    log(
      first ? 'A new visitor opens your page' : 'New settings from Tindlewick: a new visitor opens the page',
      'action',
    );
    await leavePage();
    forget(POPUP_COOKIES);
    forgetPageCount();
    visit();
  });
}

async function poll() {
  if (sim.ended) return;
  let info = null;
  try {
    const response = await fetch('version', { cache: 'no-store' });
    if (response.ok) info = await response.json();
  } catch {
    // the program has ended
  }
  if (!info) {
    log('Tindlewick has ended: this preview no longer follows your settings', 'note');
    return;
  }
  if (info.version !== sim.version) takeUp(info);
  setTimeout(poll, POLL_MS);
}

// A tab opened later takes over, so that two simulators never share the visitor's cookies.
function giveWayToNewerTabs() {
  if (!('BroadcastChannel' in window)) return;
  const channel = new BroadcastChannel('tindlewick-simulator');
  channel.addEventListener('message', (event) => {
    if (event.data !== 'opened' || sim.ended) return;
    sim.ended = true;
    frame.remove();
    for (const control of document.querySelectorAll('button, input')) control.disabled = true;
    $('notice').textContent = 'This preview goes on in a newer tab.';
    $('notice').hidden = false;
    log('A newer preview tab took over', 'note');
  });
  channel.postMessage('opened');
}

function connectControls() {
  for (const [id, action] of Object.entries(actions)) $(id).addEventListener('click', () => run(action));
  for (const option of document.querySelectorAll('input[name="size"]')) {
    option.addEventListener('change', () => {
      $('window').dataset.size = option.value;
      log(option.value === 'phone' ? 'Window: a phone, 375 px wide' : 'Window: a desktop browser', 'action');
    });
  }
  // Off at every start, even where the browser would restore it: sending for real is a choice each time.
  const forReal = $('send-for-real');
  forReal.checked = false;
  addEventListener('pageshow', () => (forReal.checked = false));
  forReal.addEventListener('change', () =>
    log(
      forReal.checked
        ? 'Sign-ups now go to your provider for real'
        : 'Sign-ups are held in the preview again: none reaches your provider',
      'action',
    ),
  );
  // Asked by the hook in the frame at each sign-up.
  window.tindlewickSimulator = { sendsForReal: () => forReal.checked && !sim.ended };
  frame.addEventListener('load', pageLoaded);
  addEventListener('message', (event) => {
    if (event.origin === location.origin && event.data && event.data.tindlewickHook) hookSaid(event.data);
  });
}

connectControls();
giveWayToNewerTabs();
poll();
