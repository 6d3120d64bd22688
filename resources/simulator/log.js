// The log of what the visitor did and what the pop-up did, one line each, with the day of the visit and
// the time.
import { cookieLine } from './cookies.js';
import { $, sim } from './state.js';

function stamp(at) {
  return `Day ${1 + sim.daysLater}, ${new Date(at).toLocaleTimeString(undefined, { hour12: false })}`;
}

export function log(text, kind = 'note', at = Date.now()) {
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
export function logCookiesSoon() {
  clearTimeout(sim.cookieLineTimer);
  sim.cookieLineTimer = setTimeout(() => {
    const line = cookieLine();
    const last = $('log').lastElementChild;
    if (!(last && last.className === 'cookies' && last.lastElementChild.textContent === line))
      log(line, 'cookies');
  }, 200);
}

// What keeps the simulator from following the page: said in the log, and reported as an error of the
// simulator's page, so that whoever watches its errors (the browser suites do) sees it too.
export function logFault(text) {
  log(`The simulator cannot follow your page: ${text}`, 'fault');
  reportError(new Error(`Tindlewick simulator: ${text}`));
}
