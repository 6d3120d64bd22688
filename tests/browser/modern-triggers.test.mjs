// The modern box's triggers and limits in each engine: when entry, exit intent
// and both open it, that a page view gets at most one box from them, the
// touch-screen exits, the cookies of each frequency and of a subscription,
// and the button that opens the box whatever the limits say.
//
// Waits that decide whether a timer has had its chance run on the page's own
// clock (untilAfterLoad), so a slow machine makes them longer, never wrong.
import assert from 'node:assert/strict';
import https from 'node:https';
import { after, before, describe, test } from 'node:test';
import { enginesToRun, launch, listenOnLoopback } from './lib/harness.mjs';
import { selfSignedCertificate } from './lib/provider-site.mjs';
import {
  boxState, cookieMap, hideAndReturn, leave, modern, openPage, opens, pageLog, scrollDownAndUp,
  sleep, startSite, untilAfterLoad, waitForEvents, withContext,
} from './lib/modern.mjs';

const FREQUENCIES = ['every-time', 'once-per-session', 'weekly'];
const TRIGGERS = ['entry', 'exit', 'both'];
const DELAYS = [0, 0.3];
const ARMED_MS = 1000; // exit intent listens from a second after load (or after a longer delay with "exit")
const DAY_S = 24 * 60 * 60;
const OPEN_TIMEOUT_MS = 30_000;

const BASE = { message: 'Join our list', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello' };

const armedAt = (trigger, delayMs) => (trigger === 'exit' ? Math.max(ARMED_MS, delayMs) : ARMED_MS);

async function closeWithEscape(page) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  await page.keyboard.press('Escape');
  await waitForEvents(page, 'close', closes + 1, 10_000);
}

/** Checks the cookie a trigger left, against the wall-clock time the box opened. */
function checkShownCookie(cookies, frequency, openedAtMs) {
  const c = cookies.tindlewick_shown;
  if (frequency === 'every-time') {
    assert.equal(c, undefined, 'Every time writes no tindlewick_shown cookie');
    return;
  }
  assert.ok(c, 'tindlewick_shown written when a trigger showed the box');
  assert.deepEqual({ value: c.value, path: c.path, secure: c.secure, sameSite: c.sameSite },
    { value: '1', path: '/', secure: false, sameSite: 'Lax' });
  if (frequency === 'once-per-session') {
    assert.equal(c.session, true, `a session cookie expected, got expires=${c.expires}`);
  } else {
    assert.equal(c.session, false, 'the weekly cookie carries an expiry');
    const expected = openedAtMs / 1000 + 7 * DAY_S;
    assert.ok(Math.abs(c.expires - expected) < 120,
      `weekly cookie expires ${new Date(c.expires * 1000).toISOString()}, expected about ` +
      `${new Date(expected * 1000).toISOString()}`);
  }
}

/** Tries the exits that must not open the box and returns the log: nothing may have opened. */
async function sidesAndBottomOpenNothing(page, engine) {
  for (const edge of ['left', 'bottom']) await leave(page, engine, edge);
  const log = await pageLog(page);
  assert.deepEqual(opens(log), [], 'leaving through a side or the bottom opened the box');
}

/**
 * Makes the page's trigger show the box and returns the open event.
 * For exit intent: leaving through the top before it is armed opens nothing
 * (checked when the page saw that exit early enough; a stalled machine gets a
 * fresh load, up to three), the sides and the bottom never open it, the top does.
 */
async function openByTrigger(t, p, engine, trigger, delayMs, { checkArming = true } = {}) {
  const page = p.page;
  if (trigger !== 'exit') {
    const log = await waitForEvents(page, 'open', 1, delayMs + OPEN_TIMEOUT_MS);
    const [open] = opens(log);
    assert.equal(open.detail.trigger, 'entry');
    assert.ok(open.at >= delayMs * 0.8, `opened ${open.at.toFixed(0)} ms after load, before the ${delayMs} ms delay`);
    return open;
  }
  const armed = armedAt(trigger, delayMs);
  for (let attempt = 0; checkArming && attempt < 3; attempt++) {
    if (attempt > 0) await page.reload({ waitUntil: 'load' });
    await leave(page, engine, 'top');
    const log = await pageLog(page);
    const early = log.exits.at(-1);
    if (early.at < armed - 50) {
      assert.deepEqual(opens(log), [], `leaving at ${early.at.toFixed(0)} ms, before exit intent is armed at ${armed} ms`);
      break;
    }
    t.diagnostic(`the early exit came ${early.at.toFixed(0)} ms after load (armed at ${armed} ms): loading again`);
    // It may have opened the box and noted so: start the visit afresh.
    await page.evaluate(() => { document.cookie = 'tindlewick_shown=; Max-Age=0; Path=/'; });
    if (attempt === 2) await page.reload({ waitUntil: 'load' });
  }
  await untilAfterLoad(page, armed + 100);
  await sidesAndBottomOpenNothing(page, engine);
  await leave(page, engine, 'top');
  const [open, ...more] = opens(await pageLog(page));
  assert.ok(open, 'leaving through the top after arming opens the box');
  assert.deepEqual(more, []);
  assert.equal(open.detail.trigger, 'exit');
  assert.ok(open.at >= armed, `opened by exit ${open.at.toFixed(0)} ms after load, armed only at ${armed} ms`);
  return open;
}

