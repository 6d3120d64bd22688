// What the simulator's modules share: its page's elements, the frame that shows the visitor's page, and
// what the simulator knows of the visit so far.
import { NO_NAMES } from './names.js';

export const $ = (id) => document.getElementById(id);
export const frame = $('page');

export const DAY_MS = 24 * 60 * 60 * 1000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const sim = {
  version: 0,
  style: '',
  names: NO_NAMES, // the names the page shares with the simulator (names.js), once a page is taken up
  daysLater: 0,
  lifetimes: new Map(), // cookie name -> expiry in ms since the epoch, or null for the session
  loadedAt: 0,
  pageStart: 0, // when the page in the frame began to load, to tell its openings from the last page's
  openedAt: 0, // when a box last opened
  hiddenMs: 0, // how long the page has believed its tab hidden
  armed: false,
  boxesOpened: 0,
  declined: false, // the subscribed cookie was written by "Don't show this again", not by a sign-up
  ended: false,
  cookieLineTimer: 0,
  answerInFrame: false, // a form sent for real answers in the frame, in place of the page
  options: null, // the box's triggers as the page's script states them, or null when it does not
  consent: null, // where the box waits for consent: 'waiting', 'given' or 'withheld' in this page view
};

// False while the frame is empty, or after a link in the page led to another site.
export function showsYourPage() {
  try {
    return frame.contentWindow.location.pathname.endsWith('/visit.htm');
  } catch {
    return false;
  }
}
