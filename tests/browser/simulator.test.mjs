// The preview as Preview Box serves it: the program's own loopback server
// (the test-only serve_preview) and its simulator page, driven as a user
// would, in each engine. The frequency limits show through the visitor
// buttons, the modern triggers through "Leave the page", "Scroll back up"
// and the buttons for the triggers the page has (scroll, link, page views,
// time), the provider's form is held back unless the switch sends it for
// real, the site's analytics are stood in for and the consent given or
// withheld by buttons, and the log says what happened, and what kept the box
// closed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { enginesToRun, generate, launch, listenOnLoopback, servePreview, sleep } from './lib/harness.mjs';
import { formPairs } from './lib/modern.mjs';

const BASE = {
  message: 'Join our list?',
  email: 'news@example.com',
  subject: 'Subscribe Me',
  buttonText: 'Join',
};
// How long to watch for a box that must not come.
const QUIET_MS = 700;

// The names a modern preview page carries in its head for the simulator, which spells none of them.
const NAMES = {
  cookies: { shown: 'tindlewick_shown', subscribed: 'tindlewick_subscribed' },
  session: { views: 'tindlewick_views' },
  triggers: ['entry', 'exit', 'scroll-up', 'tab-return', 'button', 'api', 'scroll', 'time', 'page-views', 'link'],
  events: ['tindlewick-armed', 'tindlewick-open', 'tindlewick-subscribe', 'tindlewick-never', 'tindlewick-close'],
  unsent: ['unticked', 'unchosen', 'unsendable'],
  analytics: [],
  waitsForConsent: false,
};
const namesElement = (names) => `<script type="application/json" id="tindlewick-names">${
  typeof names === 'string' ? names : JSON.stringify(names)}</script>`;

/** A page written by hand, laid out as the program's modern pages begin, so that the server puts the hook in. */
const handWritten = (head, body) => Buffer.from([
  '<!DOCTYPE html>', '<html lang="en">', '<head>', '<meta charset="utf-8">', '<title>By hand</title>',
  ...head, '</head>', '<body>', ...body, '</body>', '</html>', '',
].join('\r\n'));

/**
 * The simulator in a context of its own (a visitor of its own). Confirm
 * boxes are queued until the test answers them; while one is open, Chromium
 * runs no script of the page, so a test answers before it reads the log.
 */
async function openSimulator(browser, url) {
  const context = await browser.createBrowserContext();
  await context.newPage(); // keeps Firefox's session cookies alive whatever the page under test does
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 900 }); // a desktop browser: the phone fits whole
  const sim = { context, page, dialogs: [], errors: [], waiters: [] };
  page.on('pageerror', (error) => sim.errors.push(String(error?.message ?? error)));
  page.on('dialog', (dialog) => {
    sim.dialogs.push({ dialog, type: dialog.type(), message: dialog.message() });
    for (const wake of sim.waiters.splice(0)) wake();
  });
  /** The next box not yet taken, or null after `timeoutMs`. */
  sim.nextDialog = async (timeoutMs) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const box = sim.dialogs.find((d) => !d.taken);
      if (box) {
        box.taken = true;
        return box;
      }
      const left = deadline - Date.now();
      if (left <= 0) return null;
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        sim.waiters.push(() => { clearTimeout(timer); resolve(); });
      });
    }
  };
  /** The log's lines, without their times. */
  sim.lines = () => page.$$eval('#log li span', (spans) => spans.map((s) => s.textContent));
  sim.times = () => page.$$eval('#log li time', (times) => times.map((t) => t.textContent));
  /** When the last line matching `pattern` was logged, in ms since the epoch. */
  sim.loggedAt = (pattern) => page.$$eval('#log li', (items, source) =>
    Number(items.findLast((li) => new RegExp(source).test(li.lastElementChild.textContent))?.dataset.at),
  pattern.source);
  /** Waits for a line matching `pattern` among those after the first `from`; returns the lines. */
  sim.waitForLine = async (pattern, from = 0) => {
    await page.waitForFunction((source, flags, start) => {
      const texts = [...document.querySelectorAll('#log li span')].slice(start).map((s) => s.textContent);
      return texts.some((text) => new RegExp(source, flags).test(text));
    }, { timeout: 15_000, polling: 50 }, pattern.source, pattern.flags, from);
    return sim.lines();
  };
  /** Presses a button of the simulator; the number of lines before, for waitForLine. */
  sim.press = async (id) => {
    const before = (await sim.lines()).length;
    await page.click(`#${id}`);
    return before;
  };
  /** The frame's page, once it shows the visit. */
  sim.frame = () => page.frames().find((f) => f.url().endsWith('/visit.htm'));
  sim.close = () => context.close();
  page.goto(url, { waitUntil: 'domcontentloaded' }).catch(() => {}); // the frame's box may hold up its load
  return sim;
}

// The lines but "Page loaded": Firefox, which keeps running the simulator while a confirm box is
// open, may load the frame before the box is answered, Chromium after.
const steps = (lines) => lines.filter((line) => line !== 'Page loaded');
/** The lines from the first that starts with `prefix` on (none when there is none). */
const from = (lines, prefix) => {
  const at = lines.findIndex((line) => line.startsWith(prefix));
  return at < 0 ? [] : lines.slice(at);
};
const countOf = (lines, pattern) => lines.filter((line) => pattern.test(line)).length;

async function expectBox(sim, what) {
  const box = await sim.nextDialog(15_000);
  assert.ok(box, `a confirm box ${what}`);
  assert.equal(box.type, 'confirm');
  assert.equal(box.message, BASE.message);
  return box.dialog;
}

