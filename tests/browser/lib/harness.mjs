// Shared helpers for the browser suites: building pages with the command-line
// generator, serving them on loopback, launching the Debian browsers and
// watching the confirm box and the mail form of a page.
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

export const CLI = process.env.TINDLEWICK_SNIPPETS;

/** Engines the suite runs in; TINDLEWICK_BROWSERS=chromium,firefox narrows it. */
export function enginesToRun() {
  const wanted = (process.env.TINDLEWICK_BROWSERS || 'chromium,firefox')
    .split(',').map((s) => s.trim()).filter(Boolean);
  for (const e of wanted) {
    if (e !== 'chromium' && e !== 'firefox') throw new Error(`unknown browser "${e}" in TINDLEWICK_BROWSERS`);
  }
  return wanted;
}

export function requireCli() {
  if (!CLI || !fs.existsSync(CLI)) {
    throw new Error('TINDLEWICK_SNIPPETS must name the built tindlewick-snippets binary ' +
      `(got ${JSON.stringify(CLI)})`);
  }
  return CLI;
}

const tmpRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-browser-'));
process.on('exit', () => fs.rmSync(tmpRoot, { recursive: true, force: true }));
let tmpCount = 0;

let optionRows;

/**
 * The generator's option table, as `tindlewick-snippets --list-options json` prints it: one row per
 * option (name, iniKey, control, kind, range, default, choices, rules, help).
 */
export function optionTable() {
  if (!optionRows) {
    const r = spawnSync(requireCli(), ['--list-options', 'json']);
    if (r.error) throw r.error;
    if (r.status !== 0) throw new Error(`--list-options json failed (${r.status}): ${r.stderr}`);
    optionRows = JSON.parse(r.stdout.toString('utf8'));
  }
  return optionRows;
}

/** An option's name as a key of the settings the suites pass: button-text is buttonText. */
export function settingsKey(name) {
  return name.replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());
}

/**
 * Runs the generator. `settings` holds, by the camel-case name of its option in the option table
 * (buttonText for --button-text), the value of any option: an array for one given more than once (hidden,
 * ask), true for a switch (dontShowAgain). The message goes through --message-file so that its bytes
 * arrive exactly; what to print is `print`. Returns a Buffer.
 */
export function generate(settings, print) {
  const args = [];
  if (settings.message !== undefined) {
    const file = path.join(tmpRoot, `message-${tmpCount++}.txt`);
    fs.writeFileSync(file, settings.message, 'utf8');
    args.push('--message-file', file);
  }
  // Cases may carry more than settings (their names, what to check): only the table's keys are options.
  const own = new Set(['message', 'messageFile', 'print']);
  for (const row of optionTable()) {
    const key = settingsKey(row.name);
    if (own.has(key) || settings[key] === undefined) continue;
    if (row.kind === 'switch') {
      if (settings[key]) args.push(`--${row.name}`);
      continue;
    }
    for (const value of [settings[key]].flat()) args.push(`--${row.name}`, String(value));
  }
  args.push('--print', print);
  const r = spawnSync(requireCli(), args, { maxBuffer: 16 << 20 });
  if (r.error) throw r.error;
  if (r.status !== 0) {
    throw new Error(`tindlewick-snippets ${print} failed (${r.status}): ${r.stderr.toString()}`);
  }
  return r.stdout;
}

/** The head script's code, without the outer <Script ...> and </Script> tags. */
export function headScriptCode(settings) {
  const text = generate(settings, 'head').toString('utf8');
  const m = /^<Script[^>]*>\r\n([\s\S]*)<\/Script> *$/.exec(text);
  if (!m) throw new Error(`head script has an unexpected frame:\n${text.slice(0, 200)}`);
  return m[1];
}

/** Answers with `body` as an uncached page with no charset, or 404 when there is none. */
export function answerPage(res, body) {
  if (!body) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    return;
  }
  res.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' });
  res.end(body);
}

