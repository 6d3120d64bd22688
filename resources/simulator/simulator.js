// The preview simulator: the preview page in a frame, buttons that act as a visitor would, and a log
// of what the pop-up did. The frame shows visit.htm, the preview page with hook.js in its head, which
// reports the confirm box, every cookie the page writes (with the expiry scripts cannot read back),
// the modern box's events and the subscription form, which it holds back unless the switch to send
// sign-ups for real is on; at the simulator's word, it makes the page believe its tab is hidden. It asks
// for the page's version every second and takes up a new page as a new visitor, with the names that page
// carries; a newer simulator tab takes over from an older one.
//
// This module wires the others together: names.js (the names the page shares), state.js, log.js,
// cookies.js (what the pop-up remembers), form-wording.js, analytics.js (what the box tells the site's
// analytics, and the visitor's consent), page-reports.js (what the frame reports) and actions.js (the
// visitor's buttons).
import { actions, newVisitorOfNewPage, run, showStyle } from './actions.js';
import { TOOLS } from './analytics.js';
import { learnNames } from './cookies.js';
import { UNSENT_REASONS } from './form-wording.js';
import { log, logFault } from './log.js';
import { NO_NAMES, namesOfServedPage, unworded } from './names.js';
import { BOX_EVENTS, hookSaid, pageLoaded, TRIGGER_WORDS } from './page-reports.js';
import { $, frame, sim } from './state.js';

const POLL_MS = 1000;

// The served page's names; a modern page that carries none, or names the simulator has no words for, is
// a fault the log shows (the simulator then follows what it can).
async function takeNames(style) {
  const { names, fault } = await namesOfServedPage(style);
  sim.names = names ?? NO_NAMES;
  if (fault) logFault(fault);
  const without = unworded(sim.names, {
    triggers: TRIGGER_WORDS,
    events: BOX_EVENTS,
    unsent: UNSENT_REASONS,
    analytics: TOOLS,
  });
  if (without.length) logFault(`it has no words for the page's ${without.join(', ')}`);
  learnNames(sim.names);
  showStyle();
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
    await takeNames(info.style);
    await newVisitorOfNewPage();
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
      log(
        option.value === 'phone'
          ? 'Window: a phone, 375 px wide: the box opens in its phone layout'
          : 'Window: a desktop browser',
        'action',
      );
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