async function expectNoBox(sim, what) {
  assert.equal(await sim.nextDialog(QUIET_MS), null, `no confirm box ${what}`);
}

/**
 * A stand-in for the e-mail provider: records every request but the answer tab's asking for its icon, and
 * answers with a page of its own.
 */
async function startProvider() {
  const requests = [];
  const server = http.createServer((req, res) => {
    if (req.url === '/favicon.ico') {
      res.writeHead(404).end();
      return;
    }
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const url = new URL(req.url, 'http://x');
      const body = Buffer.concat(chunks).toString('utf8');
      requests.push({ method: req.method, path: url.pathname, search: url.search,
        contentType: req.headers['content-type'] ?? null, pairs: formPairs(body) });
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
        .end('<!DOCTYPE html><html lang="en"><title>Your provider\'s answer</title><p>Thanks</p>');
    });
  });
  const origin = await listenOnLoopback(server);
  return { origin, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}

async function modernBoxOpen(sim) {
  return sim.frame().$eval('#tindlewick-host >>> #tindlewick-box', (box) => box.open);
}

for (const engine of enginesToRun()) {
  describe(`preview simulator in ${engine}`, { concurrency: false }, () => {
    let browser;
    const servers = [];
    const serve = async (settings) => {
      const style = settings.style ?? 'classic';
      const page = generate({ ...BASE, ...settings }, 'page');
      const server = await servePreview(page, style);
      servers.push(server);
      return server;
    };
    before(async () => { browser = await launch(engine); });
    after(async () => {
      await browser?.close();
      for (const server of servers) await server.close();
    });

    test('classic, once per session: one box a session; "Next session" brings it back', async () => {
      const server = await serve({ frequency: 'once-per-session' });
      const sim = await openSimulator(browser, server.url);
      try {
        await (await expectBox(sim, 'for a new visitor')).dismiss();
        let lines = await sim.waitForLine(/^Cookies: Zo_Cookie \(this session\)$/);
        assert.deepEqual(steps(lines).slice(0, 3),
          ['A new visitor opens your page', 'Box opened: the confirm box, on entry', 'Cancel']);

        let mark = await sim.press('reload');
        await sim.waitForLine(/^Page loaded$/, mark);
        await expectNoBox(sim, 'on reloading in the same session');

        mark = await sim.press('next-session');
        await (await expectBox(sim, 'in the next session')).accept();
        lines = steps((await sim.waitForLine(/mail program would open/, mark)).slice(mark));
        assert.deepEqual(lines.slice(0, 4), [
          'Next session: the visitor closed the browser and comes back',
          'Forgotten: Zo_Cookie',
          'Box opened: the confirm box, on entry',
          'OK',
        ]);
        assert.ok(lines.includes(
          `The visitor's mail program would open, addressed to ${BASE.email}, subject "${BASE.subject}" (stopped here)`),
        lines.join('\n'));
        await sim.waitForLine(/^Cookies: Zo_Cookie \(this session\)$/, mark);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('classic, weekly: the box stays away a new session, and "8 days later" brings it back', async () => {
      const server = await serve({ frequency: 'weekly' });
      const sim = await openSimulator(browser, server.url);
      try {
        await (await expectBox(sim, 'for a new visitor')).dismiss();
        await sim.waitForLine(/^Cookies: Zo_Cookie \(7 more days\)$/);

        let mark = await sim.press('next-session');
        await sim.waitForLine(/^Page loaded$/, mark);
        await expectNoBox(sim, 'in the next session of the same week');
        assert.ok((await sim.lines()).includes('No session cookie to forget'));

        mark = await sim.press('days-later');
        await (await expectBox(sim, '8 days later')).dismiss();
        const lines = steps((await sim.waitForLine(/^Cancel$/, mark)).slice(mark));
        assert.deepEqual(lines.slice(0, 3), [
          '8 days later: the visitor comes back, in a new session',
          'Forgotten: Zo_Cookie',
          'Box opened: the confirm box, on entry',
        ]);
        assert.match((await sim.times()).at(-1), /^Day 9, /);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('classic, exit trigger: a reload shows that browsers show no box while a page is left', async () => {
      const server = await serve({ trigger: 'exit' });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Page loaded$/);
        const mark = await sim.press('reload');
        await sim.waitForLine(/^The page asked for the box while being left/, mark);
        await expectNoBox(sim, 'while the page is left');
        assert.equal(await sim.page.$eval('#leave', (b) => b.hidden), true, 'no modern buttons for classic');
      } finally {
        await sim.close();
      }
    });

    test('modern, once per session, entry and exit: dismissed, reloaded, subscribed, new visitor', async () => {
      const server = await serve({ style: 'modern', frequency: 'once-per-session', trigger: 'both' });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Box opened on entry$/);
        await sim.waitForLine(/^Shown as a dialog over the page: the window is at least 640 px wide$/);
        assert.equal(await modernBoxOpen(sim), true);
        await sim.frame().click('#tindlewick-host >>> .tindlewick-close');
        await sim.waitForLine(/^Box dismissed$/);
        await sim.waitForLine(/^Cookies: tindlewick_shown \(this session\)$/);

        // Same session: neither the reload nor leaving through the top opens it again.
        let mark = await sim.press('reload');
        await sim.waitForLine(/^Page loaded$/, mark);
        mark = await sim.press('leave');
        await sim.waitForLine(/^No box opened: the box was shown before; the triggers leave it closed for this session$/, mark);

        mark = await sim.press('next-session');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        const frame = sim.frame();
        await frame.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
        await frame.click('#tindlewick-host >>> .tindlewick-submit');
        const lines = (await sim.waitForLine(/mail program would open/, mark)).slice(mark);
        assert.ok(lines.indexOf('Subscribed') >= 0 && lines.indexOf('Subscribed') < lines.findIndex((l) =>
          l.startsWith(`The visitor's mail program would open, addressed to ${BASE.email}`)), lines.join('\n'));
        await sim.waitForLine(/tindlewick_subscribed \(365 more days\)/, mark);

        // A subscriber sees it no more, even in a new session, and the log says so; someone new does.
        mark = await sim.press('next-session');
        await sim.waitForLine(
          /^No box opened: the visitor subscribed here; the triggers leave the box closed for 365 more days$/, mark);
        assert.equal(countOf((await sim.lines()).slice(mark), /^Box opened/), 0, 'no box for a subscriber');
        mark = await sim.press('new-visitor');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('modern, weekly, exit only, on a phone: leaving, then 8 days later a quick scroll up', async () => {
      const server = await serve({ style: 'modern', frequency: 'weekly', trigger: 'exit' });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Page loaded$/);
        await sim.page.click('input[name="size"][value="phone"]');
        assert.equal(await sim.frame().evaluate(() => innerWidth), 375);

        let mark = await sim.press('leave');
        await sim.waitForLine(/^Box opened by exit intent: the pointer left through the top$/, mark);
        // The phone's window takes the phone's shape, and the log says so.
        await sim.waitForLine(
          /^Shown as a bar at the bottom: the window is narrower than 640 px, where it takes its phone layout$/, mark);
        assert.equal(await modernBoxOpen(sim), true);
        await sim.frame().click('#tindlewick-host >>> .tindlewick-close');
        await sim.waitForLine(/^Cookies: tindlewick_shown \(7 more days\)$/, mark);

        mark = await sim.press('next-session');
        await sim.waitForLine(/^Page loaded$/, mark);
        mark = await sim.press('scroll-up');
        await sim.waitForLine(/^No box opened: the box was shown before; the triggers leave it closed for 7 more days$/, mark);

        mark = await sim.press('days-later');
        await sim.waitForLine(/^Forgotten: tindlewick_shown$/, mark);
        await sim.waitForLine(/^Page loaded$/, mark);
        mark = await sim.press('scroll-up');
        await sim.waitForLine(/^Box opened by a quick scroll back up on a touch screen$/, mark);
        assert.equal(await sim.frame().evaluate(() => innerWidth), 375);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    // The triggers that open the box by themselves (--trigger none): the button that drives each, shown only
    // for the trigger the page has, and the log's words with the page's own numbers.
    const TRIGGER_BUTTONS = ['scroll-end', 'open-link', 'next-page', 'wait-in-view', 'wait-hidden'];
    const triggerCases = [
      // Not 50%: the preview page is not twice the window's height, so half of it is read at once.
      { name: 'scroll depth', settings: { scroll: 90 }, button: 'scroll-end',
        opened: /^Box opened when the visitor had read 90% of the page$/ },
      { name: 'a link to the chosen fragment', settings: { openLink: 'join-us' }, button: 'open-link',
        label: 'Click a #join-us link', opened: /^Box opened by a click on a #join-us link$/ },
      { name: 'the second page of the visit', settings: { pageViews: 2 }, button: 'next-page',
        opened: /^Box opened on the visitor's 2nd page of the visit$/ },
      { name: 'time with the tab in view', settings: { time: 1 }, button: null,
        shown: ['wait-in-view', 'wait-hidden'], opened: /^Box opened after 1 s with the tab in view$/ },
    ];
    for (const { name, settings, button, shown: buttons = [button], label, opened } of triggerCases) {
      test(`modern, opening only by ${name}: its button drives it and the log words it`, async () => {
        const server = await serve({ style: 'modern', trigger: 'none', frequency: 'once-per-session', ...settings });
        const sim = await openSimulator(browser, server.url);
        try {
          await sim.waitForLine(/^Page loaded$/);
          await sim.page.waitForFunction((id) => id === null || !document.getElementById(id).hidden,
            { timeout: 5_000, polling: 50 }, button);
          const shown = await sim.page.$$eval(TRIGGER_BUTTONS.map((id) => `#${id}`).join(','),
            (buttons) => buttons.filter((b) => !b.hidden).map((b) => b.id));
          assert.deepEqual(shown, buttons, 'only the buttons of the page\'s trigger');
          if (label) assert.equal(await sim.page.$eval(`#${button}`, (b) => b.textContent), label);
          if (!button) {
            await sim.waitForLine(opened);
            assert.equal(await modernBoxOpen(sim), true);
            assert.deepEqual(sim.errors, []);
            return;
          }
          await sleep(QUIET_MS);
          assert.equal(countOf(await sim.lines(), /^Box opened/), 0, 'no box before the visitor acts');

          // By keyboard, as the rest of the grid.
          await sim.page.focus(`#${button}`);
          const mark = (await sim.lines()).length;
          await sim.page.keyboard.press('Enter');
          await sim.waitForLine(opened, mark);
          assert.equal(await modernBoxOpen(sim), true);
          assert.deepEqual(sim.errors, []);
        } finally {
          await sim.close();
        }
      });
    }

    test('modern, time with the tab in view: the hidden wait keeps the box closed, and the time left runs on in view', async () => {
      const server = await serve({ style: 'modern', trigger: 'none', frequency: 'every-time', time: 3 });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Page loaded$/);
        await sim.page.waitForFunction(() => !document.getElementById('wait-hidden').hidden, { timeout: 5_000, polling: 50 });
        assert.deepEqual(await sim.page.$$eval('#wait-in-view, #wait-hidden', (buttons) => buttons.map((b) => b.textContent)),
          ['Wait 3 s with the tab in view', 'Wait 3 s with the tab hidden']);

        let mark = await sim.press('wait-hidden');
        let lines = (await sim.waitForLine(/^The tab is in view again/, mark)).slice(mark);
        assert.equal(countOf(lines, /^Box opened/), 0, lines.join('\n'));
        assert.ok(lines.includes('No box opened while the tab was hidden'), lines.join('\n'));
        const left = Number(/^The tab is in view again: about (\d+\.\d) s of the 3 s in view are left$/
          .exec(lines.at(-1))?.[1]);
        assert.ok(left > 0 && left < 3, lines.at(-1));

        mark = await sim.press('wait-in-view');
        lines = (await sim.waitForLine(/^Box opened after 3 s with the tab in view$/, mark)).slice(mark);
        assert.equal(lines[0], 'Wait 3 s with the tab in view');
        // Opened once the time counted before the tab was hidden and the time left are over: the hidden
        // seconds counted none.
        const opened = await sim.loggedAt(/^Box opened/);
        const inView = await sim.loggedAt(/^The tab is in view again/);
        const loaded = await sim.loggedAt(/^Page loaded$/);
        assert.ok(opened - inView >= left * 1000 - 300 && opened - inView <= left * 1000 + 1500,
          `opened ${opened - inView} ms after the tab came back, with ${left} s left`);
        assert.ok(opened - loaded >= 6000 - 300, `opened ${opened - loaded} ms after the page loaded`);
        assert.equal(await modernBoxOpen(sim), true);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    // What kept a box that opens on entry closed, said once its delay is over.
    const click = (selector) => (frame) => frame.click(`#tindlewick-host >>> ${selector}`);
    const closedCases = [
      { name: 'the visitor chose not to see it again', settings: { frequency: 'every-time', dontShowAgain: true },
        act: click('.tindlewick-never'), acted: ['The visitor chose not to see the box again', 'Box dismissed'],
        why: 'the visitor chose not to see the box again; the triggers leave the box closed for 365 more days' },
      { name: 'it was shown and closed, with a pause after closing', settings: { frequency: 'every-time', pauseAfterClose: 3 },
        act: click('.tindlewick-close'), acted: ['Box dismissed'],
        why: 'the box was shown and not answered; the triggers leave it closed for 3 more days' },
      { name: 'the window is wider than its widths', settings: { frequency: 'every-time', maxWidth: 500 }, act: null,
        why: 'the triggers open the box only in windows of (max-width: 500px)' },
    ];
    for (const { name, settings, act, acted = [], why } of closedCases) {
      test(`modern, on entry: the log says no box opened as ${name}`, async () => {
        const server = await serve({ style: 'modern', trigger: 'entry', ...settings });
        const sim = await openSimulator(browser, server.url);
        try {
          let mark = 0;
          if (act) {
            await sim.waitForLine(/^Box opened on entry$/);
            mark = (await sim.lines()).length;
            await act(sim.frame());
            const lines = (await sim.waitForLine(/^Box dismissed$/, mark)).slice(mark);
            assert.deepEqual(lines.slice(0, acted.length), acted);
            mark = await sim.press('reload');
          }
          const lines = (await sim.waitForLine(/^No box opened/, mark)).slice(mark);
          assert.equal(lines.find((line) => line.startsWith('No box opened')), `No box opened: ${why}`);
          assert.equal(countOf(lines, /^Box opened/), 0, lines.join('\n'));
          assert.deepEqual(sim.errors, []);
        } finally {
          await sim.close();
        }
      });
    }

    test('modern, from the second page of the visit: the count goes on across pages and starts again each session', async () => {
      const server = await serve({ style: 'modern', trigger: 'none', frequency: 'every-time', pageViews: 2 });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Page 1 of the visit/);
        let mark = await sim.press('next-page');
        await sim.waitForLine(/^Box opened on the visitor's 2nd page of the visit$/, mark);
        mark = await sim.press('next-page');
        await sim.waitForLine(/^Box opened on the visitor's 3rd page of the visit$/, mark);

        mark = await sim.press('next-session');
        await sim.waitForLine(/^Page 1 of the visit/, mark);
        await sleep(QUIET_MS);
        assert.equal(countOf((await sim.lines()).slice(mark), /^Box opened/), 0, 'a new session counts from one');
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('modern, a #subscribe link without the link trigger: it only goes to the fragment', async () => {
      const server = await serve({ style: 'modern', trigger: 'none', scroll: 100 });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Page loaded$/);
        await sim.page.waitForFunction(() => document.getElementById('open-link').hidden, { timeout: 5_000, polling: 50 });
        // Clicked from a script, as the button is hidden: the box has no listener for the link.
        const mark = (await sim.lines()).length;
        await sim.page.$eval('#open-link', (b) => b.click());
        const lines = (await sim.waitForLine(/^No box opened$/, mark)).slice(mark);
        assert.ok(lines.includes('The link only went to #subscribe in the page'), lines.join('\n'));
      } finally {
        await sim.close();
      }
    });

    test('a provider form is held back and logged field by field; the switch sends it for real, into a new tab', async () => {
      const provider = await startProvider();
      const action = `${provider.origin}/subscribe?u=abc#form`;
      // Values as a provider's form may hold them: quotes, a tab, a bare line break, a no-break space, accents.
      const hidden = ['u=abc', 'note=Zoë said "hi"\tthere\nnext\u00a0line'];
      const server = await serve({ frequency: 'every-time' });
      const sim = await openSimulator(browser, server.url);
      try {
        await (await expectBox(sim, 'for the first page')).dismiss();
        await sim.waitForLine(/^Page loaded$/);
        let mark = (await sim.lines()).length;
        const page = generate({ ...BASE, style: 'modern', action, emailField: 'EMAIL', hidden }, 'page');
        // Into a new tab: the answer page is there to see.
        await server.replace(page.toString('utf8')
          .replace(/(<form [^>]*?)(?: target="[^"]*")?>/, '$1 target="_blank">'), 'modern');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        assert.ok((await sim.lines()).slice(mark).includes(
          'New settings from Tindlewick: a new visitor opens the page'));
        assert.equal(await sim.page.$eval('#leave', (b) => b.hidden), false, 'modern buttons shown');
        const forReal = await sim.page.$eval('#send-for-real', (box) =>
          ({ checked: box.checked, hidden: box.closest('label').hidden, name: box.labels[0].textContent.trim() }));
        assert.deepEqual(forReal, { checked: false, hidden: false,
          name: 'Send sign-ups to my provider for real (adds the typed address to your list)' });

        const sent = [['EMAIL', 'reader@example.com'], ['u', 'abc'], ['note', 'Zoë said "hi"\tthere\r\nnext\u00a0line']];
        const fieldLines = ['EMAIL = "reader@example.com"', 'u = "abc"', String.raw`note = "Zoë said \"hi\"\tthere\r\nnext\u{A0}line"`];
        const subscribe = async () => {
          const frame = sim.frame();
          await frame.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
          await frame.click('#tindlewick-host >>> .tindlewick-submit');
        };

        // By default: the box thanks the visitor and notes the subscription; nothing leaves the preview.
        await subscribe();
        let lines = (await sim.waitForLine(/^Not sent to your provider/, mark)).slice(mark);
        let at = lines.findIndex((l) => l.startsWith('Not sent to your provider'));
        assert.equal(lines[at], `Not sent to your provider (held in the preview): POST ${provider.origin}/subscribe?u=abc, ` +
          'as application/x-www-form-urlencoded; the answer would show in a new tab');
        assert.deepEqual(lines.slice(at + 1, at + 4), fieldLines);
        assert.ok(lines.indexOf('Subscribed') >= 0 && lines.indexOf('Subscribed') < at, lines.join('\n'));
        assert.equal(await sim.frame().$eval('#tindlewick-host >>> #tindlewick-box [role=status]', (s) => s.textContent !== ''), true,
          'the box says thanks');
        await sim.waitForLine(/tindlewick_subscribed \(365 more days\)/, mark);
        await sleep(QUIET_MS);
        assert.deepEqual(provider.requests, [], 'nothing reached the provider');

        // The switch, by keyboard; then a new visitor subscribes for real.
        await sim.page.focus('#send-for-real');
        await sim.page.keyboard.press('Space');
        await sim.waitForLine(/^Sign-ups now go to your provider for real$/, mark);
        mark = await sim.press('new-visitor');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        const answerTab = sim.context.waitForTarget((t) => t.url().startsWith(`${provider.origin}/subscribe`));
        await subscribe();
        lines = (await sim.waitForLine(/^Sent to your provider for real/, mark)).slice(mark);
        at = lines.findIndex((l) => l.startsWith('Sent to your provider for real'));
        assert.equal(lines[at], `Sent to your provider for real: POST ${provider.origin}/subscribe?u=abc, ` +
          'as application/x-www-form-urlencoded; the answer shows in a new tab');
        assert.deepEqual(lines.slice(at + 1, at + 4), fieldLines);
        const answer = await (await answerTab).page();
        await answer.waitForFunction(() => document.title === "Your provider's answer", { timeout: 15_000 });
        assert.equal(provider.requests.length, 1);
        assert.deepEqual(provider.requests[0], { method: 'POST', path: '/subscribe', search: '?u=abc',
          contentType: 'application/x-www-form-urlencoded', pairs: sent });

        // A restarted simulator starts with the switch off.
        await sim.page.reload({ waitUntil: 'domcontentloaded' });
        assert.equal(await sim.page.$eval('#send-for-real', (box) => box.checked), false);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
        await provider.close();
      }
    });

    // What the box tells each tool, as the log words it: the tool's own event names and what they carry.
    const told = (what, sent) => ({
      ga4: `Told Google Analytics 4: ${sent ? 'generate_lead' : `tindlewick_${what}`} (trigger entry, layout modal)`,
      gtm: `Told Google Tag Manager: ${sent ? 'generate_lead' : `tindlewick_${what}`} ` +
        '(tindlewick_trigger entry, tindlewick_layout modal)',
      plausible: `Told Plausible: Tindlewick ${what} (trigger entry, layout modal)`,
      matomo: `Told Matomo: event "${what}" in category "Tindlewick", named "entry"`,
      fathom: `Told Fathom: Tindlewick ${what}`,
      umami: `Told Umami: tindlewick-${what} (trigger entry, layout modal)`,
    });
    const GLOBALS = { ga4: 'gtag', gtm: 'dataLayer', plausible: 'plausible', matomo: '_paq', fathom: 'fathom', umami: 'umami' };
    const toldLines = (lines) => lines.filter((line) => line.startsWith('Told '));
    const exactly = (text) => new RegExp(`^${text.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')}$`);
    const subscribeInBox = async (sim) => {
      const frame = sim.frame();
      await frame.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
      await frame.click('#tindlewick-host >>> .tindlewick-submit');
    };

    // Auto finds every stand-in, and tells a dataLayer only where no gtag feeds it; a chosen tool is the
    // only one stood in for. The box does not wait for consent: no consent line, no consent buttons.
    const analyticsCases = [
      { analytics: 'auto', tools: ['ga4', 'plausible', 'matomo', 'fathom', 'umami'], standIns: Object.keys(GLOBALS) },
      { analytics: 'gtm,fathom', tools: ['gtm', 'fathom'], standIns: ['gtm', 'fathom'] },
    ];
    for (const { analytics, tools, standIns } of analyticsCases) {
      test(`modern, --analytics ${analytics}: one call a tool for the showing and one for the sent form, by tool`, async () => {
        const server = await serve({ style: 'modern', frequency: 'every-time', analytics });
        const sim = await openSimulator(browser, server.url);
        try {
          await sim.waitForLine(exactly(told('shown')[tools.at(-1)]));
          await sleep(QUIET_MS);
          let lines = await sim.lines();
          const shown = tools.map((tool) => told('shown')[tool]);
          assert.deepEqual(toldLines(lines), shown, lines.join('\n'));
          assert.ok(lines.indexOf('Box opened on entry') < lines.indexOf(shown[0]), lines.join('\n'));
          const present = await sim.frame().evaluate((globals) =>
            Object.entries(globals).filter(([, global]) => window[global] !== undefined).map(([tool]) => tool), GLOBALS);
          assert.deepEqual(present, standIns, 'stand-ins for the chosen tools only');

          const mark = (await sim.lines()).length;
          await subscribeInBox(sim);
          await sim.waitForLine(/^Subscribed$/, mark);
          await sleep(QUIET_MS);
          lines = (await sim.lines()).slice(mark);
          assert.deepEqual(toldLines(lines), tools.map((tool) => told('sent', true)[tool]), lines.join('\n'));
          assert.equal(countOf(await sim.lines(), /consent/i), 0, 'no consent asked');
          assert.deepEqual(await sim.page.$$eval('#give-consent, #withhold-consent', (buttons) => buttons.map((b) => b.hidden)),
            [true, true]);
          assert.deepEqual(sim.errors, []);
        } finally {
          await sim.close();
        }
      });
    }

    test('modern, waiting for consent: nothing stored or told before it; the buttons give and withhold it', async () => {
      const server = await serve({ style: 'modern', frequency: 'once-per-session', analytics: 'plausible,matomo',
        waitForConsent: true });
      const sim = await openSimulator(browser, server.url);
      const cookies = () => sim.frame().evaluate(() => document.cookie);
      try {
        let lines = await sim.waitForLine(/^Held until the visitor's consent/);
        assert.ok(lines.includes("Waiting for the visitor's consent: nothing stored or told yet"), lines.join('\n'));
        assert.deepEqual(await sim.page.$$eval('#give-consent, #withhold-consent', (buttons) =>
          buttons.map((b) => [b.textContent, b.hidden])), [['Give consent', false], ['Withhold consent', false]]);
        await sim.waitForLine(/^Cookies: none$/);
        await sleep(QUIET_MS);
        assert.deepEqual(toldLines(await sim.lines()), [], 'nothing told before consent');
        assert.equal(await cookies(), '');

        // No: still nothing, the box closed unanswered included.
        let mark = await sim.press('withhold-consent');
        await sim.waitForLine(/^The box goes on holding back its cookies and reports$/, mark);
        await sim.frame().click('#tindlewick-host >>> .tindlewick-close');
        await sim.waitForLine(/^Box dismissed$/, mark);
        await sleep(QUIET_MS);
        assert.deepEqual(toldLines(await sim.lines()), []);
        assert.equal(await cookies(), '');

        // Yes: the held cookie and reports go out, in the order they happened.
        mark = await sim.press('give-consent');
        lines = (await sim.waitForLine(/^Cookies: tindlewick_shown \(this session\)$/, mark)).slice(mark);
        await sleep(QUIET_MS);
        lines = (await sim.lines()).slice(mark);
        assert.deepEqual(lines.slice(0, 2), ['Give consent: the visitor agrees',
          'The box stores and tells what it held back, and from now on as it happens']);
        assert.deepEqual(toldLines(lines), [told('shown').plausible, told('shown').matomo,
          told('closed').plausible, told('closed').matomo], lines.join('\n'));

        // A new visitor's page waits again; once given, what happens is told as it happens.
        mark = await sim.press('new-visitor');
        await sim.waitForLine(/^Waiting for the visitor's consent/, mark);
        await sim.waitForLine(/^Held until the visitor's consent/, mark);
        mark = await sim.press('give-consent');
        await sim.waitForLine(exactly(told('shown').matomo), mark);
        await subscribeInBox(sim);
        await sim.waitForLine(exactly(told('sent').matomo), mark);
        lines = (await sim.lines()).slice(mark);
        assert.deepEqual(toldLines(lines), [told('shown').plausible, told('shown').matomo,
          told('sent').plausible, told('sent').matomo], lines.join('\n'));
        await sim.waitForLine(/tindlewick_subscribed \(365 more days\)/, mark);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('modern, waiting for consent that the site\'s consent cookie gives: the log says the page gave it', async () => {
      const server = await serve({ style: 'modern', frequency: 'every-time', analytics: 'plausible', waitForConsent: true,
        consentCookie: 'fixture_consent=stats:yes' });
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Held until the visitor's consent/);
        // The site's banner, as it would after the visitor's yes on an earlier page.
        await sim.page.evaluate(() => { document.cookie = 'fixture_consent=ads:no%2Cstats:yes; Path=/'; });
        const mark = await sim.press('reload');
        await sim.waitForLine(exactly(told('shown').plausible), mark);
        await sleep(QUIET_MS);
        const lines = steps((await sim.lines()).slice(mark)).filter((line) => !line.startsWith('Cookies: '));
        assert.deepEqual(lines.slice(0, 6), ['Reload (same visitor)', "Waiting for the visitor's consent: nothing stored or told yet",
          'Box opened on entry', 'Shown as a dialog over the page: the window is at least 640 px wide',
          "The box has the visitor's consent from your page (its consent cookie or a script of its own)",
          told('shown').plausible], lines.join('\n'));
        assert.equal(countOf(lines, /^Held until/), 0, 'nothing held');
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('modern, the box in files of its own under the strict policy: the stand-ins and the consent work as inline', async () => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-sim-files-'));
      const settings = { ...BASE, style: 'modern', frequency: 'every-time', analytics: 'umami', waitForConsent: true,
        files: folder, filesPath: '/static/box/' };
      const page = generate(settings, 'page');
      const policy = generate(settings, 'policy').toString('utf8').trim();
      const server = await servePreview(page, 'modern', { folder, path: settings.filesPath, policy });
      servers.push(server);
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Held until the visitor's consent/);
        assert.deepEqual(toldLines(await sim.lines()), []);
        const mark = await sim.press('give-consent');
        await sim.waitForLine(exactly(told('shown').umami), mark);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
        fs.rmSync(folder, { recursive: true, force: true });
      }
    });

    // Calls of the page's own besides: a call that is no event shows as made, and each item pushed on its own line.
    test('a tool the page defines itself is left alone; the others are stood in for', async () => {
      const names = { ...NAMES, analytics: ['ga4', 'plausible', 'matomo', 'umami'] };
      const server = await servePreview(handWritten([namesElement(names),
        '<script>window.ownCalls = []; window.plausible = (...args) => window.ownCalls.push(args);</script>'], [
        '<script>addEventListener("load", () => {',
        '  plausible("Own event"); umami.track("Box event", { n: 1 });',
        '  gtag("config", "G-1", { send_page_view: false }); _paq.push(["trackPageView"], ["trackEvent", "A", "b"]);',
        '});</script>',
      ]), 'modern');
      servers.push(server);
      const sim = await openSimulator(browser, server.url);
      try {
        await sim.waitForLine(/^Told Matomo: event "b"/);
        await sleep(QUIET_MS);
        assert.deepEqual(toldLines(await sim.lines()), ['Told Umami: Box event (n 1)',
          'Told Google Analytics 4: gtag("config", "G-1", {"send_page_view":false})',
          'Told Matomo: _paq.push(["trackPageView"])', 'Told Matomo: event "b" in category "A"']);
        assert.deepEqual(await sim.frame().evaluate(() => window.ownCalls), [['Own event']]);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    test('the names come from the page: its cookie, its page count and the events it names', async () => {
      const names = { cookies: { shown: 'fixture_shown', subscribed: 'fixture_subscribed' },
        session: { views: 'fixture_views' }, triggers: ['entry'], events: ['tindlewick-open'], unsent: [],
        analytics: [], waitsForConsent: false };
      // A box of its own: it counts the page, writes its cookie and says it opened and closed, the close
      // under a name that the page does not give, which the simulator then does not hear.
      const server = await servePreview(handWritten([namesElement(names)], [
        '<script>sessionStorage.setItem("fixture_views", Number(sessionStorage.getItem("fixture_views")) + 1);</script>',
        '<script>addEventListener("load", () => {',
        '  document.cookie = "fixture_shown=1; Path=/";',
        '  document.dispatchEvent(new CustomEvent("tindlewick-open", { detail: { trigger: "entry" } }));',
        '  document.dispatchEvent(new CustomEvent("tindlewick-close", { detail: { subscribed: false } }));',
        '});</script>',
      ]), 'modern');
      servers.push(server);
      const sim = await openSimulator(browser, server.url);
      try {
        let lines = await sim.waitForLine(/^Cookies: fixture_shown \(this session\)$/);
        for (const line of ['Page 1 of the visit, as the tab\'s session storage counts it', 'Box opened on entry'])
          assert.ok(lines.includes(line), lines.join('\n'));
        const mark = await sim.press('next-session');
        lines = (await sim.waitForLine(/^Page 1 of the visit/, mark)).slice(mark);
        assert.equal(lines[1], 'Forgotten: fixture_shown');
        assert.equal(countOf(lines, /^Page 2/), 0, 'the count under the page\'s key started again');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        await sleep(QUIET_MS);
        assert.equal(countOf(await sim.lines(), /^Box dismissed$/), 0, 'the close the page does not name is not heard');
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
      }
    });

    // A modern page without its names, or with names the simulator has no words for, is a fault it shows in
    // its log and as an error of its page; the page is still shown.
    const faultCases = [
      { name: 'no names', head: [], fault: 'the page carries no #tindlewick-names' },
      { name: 'names that are not JSON', head: [namesElement('{"cookies": ')], fault: '#tindlewick-names is not JSON: ' },
      { name: 'no key for the page count', head: [namesElement({ ...NAMES, session: {} })],
        fault: '#tindlewick-names names no session.views' },
      { name: 'a cookie name that is no text', head: [namesElement({ ...NAMES, cookies: { ...NAMES.cookies, shown: 1 } })],
        fault: '#tindlewick-names has no "cookies" of names' },
      { name: 'nothing said of consent', head: [namesElement({ ...NAMES, waitsForConsent: 'yes' })],
        fault: '#tindlewick-names does not say whether the box waits for consent' },
      { name: 'names the simulator has no words for',
        head: [namesElement({ ...NAMES, triggers: [...NAMES.triggers, 'hover'], events: [...NAMES.events, 'tindlewick-pause'],
          unsent: [...NAMES.unsent, 'hidden'], analytics: ['plausible', 'pixel'] })],
        fault: "it has no words for the page's triggers: hover, events: tindlewick-pause, unsent: hidden, analytics: pixel" },
    ];
    for (const { name, head, fault } of faultCases) {
      test(`a modern page with ${name}: the simulator says it cannot follow the page`, async () => {
        const server = await servePreview(handWritten(head, ['<p>Your page</p>']), 'modern');
        servers.push(server);
        const sim = await openSimulator(browser, server.url);
        try {
          const lines = await sim.waitForLine(/^Page loaded$/);
          const said = lines.filter((line) => line.startsWith('The simulator cannot follow your page: '));
          assert.equal(said.length, 1, lines.join('\n'));
          assert.ok(said[0].startsWith(`The simulator cannot follow your page: ${fault}`), said[0]);
          assert.ok(sim.errors.some((error) => error.includes(`Tindlewick simulator: ${fault}`)), sim.errors.join('\n'));
        } finally {
          await sim.close();
        }
      });
    }

    test('a GET form into a hidden frame: the fields, the dropped query and the notes on what the box leaves out', async () => {
      const provider = await startProvider();
      const notes = [['gdpr[7]', 'unticked'], ['FORMAT', 'unchosen'], ['cv', 'unsendable'], ['odd name', 'new']];
      const page = handWritten([namesElement(NAMES)], [
        `<form method="get" action="${provider.origin}/signup?u=abc&amp;id=42" target="answer">`,
        '<input type="email" name="EMAIL" value="reader@example.com">',
        '<input type="hidden" name="lang" value="fr">',
        '<button type="submit" name="subscribe" value="Join">Join</button>',
        '</form>', '<iframe name="answer" title="answer" hidden></iframe>',
        '<ul id="tindlewick-preview-notes" hidden>',
        ...notes.map(([name, why]) => `<li data-name="${name}" data-why="${why}"></li>`),
        '</ul>',
      ]);
      const server = await servePreview(page, 'modern');
      servers.push(server);
      const sim = await openSimulator(browser, server.url);
      try {
        let mark = (await sim.waitForLine(/^Page loaded$/)).length;
        await sim.frame().click('button');
        let lines = (await sim.waitForLine(/^Not sent: "odd name"/, mark)).slice(mark);
        const fields = ['EMAIL = "reader@example.com"', 'lang = "fr"', 'subscribe = "Join"'];
        const afterFields = [
          'The address\'s own query "?u=abc&id=42" is not sent: a GET form replaces it',
          'Not sent: gdpr[7] — a box left unticked in your provider\'s form, which the box does not ask',
          'Not sent: FORMAT — nothing is chosen in your provider\'s form, and the box does not ask it',
          'Not sent: cv — a file, colour or range field, which the box cannot send',
          'Not sent: "odd name" — no reason given',
        ];
        assert.deepEqual(from(lines, 'Not sent to your provider').slice(0, 9), [
          `Not sent to your provider (held in the preview): GET ${provider.origin}/signup; ` +
            'the answer would show in a hidden frame of the page ("answer")',
          ...fields, ...afterFields,
        ]);

        // A script's form.submit() fires no submit event, and is held back all the same (no button: no "subscribe").
        mark = (await sim.lines()).length;
        await sim.frame().evaluate(() => document.forms[0].submit());
        lines = (await sim.waitForLine(/^Not sent: "odd name"/, mark)).slice(mark);
        assert.deepEqual(from(lines, 'Not sent to your provider').slice(0, 4), [
          `Not sent to your provider (held in the preview): GET ${provider.origin}/signup; ` +
            'the answer would show in a hidden frame of the page ("answer")',
          ...fields.slice(0, 2), afterFields[0],
        ]);
        await sleep(QUIET_MS);
        assert.deepEqual(provider.requests, [], 'nothing reached the provider');

        await sim.page.click('#send-for-real');
        mark = (await sim.lines()).length;
        await sim.frame().click('button');
        lines = from((await sim.waitForLine(/^Your provider answered into a hidden frame/, mark)).slice(mark),
          'Sent to your provider');
        assert.equal(lines[0], `Sent to your provider for real: GET ${provider.origin}/signup; ` +
          'the answer shows in a hidden frame of the page ("answer")');
        assert.deepEqual(lines.slice(1, 4), fields);
        assert.deepEqual(provider.requests, [{ method: 'GET', path: '/signup', search: '?EMAIL=reader%40example.com&lang=fr&subscribe=Join',
          contentType: null, pairs: [] }]);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
        await provider.close();
      }
    });
  });
}
