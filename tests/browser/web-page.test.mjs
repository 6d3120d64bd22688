// The web edition's page (web-build/index.html) in each engine, served from a loopback origin of its own
// and opened as a file: the core in the page against the command line byte for byte, every option's control
// against the option table, axe-core's checks with every group open, the main path by keyboard alone up to
// "Copy Code", a project saved by the page, read by the command line and opened again, the command line's
// refusals beside the control they name, the two files' downloads, the preview's log, and no request that
// leaves the page's origin.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { enginesToRun, launch, listenOnLoopback, optionTable, sleep } from './lib/harness.mjs';
import { axeViolations, newPageIn } from './lib/modern.mjs';
import {
  assertBuiltAsNative, CASES, forms, MESSAGE, native, nativeOutcome, REFUSED, refusalLine,
  requireWebBuild, webOptions,
} from './lib/web-cases.mjs';

// The rows the page takes in its own way (the message is typed, projects have their buttons, every
// snippet is shown), so they have no control of their own.
const HANDLED_APART = new Set(['message-file', 'print', 'project', 'save-project']);
const CHOICE_FIELDSETS = new Set(['analytics', 'ask']);

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };

/** web-build/ on a loopback origin of its own; every request it gets is kept. */
async function serveWebBuild() {
  const folder = requireWebBuild();
  const requests = [];
  const server = http.createServer((req, res) => {
    const { pathname } = new URL(req.url, 'http://x');
    requests.push(`${req.method} ${pathname}`);
    // The browser's own question, which the page does not ask.
    if (pathname === '/favicon.ico') {
      res.writeHead(204).end();
      return;
    }
    const name = pathname === '/' ? 'index.html' : pathname.slice(1);
    const file = path.join(folder, name);
    if (req.method !== 'GET' || name.includes('/') || !fs.existsSync(file)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(fs.readFileSync(file));
  });
  const origin = await listenOnLoopback(server);
  return {
    origin,
    url: `${origin}/`,
    requests: () => requests.slice(),
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

const fileUrl = () => pathToFileURL(path.join(requireWebBuild(), 'index.html')).href;

// Runs in the page before its own scripts: what "Copy Code" writes to the clipboard, and each download
// (an <a download> clicked: its name and the text behind its address), kept instead of done.
const RECORDER = `(() => {
  if (window.top !== window) return;
  const copied = window.__copied = [];
  const downloads = window.__downloads = [];
  Object.defineProperty(Navigator.prototype, 'clipboard', {
    configurable: true,
    get: () => ({ writeText: async (text) => { copied.push(String(text)); } }),
  });
  addEventListener('click', (event) => {
    const link = event.target instanceof Element && event.target.closest('a[download]');
    if (!link) return;
    event.preventDefault();
    const entry = { name: link.download, href: link.href, type: null, text: null };
    downloads.push(entry);
    fetch(link.href).then((r) => { entry.type = r.headers.get('content-type'); return r.text(); })
      .then((text) => { entry.text = text; }, (error) => { entry.text = 'fetch failed: ' + error; });
  }, true);
})();`;

/** Requests a page may make: its own origin's, and what it makes itself (data:, blob:, about:). */
function strayRequests(urls, origin) {
  return urls.filter((url) => {
    if (/^(data|blob|about):/.test(url)) return false;
    return origin === 'file:' ? !url.startsWith('file:') : new URL(url).origin !== origin;
  });
}

/**
 * The page opened at `url` in a context of its own and ready: its script errors, console errors and every
 * request are kept; `done()` holds them to none and to the page's origin, and closes the context.
 */
async function openApp(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await newPageIn(context);
  // Dialogs (the classic pop-up's confirm box, the page's question before New drops changes) are answered
  // OK, and kept.
  const app = { page, errors: [], requests: [], dialogs: [] };
  page.on('dialog', (dialog) => {
    app.dialogs.push({ type: dialog.type(), message: dialog.message() });
    dialog.accept().catch(() => {});
  });
  page.on('pageerror', (error) => app.errors.push(String(error?.message ?? error)));
  page.on('console', (message) => {
    // The box's e-mail input asks for the focus, which Chromium gives no frame of another origin, as the
    // sandboxed preview is: the browser's notice, not the page's error.
    if (message.type() === 'error' && !/^Blocked autofocusing on a <input> element in a cross-origin subframe/.test(message.text()))
      app.errors.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => app.requests.push(request.url()));
  await page.setViewport({ width: 1280, height: 900 });
  await page.evaluateOnNewDocument(RECORDER);
  await page.goto(url, { waitUntil: 'load', timeout: 60_000 });
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 30_000 });
  await watchBuilds(page);
  const origin = url.startsWith('file:') ? 'file:' : new URL(url).origin;
  app.done = async () => {
    await context.close();
    assert.deepEqual(app.errors, [], 'no script errors');
    assert.deepEqual(strayRequests(app.requests, origin), [], `no request leaves ${origin}`);
  };
  return app;
}

// Each build the page finishes replaces the snippets or the problems: counting those replacements tells
// when the builds a change started are over.
async function watchBuilds(page) {
  await page.evaluate(() => {
    window.__builds = 0;
    const observer = new MutationObserver(() => window.__builds++);
    for (const id of ['snippets', 'problems']) observer.observe(document.getElementById(id), { childList: true });
  });
}

/** Does `change` and waits until the page has built after it and built nothing more for a while. */
async function settle(page, change = async () => {}) {
  const before = await page.evaluate(() => window.__builds);
  await change();
  await page.waitForFunction((n) => window.__builds > n, { timeout: 20_000 }, before);
  for (let last = -1; ;) {
    const now = await page.evaluate(() => window.__builds);
    if (now === last) return;
    last = now;
    await sleep(400); // longer than the page waits after an input
  }
}

/**
 * Sets controls as a user would, in order (a modern option after the style): by the option's name, text for
 * a text, a whole number, a choice or a list (lines), true or false for a switch, an array of the ticked
 * values for analytics and ask. The page hears each change as it would the user's.
 */
async function setControls(page, values) {
  await settle(page, () => page.evaluate((entries) => {
    for (const [name, value] of entries) {
      const control = document.getElementById(`option-${name}`);
      if (!control) throw new Error(`no control for ${name}`);
      if (control.matches('fieldset')) {
        for (const box of control.querySelectorAll('input[type=checkbox]')) {
          box.checked = value.includes(box.value);
          box.dispatchEvent(new Event('change', { bubbles: true }));
        }
        continue;
      }
      if (control.disabled) throw new Error(`the control for ${name} is disabled`);
      if (control.type === 'checkbox') {
        control.checked = value;
        control.dispatchEvent(new Event('change', { bubbles: true }));
      } else {
        control.value = Array.isArray(value) ? value.join('\n') : String(value);
        control.dispatchEvent(new Event('input', { bubbles: true }));
        control.dispatchEvent(new Event('change', { bubbles: true }));
      }
    }
  }, Object.entries(values)));
}

/**
 * The snippets as "Copy Code" gives them, which is what a user pastes: the text areas show them with the
 * browser's line breaks, the copies are the core's bytes. A snippet that is not shown is null.
 */
const snippets = (page) => page.evaluate(() => Object.fromEntries(['head', 'button', 'body', 'policy'].map((key) => {
  const button = document.getElementById(`copy-${key}`);
  if (!button) return [key, null];
  const before = window.__copied.length;
  button.click();
  return [key, window.__copied.length > before ? window.__copied.at(-1) : `(#copy-${key} copied nothing)`];
})));
/** The snippets as their text areas show them. */
const shownSnippets = (page) => page.evaluate(() => Object.fromEntries(['head', 'button', 'body', 'policy']
  .map((key) => [key, document.getElementById(`snippet-${key}`)?.value ?? null])));
const asShown = (text) => text.replace(/\r\n?/g, '\n');
const problems = (page) => page.$$eval('#problems .problem', (items) => items.map((item) => item.firstChild.textContent));
const logLines = (page) => page.$$eval('#log li', (items) => items.map((item) => item.textContent));

/** Waits until the preview's log has a line that `pattern` matches; returns the log. */
async function waitForLog(page, pattern, timeout = 15_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const lines = await logLines(page);
    if (lines.some((line) => pattern.test(line))) return lines;
    if (Date.now() > deadline) assert.fail(`the log has no line like ${pattern}: ${JSON.stringify(lines)}`);
    await sleep(100);
  }
}

/** The downloads started so far, once their text is read. */
async function downloads(page, count) {
  await page.waitForFunction((n) => window.__downloads.length >= n && window.__downloads.every((d) => d.text !== null),
    { timeout: 10_000 }, count);
  return page.evaluate(() => window.__downloads.map(({ name, type, text }) => ({ name, type, text })));
}

/** What the command line prints for --print all, from the snippets (without the two files). */
const printedAll = ({ head, button, body }, modern) =>
  `== Paste between the <head> and </head> tags of your page:\n${head}\n\n` +
  `${modern ? '== Paste just before the </body> tag of your page:\n' : "== Use as the page's <body> tag:\n"}${body}\n\n` +
  `== Paste where the subscribe button should appear:\n${button}\n`;

/** The command line's snippets for raw `args`. */
function nativeSnippets(args) {
  const out = {};
  for (const part of ['head', 'button', 'body']) {
    const r = native(args, part);
    assert.equal(r.status, 0, r.stderr);
    out[part] = r.stdout.toString('utf8');
  }
  return out;
}

const temporary = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-web-page-'));
process.on('exit', () => fs.rmSync(temporary, { recursive: true, force: true }));

// A user's pop-up: the modern box in a corner with a tab, words, a delay and a provider's form of which
// the box also asks an optional field.
const PROJECT = {
  style: 'modern', message: MESSAGE, delay: '1.5', trigger: 'both', layout: 'corner', teaser: true,
  heading: 'Stay in touch', analytics: ['plausible'],
  'provider-form': fs.readFileSync(path.join(forms, 'consent-and-choices.html'), 'utf8'),
};

// Values out of their row's range or refused by the core, each shown with the command line's line and
// the control it names marked, until the value is put right.
const PROBLEMS = [
  { name: 'a scroll share beyond 100', set: { style: 'modern', scroll: '150' }, named: 'scroll', fixed: { scroll: '50' } },
  { name: 'a negative pause', set: { style: 'modern', 'pause-after-subscribe': '-3' }, named: 'pause-after-subscribe',
    fixed: { 'pause-after-subscribe': '3' } },
  { name: 'a delay that is no number', set: { delay: 'soon' }, named: 'delay', fixed: { delay: '2' } },
  { name: 'text that reads badly on its box', set: { style: 'modern', 'box-color': '#ffffff', 'box-text-color': '#777777' },
    named: 'box-text-color', fixed: { 'box-text-color': '#222222' } },
];

for (const engine of enginesToRun()) {
  describe(`the web edition's page in ${engine}`, () => {
    let browser;
    let site;
    before(async () => {
      site = await serveWebBuild();
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      await site?.close();
    });

    describe('its core gives the command line\'s bytes', () => {
      let app;
      before(async () => { app = await openApp(browser, site.url); });
      after(async () => { await app?.done(); });

      for (const { name, options } of [...CASES, ...REFUSED]) {
        test(name, async () => {
          const built = await app.page.evaluate(async (given) => {
            const result = await TindlewickWeb.build(given);
            if (!result.page) return result;
            let text = '';
            for (let i = 0; i < result.page.length; i += 0x8000) text += String.fromCharCode(...result.page.subarray(i, i + 0x8000));
            return { ...result, page: btoa(text) };
          }, webOptions(options));
          if (built.page !== undefined) built.page = Buffer.from(built.page, 'base64');
          assertBuiltAsNative(built, options);
        });
      }
    });

    test('every option has a control with its label and help, as the option table has it', async () => {
      const app = await openApp(browser, site.url);
      const rows = optionTable().filter((row) => !HANDLED_APART.has(row.name));
      const controls = await app.page.evaluate(() => {
        const text = (ids) => (ids ?? '').split(/\s+/).map((id) => document.getElementById(id)?.textContent ?? '').join(' ').trim();
        return [...document.querySelectorAll('[data-option]')].map((control) => ({
          name: control.dataset.option,
          id: control.id,
          tag: control.localName,
          type: control.type,
          label: control.localName === 'fieldset'
            ? control.querySelector(':scope > legend')?.textContent.trim()
            : [...control.labels].map((label) => label.textContent.trim()).join(' '),
          labelledByFor: control.localName === 'fieldset' || document.querySelector(`label[for="${control.id}"]`) !== null ||
            control.closest('label') !== null,
          help: text(control.getAttribute('aria-describedby')),
          min: control.getAttribute('min'),
          max: control.getAttribute('max'),
          value: control.type === 'checkbox' ? control.checked : control.value ?? null,
          options: control.localName === 'select' ? [...control.options].map((option) => option.value) : null,
          boxes: control.localName === 'fieldset'
            ? [...control.querySelectorAll('input[type=checkbox]')].map((box) => ({ value: box.value, checked: box.checked, label: box.labels[0]?.textContent.trim() }))
            : null,
        }));
      });
      const byName = new Map(controls.map((control) => [control.name, control]));
      assert.deepEqual(controls.map((control) => control.name).sort(), rows.map((row) => row.name).sort(),
        'one control for each row but those the page handles apart');
      for (const row of rows) {
        const control = byName.get(row.name);
        const at = `--${row.name}`;
        assert.equal(control.id, `option-${row.name}`, at);
        assert.ok(control.label, `${at}: an accessible name`);
        assert.ok(control.labelledByFor, `${at}: a label or a legend`);
        assert.ok(control.help.length > 10, `${at}: help through aria-describedby`);
        if (CHOICE_FIELDSETS.has(row.name)) {
          assert.equal(control.tag, 'fieldset', at);
          if (row.name === 'analytics') {
            assert.deepEqual(control.boxes.map((box) => box.value), row.choices, `${at}: a box for each choice`);
            assert.ok(control.boxes.every((box) => box.label && !box.checked), `${at}: each box labelled, none ticked`);
          }
          continue;
        }
        if (row.kind === 'whole-number') {
          assert.equal(control.type, 'number', at);
          const least = row.special ?? row.least;
          assert.equal(control.min, least === undefined ? null : String(least), `${at}: min`);
          assert.equal(control.max, row.most > 0 ? String(row.most) : null, `${at}: max`);
        }
        if (row.kind === 'choice') {
          assert.equal(control.tag, 'select', at);
          assert.deepEqual(control.options, row.choices, `${at}: the choices`);
        }
        if (row.kind === 'switch') assert.equal(control.type, 'checkbox', at);
        // A new pop-up opens with the table's defaults.
        if (row.default !== undefined) assert.equal(control.value, row.kind === 'switch' ? row.default : String(row.default), `${at}: default`);
      }
      // Only the first two groups are open at first.
      assert.deepEqual(await app.page.$$eval('#settings details', (groups) => groups.map((group) => group.open)),
        [true, true, false, false, false, false, false]);
      await app.done();
    });

    test('opened as a file, it builds and previews with nothing but files', async () => {
      const app = await openApp(browser, fileUrl());
      const opening = { ...nativeSnippets([]), policy: null };
      assert.deepEqual(await snippets(app.page), opening);
      assert.deepEqual(await shownSnippets(app.page), { ...opening, head: asShown(opening.head), button: asShown(opening.button) });
      await setControls(app.page, { style: 'modern', layout: 'bar-bottom' });
      assert.deepEqual(await snippets(app.page), { ...nativeSnippets(['--style', 'modern', '--layout', 'bar-bottom']), policy: null });
      await waitForLog(app.page, /^The box opened/);
      await app.done();
    });

    test('axe-core finds no WCAG 2.2 A/AA violations with every group open and the modern style', async (t) => {
      const app = await openApp(browser, site.url);
      await setControls(app.page, { style: 'modern' });
      await app.page.$$eval('#settings details', (groups) => { for (const group of groups) group.open = true; });
      await waitForLog(app.page, /^The box opened/);
      // The preview's frame is sandboxed to an origin of its own, which axe cannot reach into (Firefox reports
      // its attempt as an error); the box in it has its own checks (modern-box).
      const result = await axeViolations(app.page, { iframes: false });
      t.diagnostic(`axe: ${result.passes} rules passed; needing review: ${result.incomplete.join(', ') || 'none'}`);
      assert.deepEqual(result.violations, []);
      assert.ok(result.passes > 10, 'axe ran its rules');
      await app.done();
    });

    test('by keyboard alone: the message, the modern style, and the head\'s "Copy Code"', async () => {
      const app = await openApp(browser, site.url);
      const { page } = app;
      const tabTo = async (id, key = 'Tab') => {
        const passed = [];
        for (let i = 0; i < 150; i++) {
          await page.keyboard.press(key);
          const at = await page.evaluate(() => document.activeElement?.id || document.activeElement?.localName);
          if (at === id) return;
          passed.push(at);
        }
        assert.fail(`${key} never reached #${id}; it went through ${passed.join(' ')}`);
      };
      await tabTo('option-message');
      const message = 'Hello "friends" & <neighbours>\nSee you soon';
      await settle(page, async () => {
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyA');
        await page.keyboard.up('Control');
        const [first, second] = message.split('\n');
        await page.keyboard.type(first);
        await page.keyboard.press('Enter');
        await page.keyboard.type(second);
      });
      await tabTo('option-style');
      await settle(page, () => page.keyboard.press('ArrowDown'));
      assert.equal(await page.$eval('#option-style', (select) => select.value), 'modern');
      await tabTo('copy-head');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.__copied.length > 0, { timeout: 5_000 });
      const expected = nativeSnippets(['--message', message, '--style', 'modern']).head;
      assert.deepEqual(await page.evaluate(() => window.__copied), [expected]);
      assert.equal(await page.$eval('#snippet-head', (area) => area.value), asShown(expected));
      await app.done();
    });

    test('a project saved by the page is what the command line builds, and opens again as it was', async () => {
      const first = await openApp(browser, site.url);
      await setControls(first.page, PROJECT);
      // The form's optional fields are offered once it is read.
      await first.page.waitForSelector('#ask-fields input[value="name"]');
      await setControls(first.page, { ask: ['name'] });
      const shown = await snippets(first.page);
      assert.match(shown.body, /name="name"/, 'the asked field is in the box');
      await first.page.click('#save-project');
      const [saved] = await downloads(first.page, 1);
      assert.equal(saved.name, 'pop-up.tindlewick');
      assert.match(saved.text, /^form-field/m, "the project keeps the provider's form");
      const file = path.join(temporary, `${engine}-round-trip.tindlewick`);
      fs.writeFileSync(file, saved.text);
      const printed = native(['--project', file], 'all');
      assert.equal(printed.status, 0, printed.stderr);
      assert.equal(printed.stdout.toString('utf8'), printedAll(shown, true));
      await first.done();

      const second = await openApp(browser, site.url);
      const { page } = second;
      await settle(page, async () => {
        const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5_000 }).catch(() => null), page.click('#open-project')]);
        if (chooser) await chooser.accept([file]);
        else await (await page.$('#project-file')).uploadFile(file);
      });
      assert.equal(await page.$eval('#project-name', (name) => name.textContent), path.basename(file));
      assert.deepEqual(await snippets(page), { ...shown, policy: null });
      const values = await page.evaluate(() => ({
        style: document.getElementById('option-style').value,
        message: document.getElementById('option-message').value,
        delay: document.getElementById('option-delay').value,
        layout: document.getElementById('option-layout').value,
        teaser: document.getElementById('option-teaser').checked,
        analytics: [...document.querySelectorAll('input[name=analytics]:checked')].map((box) => box.value),
        ask: [...document.querySelectorAll('input[name=ask]:checked')].map((box) => box.value),
      }));
      assert.deepEqual(values, { style: 'modern', message: MESSAGE, delay: '1.5', layout: 'corner', teaser: true,
        analytics: ['plausible'], ask: ['name'] });
      // No option un-asks a field the project asks: its box stays chosen, and says so, until the form is pasted again.
      assert.deepEqual(await page.$$eval('input[name=ask]', (boxes) => boxes.map((box) => [box.value, box.disabled])),
        [['name', true], ['topic', false]]);
      // Saved again unchanged, it is the same file under its own name.
      await page.click('#save-project');
      assert.deepEqual((await downloads(page, 1)).map(({ name, text }) => ({ name, text })),
        [{ name: path.basename(file), text: saved.text }]);
      // Options changed over the project: a choice, and a switch it has on turned off, which keeps the rest of
      // the project (its form's fields) as it was.
      await setControls(page, { layout: 'bar-top', teaser: false });
      const withoutTab = path.join(temporary, `${engine}-without-tab.tindlewick`);
      fs.writeFileSync(withoutTab, saved.text.replace(/^teaser = true(\r?)$/m, 'teaser = false$1'));
      assert.deepEqual(await problems(page), []);
      assert.deepEqual(await snippets(page), { ...nativeSnippets(['--project', withoutTab, '--layout', 'bar-top']), policy: null });
      await second.done();
    });

    test('a refused value shows the command line\'s line beside its control, until it is put right', async (t) => {
      const app = await openApp(browser, site.url);
      for (const { name, set, named, fixed } of PROBLEMS) {
        await t.test(name, async () => {
          await settle(app.page, () => app.page.click('#new-project'));
          await setControls(app.page, set);
          const expected = native(Object.entries(set).flatMap(([option, value]) => [`--${option}`, value]), 'all');
          assert.equal(expected.status, 2);
          assert.deepEqual(await problems(app.page), [refusalLine(expected.stderr)]);
          const invalid = await app.page.$$eval('[aria-invalid=true]', (controls) => controls.map((control) => control.id));
          assert.deepEqual(invalid, [`option-${named}`]);
          await setControls(app.page, fixed);
          assert.deepEqual(await problems(app.page), []);
          assert.deepEqual(await app.page.$$eval('[aria-invalid]', (controls) => controls.map((control) => control.id)), []);
          const args = Object.entries({ ...set, ...fixed }).flatMap(([option, value]) => [`--${option}`, value]);
          assert.equal((await snippets(app.page)).head, nativeSnippets(args).head);
        });
      }
      await app.done();
    });

    test('the two files download under the names and with the bytes the command line writes', async () => {
      const options = { style: 'modern', action: 'https://lists.example.com/subscribe', 'files-path': '/static/' };
      const app = await openApp(browser, site.url);
      await setControls(app.page, { style: 'modern', action: options.action, files: true, 'files-path': options['files-path'] });
      const expected = nativeOutcome({ ...options, files: true });
      assert.equal(await app.page.$eval('#site-files', (section) => section.hidden), false);
      const shown = await snippets(app.page);
      assert.deepEqual(shown, { head: expected.head, button: expected.button, body: expected.body, policy: expected.policy });
      const buttons = await app.page.$$('#site-files .download');
      assert.equal(buttons.length, Object.keys(expected.files).length);
      for (const button of buttons) await button.click();
      const got = await downloads(app.page, buttons.length);
      assert.deepEqual(Object.fromEntries(got.map(({ name, text }) => [name, text])), expected.files);
      for (const { name, type } of got) assert.match(type, name.endsWith('.css') ? /^text\/css/ : /^text\/javascript/, name);
      // Back to one file: the section goes.
      await setControls(app.page, { files: false });
      assert.equal(await app.page.$eval('#site-files', (section) => section.hidden), true);
      assert.equal((await snippets(app.page)).policy, null);
      await app.done();
    });

    test('the preview: the box opens, a sign-up is held back at the page, and nothing leaves its origin', async () => {
      const app = await openApp(browser, site.url);
      const { page } = app;
      await setControls(page, {
        style: 'modern', action: 'https://lists.example.com/subscribe', 'email-field': 'EMAIL', hidden: ['list=42'],
        analytics: ['plausible'], 'wait-for-consent': true,
      });
      await waitForLog(page, /^The box opened/);
      assert.deepEqual(await page.$$eval('#give-consent, #withhold-consent', (buttons) => buttons.map((button) => button.hidden)), [false, false]);
      const frame = page.frames().find((f) => f.url().startsWith('blob:'));
      assert.ok(frame, 'the preview is a blob: page in the frame');
      await frame.evaluate(() => {
        const root = document.getElementById('tindlewick-host').shadowRoot;
        root.querySelector('#tindlewick-box input[type=email]').value = 'visitor@example.net';
        root.querySelector('#tindlewick-box [type=submit]').click();
      });
      const lines = await waitForLog(page, /^Held back: /);
      const held = lines.find((line) => line.startsWith('Held back: '));
      assert.match(held, /^Held back: the form would send to https:\/\/lists\.example\.com\/subscribe: /);
      assert.match(held, /EMAIL=visitor@example\.net/);
      assert.match(held, /list=42/);
      await page.click('#give-consent');
      await page.click('#save-project');
      await page.click('#copy-head');
      await downloads(page, 1);
      await sleep(500); // anything the box would send after a sign-up
      assert.deepEqual(site.requests().filter((request) => !/^GET \/(index\.html|page\.(js|css)|visit\.js|tindlewick-(web|core)\.js|favicon\.ico)?$/.test(request)), [],
        'the server was asked for the page\'s own files only');
      await app.done();
    });

    // The frame keeps no cookies of its own: the page remembers for the visitor, by the cookies' lifetimes.
    const MEMORY = [
      { frequency: 'every-time', then: 'reload', opens: true },
      { frequency: 'once-per-session', then: 'reload', opens: false },
      { frequency: 'once-per-session', then: 'next-session', opens: true },
      { frequency: 'weekly', then: 'next-session', opens: false },
      { frequency: 'weekly', then: 'days-later', opens: true },
      { frequency: 'weekly', then: 'new-visitor', opens: true },
    ];
    test('the visitor\'s memory: how often the box opens after a reload, a new session, 8 days, a new visitor', async (t) => {
      const app = await openApp(browser, site.url);
      const { page } = app;
      for (const { frequency, then, opens } of MEMORY) {
        await t.test(`${frequency}, then ${then}: ${opens ? 'opens' : 'stays closed'}`, async () => {
          await setControls(page, { style: 'modern', frequency });
          // A visitor who has seen nothing, once the page is built for this frequency.
          await page.$eval('#log', (log) => log.replaceChildren());
          await page.click('#new-visitor');
          await waitForLog(page, /^The box opened/);
          await page.$eval('#log', (log) => log.replaceChildren());
          await page.click(`#${then}`);
          await waitForLog(page, /^The page loaded$/);
          await sleep(1000); // the box opens on entry at once, or not at all
          assert.equal((await logLines(page)).some((line) => line.startsWith('The box opened')), opens);
        });
      }
      await app.done();
    });

    test('the classic pop-up waits for a visitor\'s button, then asks in the browser\'s confirm box', async () => {
      const app = await openApp(browser, site.url);
      const { page } = app;
      await setControls(page, { message: 'Join?' });
      assert.equal(await page.$eval('#page', (frame) => frame.getAttribute('src')), null, 'no page in the frame yet');
      assert.equal(await page.$eval('#classic-note', (note) => note.hidden), false);
      const before = app.dialogs.length;
      await page.click('#new-visitor');
      await waitForLog(page, /^The visitor pressed OK$/);
      assert.deepEqual(app.dialogs.slice(before), [{ type: 'confirm', message: 'Join?' }]);
      await app.done();
    });
  });
}
