// The visitor's actions, one button each, and what the simulator does to the frame for them: leave the
// page, load it again, scroll it, wait with its tab in view or hidden. After an action that a trigger
// answers, the log says whether a box opened, and if not, why.
import { answerConsent } from './analytics.js';
import { cookiesPresent, forget, forgetPageCount, knownCookies, whyClosed } from './cookies.js';
import { log, logCookiesSoon } from './log.js';
import { $, DAY_MS, frame, showsYourPage, sim, sleep } from './state.js';

// How long a move waits for the page to start watching for leaving, which the box says when it does; a page
// that never does (a classic one, or on entry only) is left to show that no box opens.
const ARMED_WAIT_MS = 2000;
// The wait buttons' seconds where the page's options cannot be read.
const WAIT_FALLBACK_S = 10;

// The time trigger's seconds, for the wait buttons.
const waitSeconds = () => sim.options?.seconds ?? WAIT_FALLBACK_S;

export function sayNoBox(why) {
  log(why ? `No box opened: ${why}` : 'No box opened', 'note');
}

function forgetAndSay(names, none) {
  forget(names);
  log(names.length ? `Forgotten: ${names.join(', ')}` : none, 'note');
}

// The visitor leaves before coming back: the page's own unload handlers run first.
export async function leavePage() {
  if (!showsYourPage()) return;
  const left = new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
  frame.contentWindow.location.replace('about:blank');
  await left;
}

export function visit() {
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

// Keyed by the ids of their buttons.
export const actions = {
  reload() {
    log('Reload (same visitor)', 'action');
    if (showsYourPage()) frame.contentWindow.location.reload();
    else visit();
  },
  async 'new-visitor'() {
    log('New visitor: someone who has never been here', 'action');
    await leavePage();
    forgetAndSay(cookiesPresent(), 'No cookie to forget');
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
  'give-consent'() {
    answerConsent(true);
  },
  'withhold-consent'() {
    answerConsent(false);
  },
};

// One action at a time, in the order asked.
let queue = Promise.resolve();
export function run(step) {
  queue = queue.then(step).catch((error) => log(`The simulator could not do that: ${error.message}`, 'note'));
  return queue;
}

// A new visitor opens the page the server now serves: every cookie of the pop-up any page named is forgotten.
export async function newVisitorOfNewPage() {
  await leavePage();
  forget(knownCookies());
  forgetPageCount();
  visit();
}

// The buttons the page's box answers to, and their words with the page's own numbers.
export function showStyle() {
  const modern = sim.style === 'modern';
  $('style-name').textContent = modern
    ? '(modern style: a box in the page)'
    : '(classic style: a confirm box)';
  // A button for a trigger shows where the page's box has it, or always when its options cannot be read.
  const has = (trigger) => !sim.options || sim.options[trigger] !== null;
  for (const control of document.querySelectorAll('[data-modern]'))
    control.hidden = !modern || (control.dataset.trigger !== undefined && !has(control.dataset.trigger));
  // The consent buttons where the box waits for consent, as the page's names say.
  for (const control of document.querySelectorAll('[data-consent]'))
    control.hidden = !modern || !sim.names.waitsForConsent;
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
