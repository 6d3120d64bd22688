// The preview as Preview Box serves it: the program's own loopback server
// (the test-only serve_preview) and its simulator page, driven as a user
// would, in each engine. The frequency limits show through the visitor
// buttons, the modern triggers through "Leave the page" and "Scroll back up",
// and the log says what happened.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { enginesToRun, generate, launch, listenOnLoopback, servePreview, sleep } from './lib/harness.mjs';

const BASE = {
  message: 'Join our list?',
  email: 'news@example.com',
  subject: 'Subscribe Me',
  buttonText: 'Join',
};
// How long to watch for a box that must not come.
const QUIET_MS = 700;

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

async function modernBoxOpen(sim) {
  return sim.frame().$eval('#tindlewick-box', (box) => box.open);
}

for (const engine of enginesToRun()) {
  describe(`preview simulator in ${engine}`, { concurrency: false }, () => {
    let browser;
    const servers = [];
    const serve = async (settings) => {
      const server = await servePreview(generate({ ...BASE, ...settings }, 'page'), settings.style ?? 'classic');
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
        assert.equal(await modernBoxOpen(sim), true);
        await sim.frame().click('.tindlewick-close');
        await sim.waitForLine(/^Box dismissed$/);
        await sim.waitForLine(/^Cookies: tindlewick_shown \(this session\)$/);

        // Same session: neither the reload nor leaving through the top opens it again.
        let mark = await sim.press('reload');
        await sim.waitForLine(/^Page loaded$/, mark);
        mark = await sim.press('leave');
        await sim.waitForLine(/^No box opened$/, mark);

        mark = await sim.press('next-session');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        const frame = sim.frame();
        await frame.type('#tindlewick-email', 'reader@example.com');
        await frame.click('.tindlewick-submit');
        const lines = (await sim.waitForLine(/mail program would open/, mark)).slice(mark);
        assert.ok(lines.indexOf('Subscribed') >= 0 && lines.indexOf('Subscribed') < lines.findIndex((l) =>
          l.startsWith(`The visitor's mail program would open, addressed to ${BASE.email}`)), lines.join('\n'));
        await sim.waitForLine(/tindlewick_subscribed \(365 more days\)/, mark);

        // A subscriber sees it no more, even in a new session; someone new does.
        mark = await sim.press('next-session');
        await sim.waitForLine(/^Page loaded$/, mark);
        await sleep(QUIET_MS);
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
        assert.equal(await modernBoxOpen(sim), true);
        await sim.frame().click('.tindlewick-close');
        await sim.waitForLine(/^Cookies: tindlewick_shown \(7 more days\)$/, mark);

        mark = await sim.press('next-session');
        await sim.waitForLine(/^Page loaded$/, mark);
        mark = await sim.press('scroll-up');
        await sim.waitForLine(/^No box opened$/, mark);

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

    test('a new page from the program is taken up; a provider form really posts', async () => {
      const posts = [];
      const provider = http.createServer((req, res) => {
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => {
          posts.push({ url: req.url, body: Buffer.concat(chunks).toString() });
          res.writeHead(200, { 'Content-Type': 'text/html' }).end('<p>Thanks</p>');
        });
      });
      const action = `${await listenOnLoopback(provider)}/subscribe`;
      const server = await serve({ frequency: 'every-time' });
      const sim = await openSimulator(browser, server.url);
      try {
        await (await expectBox(sim, 'for the first page')).dismiss();
        await sim.waitForLine(/^Page loaded$/);
        const mark = (await sim.lines()).length;
        await server.replace(generate({ ...BASE, style: 'modern', action }, 'page'), 'modern');
        await sim.waitForLine(/^Box opened on entry$/, mark);
        assert.ok((await sim.lines()).slice(mark).includes(
          'New settings from Tindlewick: a new visitor opens the page'));
        assert.equal(await sim.page.$eval('#leave', (b) => b.hidden), false, 'modern buttons shown');
        const frame = sim.frame();
        await frame.type('#tindlewick-email', 'reader@example.com');
        await frame.click('.tindlewick-submit');
        await sim.waitForLine(new RegExp(`^The form went to ${action}: your real list`), mark);
        for (let i = 0; i < 100 && posts.length === 0; i++) await sleep(50);
        assert.deepEqual(posts, [{ url: '/subscribe', body: 'email=reader%40example.com' }]);
        assert.deepEqual(sim.errors, []);
      } finally {
        await sim.close();
        await new Promise((resolve) => provider.close(resolve));
      }
    });
  });
}
