// What the pop-up remembers of the visitor: its cookies, with the expiry scripts cannot read back, and the
// visit's page count in the tab's session storage, which the frame shares with the simulator. Cookies
// belong to this origin, so the simulator forgets them itself. Their names are the page's (names.js).
import { DAY_MS, frame, showsYourPage, sim } from './state.js';

// The classic cookie is written without a Path: it belongs to the page's folder, "/TOKEN".
const FOLDER_PATH = location.pathname.replace(/\/[^/]*$/, '');

// Every cookie and session key of the pop-up that a page has named this run, in the order learnt: a new
// visitor forgets them all, whichever style the next page has.
const known = { cookies: new Set(), session: new Set() };

export function learnNames(names) {
  for (const name of Object.values(names.cookies)) known.cookies.add(name);
  for (const key of Object.values(names.session)) known.session.add(key);
}

export const knownCookies = () => [...known.cookies];

// The visit's pages as the page-view trigger counts them; a new session starts it again.
export function pageCount() {
  const key = sim.names.session.views;
  if (key === undefined) return 0;
  try {
    return Number(sessionStorage.getItem(key)) || 0;
  } catch {
    return 0;
  }
}

// A new session, or a new visitor: the visit's page count starts again.
export function forgetPageCount() {
  for (const key of known.session) {
    try {
      sessionStorage.removeItem(key);
    } catch {
      // storage blocked: the page counts nothing either
    }
  }
}

export function cookiesPresent() {
  const names = document.cookie.split(';').map((pair) => pair.split('=')[0].trim());
  return knownCookies().filter((name) => names.includes(name));
}

function lifetime(name) {
  if (!sim.lifetimes.has(name)) return 'lifetime unknown';
  const expires = sim.lifetimes.get(name);
  if (expires === null) return 'this session';
  const days = Math.round((expires - Date.now()) / DAY_MS);
  if (days < 1) return 'less than a day more';
  return days === 1 ? '1 more day' : `${days} more days`;
}

export function cookieLine() {
  const present = cookiesPresent();
  if (present.length === 0) return 'Cookies: none';
  return `Cookies: ${present.map((name) => `${name} (${lifetime(name)})`).join(', ')}`;
}

// A cookie the page wrote, as document.cookie was given it: its expiry, or the session. Returns its name.
export function noteCookieWrite(text, at) {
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
  return name;
}

export function forget(names) {
  for (const name of names) {
    for (const path of [FOLDER_PATH, '/']) {
      // biome-ignore lint/suspicious/noDocumentCookie: forgetting a cookie is writing it, as the page did
      document.cookie = `${name}=; Max-Age=0; Path=${path}`;
    }
    sim.lifetimes.delete(name);
    if (name === sim.names.cookies.subscribed) sim.declined = false;
  }
}

// How long a cookie keeps the box closed, in the words of the cookie line.
function keepsClosed(name) {
  const life = lifetime(name);
  return life === 'lifetime unknown' ? 'while its cookie lasts' : `for ${life}`;
}

// Why no trigger opened the box, checked in the order the box checks: the box already open, its memory
// of a sign-up or of a showing, the window's width. Empty when none of them explains it.
export function whyClosed() {
  if (!showsYourPage()) return '';
  const host = frame.contentDocument.getElementById('tindlewick-host');
  if (host?.shadowRoot?.getElementById('tindlewick-box')?.open) return 'the box is open already';
  const present = cookiesPresent();
  const { shown, subscribed } = sim.names.cookies;
  if (present.includes(subscribed)) {
    const who = sim.declined ? 'the visitor chose not to see the box again' : 'the visitor subscribed here';
    return `${who}; the triggers leave the box closed ${keepsClosed(subscribed)}`;
  }
  // A pause after closing remembers a showing whatever the frequency; without one, every time does not.
  if (present.includes(shown)) {
    const closed = `the triggers leave it closed ${keepsClosed(shown)}`;
    if (Number.isFinite(sim.options?.pauseAfterClose)) return `the box was shown and not answered; ${closed}`;
    if (sim.options?.frequency !== 'every-time') return `the box was shown before; ${closed}`;
  }
  const widths = sim.options?.widths;
  if (widths && !frame.contentWindow.matchMedia(widths).matches)
    return `the triggers open the box only in windows of ${widths}`;
  return '';
}