/** Starts `server` on a port of the system's choosing on 127.0.0.1; resolves to its origin. */
export async function listenOnLoopback(server, scheme = 'http') {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return `${scheme}://127.0.0.1:${server.address().port}`;
}

/**
 * A loopback HTTP server. Pages are Buffers served as `text/html` with no
 * charset, so the page's own meta charset decides. POSTs to /log/<key> are
 * collected (used by pages to report what happened while they unloaded).
 */
export async function startServer() {
  const pages = new Map();
  const logs = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (req.method === 'POST' && url.pathname.startsWith('/log/')) {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', () => {
        const key = url.pathname.slice(5);
        if (!logs.has(key)) logs.set(key, []);
        logs.get(key).push(Buffer.concat(chunks).toString('utf8'));
        res.writeHead(204).end();
      });
      return;
    }
    answerPage(res, pages.get(url.pathname));
  });
  const origin = await listenOnLoopback(server);
  let n = 0;
  pages.set('/away.htm', Buffer.from('<!DOCTYPE html><title>away</title><p>away</p>'));
  return {
    origin,
    awayUrl: `${origin}/away.htm`,
    /** Serves `body` in a directory of its own, so that cookies (path = directory) never mix. */
    add(body) {
      const p = `/p${n++}/preview.htm`;
      pages.set(p, body);
      return origin + p;
    },
    log(key) { return (logs.get(key) || []).map((s) => JSON.parse(s)); },
    close() { return new Promise((resolve) => server.close(resolve)); },
  };
}

/**
 * The program's own preview server, run by the test-only serve_preview tool
 * (TINDLEWICK_SERVE_PREVIEW), serving `page` (a Buffer) of `style`. Returns
 * the simulator's address, replace() to serve another page as Preview Box
 * does, and close(), which ends the tool as the program's end would. With
 * `files` ({ folder, path, policy }), the box's separate files in `folder` are
 * served at `path`, and every page under `policy`.
 */
export async function servePreview(page, style, files = null) {
  const tool = process.env.TINDLEWICK_SERVE_PREVIEW;
  if (!tool || !fs.existsSync(tool)) {
    throw new Error(`TINDLEWICK_SERVE_PREVIEW must name the built serve_preview tool (got ${JSON.stringify(tool)})`);
  }
  const file = path.join(tmpRoot, `served-${tmpCount++}.htm`);
  fs.writeFileSync(file, page);
  const args = [style, file, ...(files ? [files.folder, files.path, files.policy] : [])];
  const child = spawn(tool, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const nextLine = async () => {
    const { value, done } = await lines.next();
    if (done) throw new Error('serve_preview ended early');
    return value;
  };
  const url = await nextLine();
  return {
    url,
    async replace(newPage, newStyle) {
      fs.writeFileSync(file, newPage);
      child.stdin.write(`${newStyle} ${file}\n`);
      const answer = await nextLine();
      if (answer !== 'ok') throw new Error(`serve_preview did not take the page: ${answer}`);
    },
    async close() {
      if (child.exitCode !== null) return;
      const exited = once(child, 'exit');
      child.stdin.end();
      await exited;
    },
  };
}

/** `extra` adds puppeteer launch options (such as acceptInsecureCerts). */
export async function launch(engine, extra = {}) {
  if (engine === 'chromium') {
    return puppeteer.launch({
      browser: 'chrome',
      executablePath: process.env.TINDLEWICK_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: fs.mkdtempSync(path.join(tmpRoot, 'chromium-profile-')),
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      protocolTimeout: 120_000,
      ...extra,
    });
  }
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.TINDLEWICK_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    protocolTimeout: 120_000,
    ...extra,
  });
}