/** After the box has had every chance (timers run out, the pointer leaves through the top), nothing opened. */
async function staysShut(page, engine, trigger, delayMs, openedBefore = 0) {
  await untilAfterLoad(page, (trigger === 'entry' ? delayMs : Math.max(delayMs, armedAt(trigger, delayMs))) + 300);
  if (trigger !== 'entry') await leave(page, engine, 'top');
  const log = await pageLog(page);
  assert.equal(opens(log).length, openedBefore, `boxes opened: ${JSON.stringify(opens(log))}`);
  return log;
}

async function clickButton(page) {
  await page.click('main .tindlewick-button');
}

/** A self-signed certificate for 127.0.0.1, or null when openssl cannot make one (the test is skipped). */
function certificateOrNull() {
  try {
    return selfSignedCertificate();
  } catch {
    return null;
  }
}

for (const engine of enginesToRun()) {
  describe(`modern triggers in ${engine}`, { concurrency: false }, () => {
    let browser;
    let site;
    before(async () => {
      site = await startSite();
      browser = await launch(engine, { acceptInsecureCerts: true });
    });
    after(async () => {
      await browser?.close();
      await site?.close();
    });

    for (const frequency of FREQUENCIES) {
      for (const trigger of TRIGGERS) {
        for (const delay of DELAYS) {
          const delayMs = delay * 1000;
          test(`${trigger}, ${frequency}, delay ${delay}`, (t) => withContext(browser, async (ctx) => {
            const url = site.add(modern({ ...BASE, trigger, frequency, delay }));
            const p = await openPage(ctx, url);
            const page = p.page;
            await openByTrigger(t, p, engine, trigger, delayMs);
            const openedAt = Date.now();
            const state = await boxState(page);
            assert.deepEqual({ open: state.open, openDialogs: state.openDialogs, focus: state.focus, locked: state.locked },
              { open: true, openDialogs: 1, focus: '#tindlewick-email', locked: true });
            checkShownCookie(await cookieMap(page, frequency === 'every-time' ? [] : ['tindlewick_shown']),
              frequency, openedAt);

            // At most one box per page view from the triggers.
            await closeWithEscape(page);
            await staysShut(page, engine, trigger, delayMs, 1);

            await page.reload({ waitUntil: 'load' });
            if (frequency === 'every-time') {
              await openByTrigger(t, p, engine, trigger, delayMs, { checkArming: false });
              await closeWithEscape(page);
            } else {
              await staysShut(page, engine, trigger, delayMs);
              await clickButton(page); // the button does not ask the limits
              const log = await waitForEvents(page, 'open', 1, 10_000);
              assert.deepEqual(opens(log).map((e) => e.detail.trigger), ['button']);
              await closeWithEscape(page);
              await staysShut(page, engine, trigger, delayMs, 1);
            }
            assert.deepEqual(p.errors, [], 'script errors');

            if (frequency === 'once-per-session') {
              // A new session has no session cookie: the box comes back.
              await withContext(browser, async (ctx2) => {
                const p2 = await openPage(ctx2, url);
                await openByTrigger(t, p2, engine, trigger, delayMs, { checkArming: false });
              });
            }
          }));
        }
      }
    }

    test('both: exit intent before a longer delay opens the box, and the entry timer adds none', (t) => withContext(browser, async (ctx) => {
      const delayMs = 3000;
      const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'both', delay: 3 })));
      await untilAfterLoad(p.page, ARMED_MS + 100);
      await sidesAndBottomOpenNothing(p.page, engine);
      await leave(p.page, engine, 'top');
      const log = await pageLog(p.page);
      const exit = log.exits.at(-1);
      if (exit.at < delayMs - 100) {
        assert.deepEqual(opens(log).map((e) => e.detail.trigger), ['exit']);
      } else {
        t.diagnostic(`the exit came ${exit.at.toFixed(0)} ms after load, too late to come first`);
      }
      await closeWithEscape(p.page);
      await staysShut(p.page, engine, 'both', delayMs, 1);
    }));

    test('exit with a delay longer than a second is armed after the delay', (t) => withContext(browser, async (ctx) => {
      const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'exit', delay: 2.5 })));
      await untilAfterLoad(p.page, ARMED_MS + 100);
      await leave(p.page, engine, 'top');
      const log = await pageLog(p.page);
      if (log.exits.at(-1).at < 2400) assert.deepEqual(opens(log), [], 'exit intent armed before the delay');
      else t.diagnostic(`the exit came ${log.exits.at(-1).at.toFixed(0)} ms after load, too late to test`);
      await p.page.reload({ waitUntil: 'load' });
      await openByTrigger(t, p, engine, 'exit', 2500, { checkArming: false });
    }));

    // Where the pointer leaves and how near the top that must be
    // (--exit-sensitivity): per sensitivity, one page view, exits in order;
    // only the last one may open the box.
    const SENSITIVITY = [
      { sensitivity: 20, exits: [['left', 60], ['left', 10]], opens: true },
      { sensitivity: 100, exits: [['left', 140], ['bottom', null], ['left', 60]], opens: true },
      { sensitivity: 0, exits: [['left', 10], ['top', null]], opens: true },
    ];
    for (const c of SENSITIVITY) {
      test(`exit sensitivity ${c.sensitivity}: ${c.exits.map(([e, at]) => `${e}${at === null ? '' : ` at ${at}`}`).join(', ')}`,
        () => withContext(browser, async (ctx) => {
          const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'exit', exitSensitivity: c.sensitivity })));
          await untilAfterLoad(p.page, ARMED_MS + 100);
          for (const [i, [edge, at]] of c.exits.entries()) {
            await leave(p.page, engine, edge, at);
            const last = i === c.exits.length - 1;
            assert.deepEqual(opens(await pageLog(p.page)).map((e) => e.detail.trigger), last && c.opens ? ['exit'] : [],
              `leaving through the ${edge} at ${at ?? 'the middle'}`);
          }
        }));
    }

    // Touch screens: a quick scroll back up of a quarter of the viewport, or
    // coming back to the tab. "tap" is a real touch (the page then knows it is
    // on a touch screen); "coarse" a touch screen the page is told of by
    // (pointer: coarse), which only Chromium's driver can emulate. Per row,
    // one page view; the moves in order, only the last may open the box.
    const TOUCH = [
      { touch: 'tap', moves: ['small-up', 'slow-up', 'quick-up'], opens: 'scroll-up' },
      { touch: 'tap', moves: ['tab-return'], opens: 'tab-return' },
      { touch: 'coarse', moves: ['small-up', 'quick-up'], opens: 'scroll-up' },
      { touch: 'coarse', moves: ['tab-return'], opens: 'tab-return' },
      { touch: 'none', moves: ['quick-up', 'tab-return'], opens: null },
    ];
    const MOVE_NAMES = {
      'small-up': 'a quick scroll up of a fifth of the viewport',
      'slow-up': 'a scroll up after a pause of a second',
      'quick-up': 'a quick scroll up of half the viewport',
      'tab-return': 'coming back to the tab',
    };
    for (const c of TOUCH) {
      const run = engine === 'chromium' || c.touch !== 'coarse';
      test(`touch (${c.touch}): ${c.moves.map((m) => MOVE_NAMES[m]).join(', ')}`,
        { skip: run ? false : 'Firefox\'s driver cannot emulate (pointer: coarse)' },
        (t) => withContext(browser, async (ctx) => {
          const viewport = { width: 400, height: 600, hasTouch: c.touch === 'coarse', isMobile: false };
          const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'exit' })), { viewport });
          const page = p.page;
          assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), c.touch === 'coarse');
          await untilAfterLoad(page, ARMED_MS + 100);
          if (c.touch === 'tap') await page.touchscreen.tap(20, 20);
          const vh = await page.evaluate(() => innerHeight);
          for (const [i, move] of c.moves.entries()) {
            assert.deepEqual(opens(await pageLog(page)), [], `opened before ${MOVE_NAMES[move]}`);
            if (move === 'tab-return') {
              await hideAndReturn(ctx, page);
            } else {
              const down = Math.round(vh * 0.5);
              const up = move === 'small-up' ? down - Math.round(vh * 0.2) : 0;
              for (let attempt = 0; attempt < 3; attempt++) {
                const moved = await scrollDownAndUp(page, down, up, move === 'slow-up' ? 1000 : 0);
                assert.equal(moved.at, up, 'the page scrolled back');
                // A quick scroll must be quick by the page's clock; on a stalled machine, try again.
                if (move === 'slow-up' || moved.gap < 400 || opens(await pageLog(page)).length) break;
                t.diagnostic(`scrolling back took ${moved.gap.toFixed(0)} ms: trying again`);
              }
            }
            await sleep(100);
            const last = i === c.moves.length - 1;
            assert.deepEqual(opens(await pageLog(page)).map((e) => e.detail.trigger), last && c.opens ? [c.opens] : [],
              `after ${MOVE_NAMES[move]}`);
          }
          // A touch screen 400 px wide has the phone's bottom bar, which a trigger opens with the focus left
          // on the page.
          if (c.opens) {
            assert.equal(opens(await pageLog(page))[0].detail.layout, 'bar-bottom');
            assert.equal((await boxState(page)).focus, 'body');
          }
          assert.deepEqual(p.errors, []);
        }));
    }

    test('a subscription stops every trigger, for every frequency, site-wide; the button still opens', async () => {
      for (const frequency of FREQUENCIES) await withContext(browser, async (ctx) => {
        const { action } = site.provider();
        // The answer in a frame of the page, so that the visitor's own tab stays in front for what follows.
        const provider = { action, submit: 'hidden-frame' };
        const page1 = site.put(`/${frequency}/a/index.htm`, modern({ ...BASE, trigger: 'both', frequency, ...provider }));
        const page2 = site.put(`/${frequency}/b/c/other.htm`, modern({ ...BASE, trigger: 'both', frequency, ...provider }));
        const p = await openPage(ctx, page1);
        const page = p.page;
        await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS);
        await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
        await page.click('#tindlewick-host >>> .tindlewick-submit');
        await waitForEvents(page, 'subscribe', 1, 10_000);
        const c = (await cookieMap(page, ['tindlewick_subscribed'])).tindlewick_subscribed;
        assert.ok(c, 'tindlewick_subscribed written');
        assert.deepEqual({ value: c.value, path: c.path, sameSite: c.sameSite, session: c.session },
          { value: '1', path: '/', sameSite: 'Lax', session: false });
        assert.ok(Math.abs(c.expires - (Date.now() / 1000 + 365 * DAY_S)) < 120,
          `tindlewick_subscribed expires ${new Date(c.expires * 1000).toISOString()}, expected in 365 days`);
        for (const url of [page1, page2]) {
          await page.goto(url, { waitUntil: 'load' });
          await staysShut(page, engine, 'both', 0);
        }
        await clickButton(page);
        const log = await waitForEvents(page, 'open', 1, 10_000);
        assert.deepEqual(opens(log).map((e) => e.detail.trigger), ['button']);
        assert.deepEqual(p.errors, []);
      });
    });

    test('a page in another folder of the site honours the shown cookie', () => withContext(browser, async (ctx) => {
      const body = modern({ ...BASE, trigger: 'entry', frequency: 'weekly' });
      const first = await openPage(ctx, site.put('/shop/a/index.htm', body));
      await waitForEvents(first.page, 'open', 1, OPEN_TIMEOUT_MS);
      const second = await openPage(ctx, site.put('/blog/2025/post.htm', body));
      await staysShut(second.page, engine, 'entry', 0);
      assert.deepEqual([...first.errors, ...second.errors], []);
    }));

    test('on https the cookies are Secure', async (t) => {
      const tls = certificateOrNull();
      if (!tls) {
        t.skip('openssl is not available to make a certificate');
        return;
      }
      let body = null;
      const server = https.createServer(tls, (req, res) => {
        req.resume();
        req.on('end', () => {
          res.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' });
          res.end(req.method === 'GET' ? body : '<!DOCTYPE html><title>Subscribed</title>');
        });
      });
      const origin = await listenOnLoopback(server, 'https');
      body = modern({ ...BASE, trigger: 'entry', frequency: 'weekly', action: `${origin}/subscribe`, submit: 'hidden-frame' });
      try {
        await withContext(browser, async (ctx) => {
          const p = await openPage(ctx, `${origin}/x/index.htm`);
          await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
          await p.page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
          await p.page.click('#tindlewick-host >>> .tindlewick-submit');
          await waitForEvents(p.page, 'subscribe', 1, 10_000);
          const cookies = await cookieMap(p.page, ['tindlewick_shown', 'tindlewick_subscribed']);
          assert.deepEqual(
            ['tindlewick_shown', 'tindlewick_subscribed'].map((n) => [n, cookies[n]?.secure, cookies[n]?.path]),
            [['tindlewick_shown', true, '/'], ['tindlewick_subscribed', true, '/']]);
          assert.deepEqual(p.errors, []);
        });
      } finally {
        server.closeAllConnections();
        await new Promise((resolve) => server.close(resolve));
      }
    });
  });
}
