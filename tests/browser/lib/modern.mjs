// Helpers for the modern style's suites: a loopback site that records every
// request and the provider's form posts, pages watched from their first
// script on (the box's events, exits, submissions), and the visitor's moves
// in each engine.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import { answerPage, generate, launch, listenOnLoopback, requireCli, sleep } from './harness.mjs';

/** The generator's output for the modern style, as a Buffer. */
export function modern(settings, print = 'page') {
  return generate({ style: 'modern', ...settings }, print);
}

/**
 * One browser of `engine` and one loopback site for the tests of the describe block it is called in,
 * started before them and closed after: `suite.browser`, `suite.site`, and `suite.pageWith(settings,
 * extra)`, a page of the site with the box of `base` and `settings`, `extra` at the end of its content.
 */
export function browserAndSite(engine, base = {}) {
  const suite = {
    pageWith: (settings, extra = '') =>
      suite.site.add(modern({ ...base, ...settings }).toString('utf8').replace('</main>', `${extra}</main>`)),
  };
  before(async () => {
    suite.site = await startSite();
    suite.browser = await launch(engine);
  });
  after(async () => {
    await suite.browser?.close();
    await suite.site?.close();
  });
  return suite;
}

/** Runs the generator with raw arguments: { status, stdout, stderr }. */
export function runCli(args) {
  const r = spawnSync(requireCli(), args, { maxBuffer: 16 << 20 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString('utf8') };
}

/** Name/value pairs of an application/x-www-form-urlencoded body, in order. */
export function formPairs(body) {
  if (body === '') return [];
  const decode = (s) => decodeURIComponent(s.replace(/\+/g, ' '));
  return body.split('&').map((part) => {
    const eq = part.indexOf('=');
    return eq < 0 ? [decode(part), ''] : [decode(part.slice(0, eq)), decode(part.slice(eq + 1))];
  });
}

/** What HTML form submission does to line breaks in names and values: each becomes CR+LF. */
export const submittedLineBreaks = (s) => s.replace(/\r\n|\r|\n/g, '\r\n');

/**
 * A loopback site. `put(path, body)` serves a page (text/html, no charset
 * header: the page's meta charset decides); `add(body)` puts it in a folder
 * of its own. Every request is recorded; POSTs to /subscribe/<key> stand for
 * the e-mail provider: recorded and answered with a small page.
 */
export async function startSite() {
  const pages = new Map();
  const requests = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const url = new URL(req.url, 'http://x');
      const entry = {
        method: req.method, path: url.pathname, search: url.search,
        contentType: req.headers['content-type'] ?? null,
        body: Buffer.concat(chunks).toString('utf8'), at: Date.now(),
      };
      requests.push(entry);
      if (req.method === 'POST' && url.pathname.startsWith('/subscribe/')) {
        res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
        res.end('<!DOCTYPE html><html lang="en"><title>Subscribed</title><p>Subscribed</p>');
        return;
      }
      answerPage(res, req.method === 'GET' ? pages.get(url.pathname) : undefined);
    });
  });
  const origin = await listenOnLoopback(server);
  let n = 0;
  let keys = 0;
  return {
    origin,
    put(path, body) {
      pages.set(path, Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8'));
      return origin + path;
    },
    add(body) { return this.put(`/m${n++}/index.htm`, body); },
    /** A fresh provider address; its posts come back from posts(key). */
    provider() {
      const key = `k${keys++}`;
      return { key, action: `${origin}/subscribe/${key}` };
    },
    posts(key) { return requests.filter((r) => r.method === 'POST' && r.path === `/subscribe/${key}`); },
    requests() { return requests.slice(); },
    close() { return new Promise((resolve) => server.close(resolve)); },
  };
}

// Runs in each page before its own scripts. Notes the load time, the box's
// events (they do not bubble, so they are caught on the way down to its host), mouseouts
// that leave the document, and submissions; a mailto: submission is stopped
// so that no mail program starts, a provider's goes out for real.
const INIT_SCRIPT = `(() => {
  const log = window.__tw = { loadAt: null, events: [], exits: [], submits: [], violations: [] };
  document.addEventListener('securitypolicyviolation', (e) => {
    log.violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI, sample: e.sample });
  }, true);
  addEventListener('load', (e) => { if (e.target === document && log.loadAt === null) log.loadAt = performance.now(); });
  for (const type of ['open', 'close', 'subscribe', 'never']) {
    addEventListener('tindlewick-' + type, (e) => {
      log.events.push({ type, detail: e.detail, at: performance.now(), target: e.target.id });
    }, true);
  }
  addEventListener('mouseout', (e) => {
    if (!e.relatedTarget) log.exits.push({ at: performance.now(), x: e.clientX, y: e.clientY, trusted: e.isTrusted });
  }, true);
  const watchSubmits = (root) => root.addEventListener('submit', (e) => {
    const f = e.target;
    log.submits.push({ action: f.action, method: f.method, enctype: f.enctype, target: f.target });
    if (/^mailto:/i.test(f.action)) e.preventDefault();
  }, true);
  watchSubmits(document);
  // A submit event stays in the shadow root its form is in: each root is watched as it is made.
  const attachShadow = Element.prototype.attachShadow;
  Element.prototype.attachShadow = function (init) {
    const root = attachShadow.call(this, init);
    watchSubmits(root);
    return root;
  };
})();`;