// Runs in the page before any of its own scripts. A capturing 'submit'
// listener on the document records what the mail form would send and stops
// the browser from following the mailto: action.
// It also notes when the load event starts and, when given a log key, reports
// every confirm() call and its result to the server: a page that is being
// left cannot answer an evaluate() any more, but a beacon still goes out.
const initScript = (logKey) => `(() => {
  window.__submits = [];
  window.addEventListener('load', () => { window.__loadAt = Date.now(); }, true);
  const logKey = ${JSON.stringify(logKey)};
  if (logKey) {
    const original = window.confirm;
    window.confirm = function (message) {
      const result = original.call(this, message);
      navigator.sendBeacon('/log/' + logKey, JSON.stringify({ message, result }));
      return result;
    };
  }
  document.addEventListener('submit', (e) => {
    const f = e.target;
    window.__submits.push({ action: f.action, method: f.method, enctype: f.enctype });
    e.preventDefault();
  }, true);
})();`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Opens a page in `context` and watches it: dialogs are queued with the time
 * they opened (held open until the test answers them, or dismissed at once
 * while `watch.autoDismiss` is set), script errors are collected. With
 * `logKey`, confirm() calls are reported to the server under that key
 * (the wrapper passes the call on unchanged and returns its result).
 */
export async function openWatchedPage(context, { logKey = null } = {}) {
  const page = await context.newPage();
  const watch = {
    page,
    dialogs: [],
    errors: [],
    autoDismiss: false,
    waiters: [],
  };
  page.on('pageerror', (err) => watch.errors.push(String(err && err.message || err)));
  page.on('dialog', (dialog) => {
    const entry = { dialog, type: dialog.type(), message: dialog.message(), at: Date.now() };
    watch.dialogs.push(entry);
    if (watch.autoDismiss) {
      entry.answered = 'auto-dismissed';
      dialog.dismiss().catch(() => {});
    }
    for (const w of watch.waiters.splice(0)) w();
  });
  await page.evaluateOnNewDocument(initScript(logKey));
  /** Waits for the next dialog not yet taken; resolves to null after `timeoutMs`. */
  watch.nextDialog = async (timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const d = watch.dialogs.find((x) => !x.taken);
      if (d) { d.taken = true; return d; }
      const left = deadline - Date.now();
      if (left <= 0) return null;
      await new Promise((resolve) => {
        const t = setTimeout(resolve, left);
        watch.waiters.push(() => { clearTimeout(t); resolve(); });
      });
    }
  };
  watch.untaken = () => watch.dialogs.filter((x) => !x.taken);
  return watch;
}

/**
 * Navigates (or reloads) while a dialog may block the load event: the
 * navigation promise is returned unawaited so the test can answer the box.
 */
export function startLoad(watch, url) {
  const p = url === undefined
    ? watch.page.reload({ waitUntil: 'load', timeout: 60_000 })
    : watch.page.goto(url, { waitUntil: 'load', timeout: 60_000 });
  p.catch(() => {}); // awaited by the caller; keeps an early rejection from going unhandled
  return p;
}

/** Splits a mailto: URL into the decoded address and subject. */
export function decodeMailto(action) {
  const m = /^mailto:([^?]*)(?:\?(.*))?$/s.exec(action);
  if (!m) return { address: null, subject: null, query: null };
  const query = m[2] ?? '';
  let subject = null;
  const params = query === '' ? [] : query.split('&');
  const extra = [];
  for (const p of params) {
    const eq = p.indexOf('=');
    const name = eq < 0 ? p : p.slice(0, eq);
    if (name === 'subject' && subject === null) subject = decodeURIComponent(p.slice(eq + 1));
    else extra.push(p);
  }
  return { address: decodeURIComponent(m[1]), subject, extra };
}

/** The button the head script wrote, as the visitor sees it. */
export async function readButton(page) {
  return page.evaluate(() => {
    const form = document.forms.OptinForm;
    const b = form && form.elements.button;
    if (!b) return null;
    return { value: b.value, type: b.type, background: getComputedStyle(b).backgroundColor };
  });
}

export { sleep };
