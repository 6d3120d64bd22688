// The modern box's triggers besides entry and exit in each engine: scroll depth, time with the tab
// visible, the N-th page view of a session, links to a fragment, and the window widths the triggers open
// it at. Each alone, one combination (the first wins, once a page view), and nothing stored before the
// box was shown but the session's page count.
//
// Waits that decide whether a timer has had its chance run on the page's own clock (untilAfterLoad).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { enginesToRun } from './lib/harness.mjs';
import {
  boxState, browserAndSite, cookieMap, openPage, opens, pageLog, scrollToShare, sleep, stored,
  untilAfterLoad, waitForEvents, withContext,
} from './lib/modern.mjs';

const BASE = { message: 'Join our list', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello' };
const OPEN_TIMEOUT_MS = 15_000;
const TALL = '<div style="height: 4000px"></div>';
const LINKS = '<p><a id="to-subscribe" href="#subscribe">Join us</a> <a id="elsewhere" href="#elsewhere">More</a></p>';
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 375, height: 667 };

const triggersOf = (log) => opens(log).map((e) => e.detail.trigger);

async function closeWithEscape(page) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  await page.keyboard.press('Escape');
  await waitForEvents(page, 'close', closes + 1, 10_000);
}

for (const engine of enginesToRun()) {
  describe(`modern triggers besides entry and exit in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine, BASE);
    const { pageWith } = suite;

    test('scroll depth: nothing short of the share, the box once the visitor has read it', () =>
      withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ trigger: 'none', scroll: 50 }, TALL), { viewport: DESKTOP });
        await untilAfterLoad(p.page, 300);
        await scrollToShare(p.page, 0.45);
        assert.deepEqual(triggersOf(await pageLog(p.page)), [], 'opened before half the page was read');
        await scrollToShare(p.page, 0.52);
        assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['scroll']);
        // Once a page view: reading on after closing it opens nothing more.
        await closeWithEscape(p.page);
        await scrollToShare(p.page, 0.9);
        assert.deepEqual(triggersOf(await pageLog(p.page)), ['scroll']);
        assert.deepEqual(p.errors, []);
      }));

    test('time on the page is counted only while its tab is visible', () =>
      withContext(suite.browser, async (ctx) => {
        const visibleMs = 2000;
        const p = await openPage(ctx, pageWith({ trigger: 'none', time: visibleMs / 1000 }), { viewport: DESKTOP });
        const page = p.page;
        await page.evaluate(() => {
          window.__shown = [];
          document.addEventListener('visibilitychange', () =>
            window.__shown.push({ state: document.visibilityState, at: performance.now() - window.__tw.loadAt }));
        });
        await untilAfterLoad(page, 300);
        // Hidden behind another tab for longer than the whole time asked: a clock that ran on would open
        // the box meanwhile.
        const other = await ctx.newPage();
        await other.bringToFront();
        while (!(await page.evaluate(() => document.hidden))) await sleep(50);
        await sleep(visibleMs + 500);
        await page.bringToFront();
        while (await page.evaluate(() => document.hidden)) await sleep(50);
        await other.close();
        const log = await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS);
        const [hidden, shown] = await page.evaluate(() => window.__shown);
        assert.deepEqual([hidden.state, shown.state], ['hidden', 'visible']);
        const [open] = opens(log);
        assert.equal(open.detail.trigger, 'time');
        assert.ok(open.at > shown.at, `opened ${open.at.toFixed(0)} ms after load, while hidden until ${shown.at.toFixed(0)}`);
        const visibleFor = open.at - (shown.at - hidden.at);
        assert.ok(visibleFor >= visibleMs - 50 && visibleFor < visibleMs + 2000,
          `opened after ${visibleFor.toFixed(0)} ms with the tab visible; ${visibleMs} ms asked`);
        assert.deepEqual(p.errors, []);
      }));

    test('page views: counted across the pages of the site in one session, afresh in a new one', () =>
      withContext(suite.browser, async (ctx) => {
        const settings = { trigger: 'none', pageViews: 2 };
        const first = pageWith(settings);
        const second = pageWith(settings);
        const p = await openPage(ctx, first);
        await untilAfterLoad(p.page, 300);
        assert.deepEqual(triggersOf(await pageLog(p.page)), [], 'opened on the first page view');
        await p.page.goto(second, { waitUntil: 'load' });
        assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['page-views']);
        // From the N-th on, as the frequency lets it (every time here).
        await p.page.goto(first, { waitUntil: 'load' });
        assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['page-views']);
        assert.deepEqual(p.errors, []);
        await withContext(suite.browser, async (ctx2) => {
          const p2 = await openPage(ctx2, second);
          await untilAfterLoad(p2.page, 300);
          assert.deepEqual(triggersOf(await pageLog(p2.page)), [], 'a new session counted on');
          assert.equal(await p2.page.evaluate(() => sessionStorage.getItem('tindlewick_views')), '1');
        });
      }));

    for (const { name, settings, opensOn } of [
      { name: 'from 768 px', settings: { minWidth: 768 }, opensOn: 'desktop' },
      { name: 'up to 767 px', settings: { maxWidth: 767 }, opensOn: 'phone' },
    ]) {
      test(`widths ${name}: the triggers open the box only there, the button anywhere`, () =>
        withContext(suite.browser, async (ctx) => {
          const url = pageWith({ trigger: 'entry', ...settings });
          for (const [viewport, size] of [['desktop', DESKTOP], ['phone', PHONE]]) {
            const p = await openPage(ctx, url, { viewport: size });
            if (viewport === opensOn) {
              assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['entry']);
              continue;
            }
            await untilAfterLoad(p.page, 500);
            assert.deepEqual(triggersOf(await pageLog(p.page)), [], `opened at ${size.width} px`);
            await p.page.click('main .tindlewick-button');
            assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['button']);
            assert.deepEqual(p.errors, []);
          }
        }));
    }

    test('a link to the fragment opens the box without jumping, after it was closed and whatever the memory', () =>
      withContext(suite.browser, async (ctx) => {
        const url = pageWith({ trigger: 'entry', frequency: 'once-per-session', openLink: 'subscribe' },
          `${LINKS}${TALL}<h2 id="subscribe">Subscribe</h2>`);
        const p = await openPage(ctx, url, { viewport: DESKTOP });
        const page = p.page;
        assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS)), ['entry']);
        await closeWithEscape(page);
        // In view before the click, so that any scrolling after it is the link's jump to the fragment.
        const at = await page.$eval('#to-subscribe', (link) => {
          link.scrollIntoView({ block: 'center', behavior: 'instant' });
          return scrollY;
        });
        await page.click('#to-subscribe');
        assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 2, OPEN_TIMEOUT_MS)), ['entry', 'link']);
        assert.deepEqual(await page.evaluate(() => [location.hash, scrollY]), ['', at], 'the link jumped');
        assert.equal((await boxState(page)).focus, '#tindlewick-email');
        await closeWithEscape(page);

        // The session's memory keeps the triggers shut; the link still opens the box, from the keyboard too.
        await page.reload({ waitUntil: 'load' });
        await untilAfterLoad(page, 300);
        assert.deepEqual(triggersOf(await pageLog(page)), [], 'the memory let a trigger open it again');
        await page.click('#elsewhere');
        assert.deepEqual(triggersOf(await pageLog(page)), [], 'a link to another fragment opened it');
        await page.focus('#to-subscribe');
        await page.keyboard.press('Enter');
        assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS)), ['link']);
        assert.equal(await page.evaluate(() => location.hash), '#elsewhere');
        assert.deepEqual(p.errors, []);
      }));

    test('combined: the first trigger to fire opens the box, and the others add none that page view', () =>
      withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ trigger: 'none', scroll: 50, time: 1 }, TALL), { viewport: DESKTOP });
        await scrollToShare(p.page, 0.6);
        const [first] = opens(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS));
        // On a stalled machine the second may have come before the scroll: either opens, never both.
        assert.ok(['scroll', 'time'].includes(first.detail.trigger), first.detail.trigger);
        await closeWithEscape(p.page);
        await untilAfterLoad(p.page, 1800);
        await scrollToShare(p.page, 0.95);
        assert.deepEqual(triggersOf(await pageLog(p.page)), [first.detail.trigger]);
        assert.deepEqual(p.errors, []);
      }));

    for (const pageViews of [undefined, 3]) {
      test(`nothing stored before the box was shown${pageViews ? ' but the page count' : ''}`, () =>
        withContext(suite.browser, async (ctx) => {
          const settings = { trigger: 'none', frequency: 'weekly', scroll: 90, time: 60, pageViews, openLink: 'subscribe', minWidth: 100 };
          const p = await openPage(ctx, pageWith(settings, TALL), { viewport: DESKTOP });
          await untilAfterLoad(p.page, 500);
          assert.deepEqual(triggersOf(await pageLog(p.page)), []);
          assert.deepEqual(await stored(p.page),
            { cookies: [], session: pageViews ? ['tindlewick_views'] : [], local: [], cookie: '' });
          await scrollToShare(p.page, 1);
          assert.deepEqual(triggersOf(await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS)), ['scroll']);
          assert.ok((await cookieMap(p.page, ['tindlewick_shown'])).tindlewick_shown, 'the weekly memory, once shown');
          assert.deepEqual(p.errors, []);
        }));
    }
  });
}