/**
 * A new page in `ctx`. Firefox may refuse one while it still discards a page just closed in the same
 * context ("BrowsingContext does no longer exist"), even with another page open there: asked again a
 * moment later, it gives one. Any other failure stands.
 */
export async function newPageIn(ctx) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await ctx.newPage();
    } catch (error) {
      if (attempt >= 3 || !/BrowsingContext does no longer exist/.test(String(error?.message))) throw error;
      await sleep(100 * attempt);
    }
  }
}

/**
 * A new page in `ctx`, watched: script errors and every request it makes are
 * collected. Navigates to `url` when given and waits for the load event.
 */
export async function openPage(ctx, url, { viewport } = {}) {
  const page = await newPageIn(ctx);
  const watched = { page, errors: [], requests: [] };
  page.on('pageerror', (err) => watched.errors.push(String(err && err.message || err)));
  page.on('request', (r) => watched.requests.push({ url: r.url(), method: r.method() }));
  if (viewport) await page.setViewport(viewport);
  await page.evaluateOnNewDocument(INIT_SCRIPT);
  if (url) await page.goto(url, { waitUntil: 'load', timeout: 60_000 });
  return watched;
}

/** Runs `fn` in a fresh browser context, closed afterwards. */
export async function withContext(browser, fn) {
  const ctx = await browser.createBrowserContext();
  try {
    return await fn(ctx);
  } finally {
    await ctx.close();
  }
}

/** What the page noted: times are milliseconds after its load event. */
export async function pageLog(page) {
  return page.evaluate(() => {
    const log = window.__tw;
    const since = (t) => t - log.loadAt;
    return {
      loaded: log.loadAt !== null,
      events: log.events.map((e) => ({ ...e, at: since(e.at) })),
      exits: log.exits.map((e) => ({ ...e, at: since(e.at) })),
      submits: log.submits,
      violations: log.violations,
    };
  });
}

export const opens = (log) => log.events.filter((e) => e.type === 'open');

/** Waits (by the page's clock, so a slow machine only waits longer) until `ms` after the load event. */
export async function untilAfterLoad(page, ms) {
  await page.evaluate((ms) => new Promise((resolve) => {
    const wait = () => {
      const left = window.__tw.loadAt + ms - performance.now();
      if (left <= 0) resolve();
      else setTimeout(wait, left + 5);
    };
    if (window.__tw.loadAt !== null) wait();
    else addEventListener('load', () => setTimeout(wait, 0));
  }), ms);
}

/** Polls the page until `count` events of `type` have come; returns the log (or throws after `timeoutMs`). */
export async function waitForEvents(page, type, count, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const log = await pageLog(page);
    if (log.events.filter((e) => e.type === type).length >= count) return log;
    if (Date.now() > deadline) {
      throw new Error(`waited ${timeoutMs} ms for ${count} "tindlewick-${type}" events; got ` +
        JSON.stringify(log.events));
    }
    await sleep(50);
  }
}

/** The box and the focus as the visitor has them. */
export async function boxState(page) {
  return page.evaluate(() => {
    // The focus inside the box's shadow root, not its host.
    let a = document.activeElement;
    while (a?.shadowRoot?.activeElement) a = a.shadowRoot.activeElement;
    const describe = (el) => !el ? null : el.id ? `#${el.id}` : el.className ? `.${String(el.className).split(' ')[0]}` : el.nodeName.toLowerCase();
    const shadow = document.getElementById('tindlewick-host')?.shadowRoot;
    const status = shadow?.querySelector('#tindlewick-box [role=status]');
    return {
      open: shadow?.getElementById('tindlewick-box')?.open ?? null,
      openDialogs: document.querySelectorAll('dialog[open]').length + (shadow?.querySelectorAll('dialog[open]').length ?? 0),
      focus: describe(a),
      locked: document.documentElement.classList.contains('tindlewick-locked'),
      status: status ? status.textContent : null,
      formHidden: shadow?.querySelector('#tindlewick-box form')?.hidden ?? null,
      scrollY,
    };
  });
}

/**
 * The page's cookies by name. The page writes a cookie in the same moment
 * it opens the box or takes a subscription, and the browser's store takes
 * the write a little later (longer on a busy machine): the cookies named in
 * `expect` are waited for, up to 15 s; an absent one is read at once.
 */
export async function cookieMap(page, expect = []) {
  const deadline = Date.now() + 15_000;
  for (;;) {
    // Reading document.cookie first lets Chromium's store finish the page's own writes.
    await page.evaluate(() => document.cookie).catch(() => {});
    const map = Object.fromEntries((await page.cookies()).map((c) => [c.name, c]));
    if (expect.every((name) => map[name]) || Date.now() > deadline) return map;
    await sleep(100);
  }
}

/**
 * Scrolls so that the window's bottom edge stands at `share` of the page's height, and returns once the
 * scroll event has reached the page (the box's listener, added earlier, has run by then).
 */
export async function scrollToShare(page, share) {
  await page.evaluate((share) => new Promise((resolve) => {
    const top = Math.round(document.documentElement.scrollHeight * share - innerHeight);
    addEventListener('scroll', () => setTimeout(resolve, 0), { once: true });
    scrollTo({ top, behavior: 'instant' });
  }), share);
}

/** What the page has stored: its cookies, and the keys of its session and local storage. */
export async function stored(page) {
  const cookies = Object.keys(await cookieMap(page));
  const storage = await page.evaluate(() => ({
    session: Object.keys(sessionStorage), local: Object.keys(localStorage), cookie: document.cookie,
  }));
  return { cookies, ...storage };
}

/**
 * The pointer leaves the page through an edge ('top', 'left', 'bottom') at
 * `at` along it. Chromium takes a real pointer out of the viewport; Firefox's
 * driver refuses moves outside the viewport ("move target out of bounds"),
 * so there the mouseout the browser would send is dispatched to the element
 * under the pointer: the script's reading of it is tested, the browser's
 * producing it is not.
 */
export async function leave(page, engine, edge, at = null) {
  const vp = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const along = at ?? (edge === 'top' || edge === 'bottom' ? Math.round(vp.w / 2) : Math.round(vp.h / 2));
  const inside = edge === 'top' ? { x: along, y: 5 } : edge === 'left' ? { x: 5, y: along } : { x: along, y: vp.h - 5 };
  const outside = edge === 'top' ? { x: along, y: -5 } : edge === 'left' ? { x: -5, y: along } : { x: along, y: vp.h + 5 };
  if (engine === 'chromium') {
    await page.mouse.move(inside.x, inside.y);
    await page.mouse.move(outside.x, outside.y);
    return;
  }
  await page.mouse.move(inside.x, inside.y);
  await page.evaluate(({ inside, outside }) => {
    const from = document.elementFromPoint(inside.x, inside.y) || document.documentElement;
    from.dispatchEvent(new MouseEvent('mouseout', {
      bubbles: true, cancelable: true, composed: true, view: window,
      clientX: outside.x, clientY: outside.y, screenX: outside.x, screenY: outside.y, relatedTarget: null,
    }));
  }, { inside, outside });
}

/**
 * Scrolls the page down to `from`, then back up to `to`, waiting for each
 * scroll event; `pauseMs` holds still in between. Returns the time between
 * the two scroll events, by the page's clock.
 */
export async function scrollDownAndUp(page, from, to, pauseMs = 0) {
  return page.evaluate(async ({ from, to, pauseMs }) => {
    const scrolled = () => new Promise((resolve) => {
      const done = () => { clearTimeout(t); removeEventListener('scroll', done); resolve(performance.now()); };
      const t = setTimeout(done, 2000); // no event when the position did not change
      addEventListener('scroll', done);
    });
    let s = scrolled();
    scrollTo({ top: from, behavior: 'instant' });
    const down = await s;
    if (pauseMs) await new Promise((r) => setTimeout(r, pauseMs));
    s = scrolled();
    scrollTo({ top: to, behavior: 'instant' });
    const up = await s;
    return { gap: up - down, at: scrollY, viewport: innerHeight };
  }, { from, to, pauseMs });
}

/** Hides the page behind another tab of the same window, then brings it back. */
export async function hideAndReturn(ctx, page) {
  const other = await ctx.newPage();
  try {
    await other.bringToFront();
    const deadline = Date.now() + 10_000;
    while (!(await page.evaluate(() => document.hidden))) {
      if (Date.now() > deadline) throw new Error('the page never became hidden behind another tab');
      await sleep(50);
    }
    await page.bringToFront();
    while (await page.evaluate(() => document.hidden)) {
      if (Date.now() > deadline) throw new Error('the page never came back from behind another tab');
      await sleep(50);
    }
  } finally {
    await other.close();
  }
}

const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

/**
 * axe-core's WCAG 2.2 A and AA rules over the whole page: the violations (rule, impact, the nodes), the
 * rules left for review, and how many passed.
 */
export async function axeViolations(page, options = {}) {
  await page.evaluate(AXE_SOURCE);
  return page.evaluate((tags, options) => window.axe.run(document, { runOnly: { type: 'tag', values: tags }, ...options })
    .then((r) => ({
      violations: r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) })),
      incomplete: r.incomplete.map((v) => v.id),
      passes: r.passes.length,
    })), WCAG_TAGS, options);
}

export { sleep };
