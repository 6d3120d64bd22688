// What the modern box remembers, in each engine: a pause after it was shown that takes the frequency's
// place, the pause after a sign-up, and the "Don't show this again" button, which counts as one (in the
// box's language, by keyboard and mouse, axe-core's WCAG checks); nothing is stored before the box was
// shown; the button, links and the page's own script open it whatever the memory says.
//
// Waits that decide whether a trigger has had its chance run on the page's own clock (untilAfterLoad).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { enginesToRun } from './lib/harness.mjs';
import {
  boxState, browserAndSite, cookieMap, openPage, opens, pageLog, scrollToShare, sleep, stored,
  untilAfterLoad, waitForEvents, withContext,
} from './lib/modern.mjs';

const require = createRequire(import.meta.url);
const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

const BASE = { message: 'Join our list', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello' };
const DAY_S = 24 * 60 * 60;
const OPEN_TIMEOUT_MS = 15_000;
const TALL = '<div style="height: 4000px"></div>';
const LINK = '<p><a id="to-subscribe" href="#subscribe">Join us</a></p>';

const triggersOf = (log) => opens(log).map((e) => e.detail.trigger);

async function closeWithEscape(page) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  await page.keyboard.press('Escape');
  await waitForEvents(page, 'close', closes + 1, 10_000);
}

/** Checks a cookie the box wrote at about `writtenAtMs` (wall clock) to last `days`; 0 is the session. */
function checkLifetime(cookie, name, days, writtenAtMs) {
  assert.ok(cookie, `${name} written`);
  assert.deepEqual({ value: cookie.value, path: cookie.path, sameSite: cookie.sameSite },
    { value: '1', path: '/', sameSite: 'Lax' }, name);
  if (days === 0) {
    assert.equal(cookie.session, true, `${name}: a session cookie expected, got expires=${cookie.expires}`);
    return;
  }
  assert.equal(cookie.session, false, `${name} carries an expiry`);
  const expected = writtenAtMs / 1000 + days * DAY_S;
  assert.ok(Math.abs(cookie.expires - expected) < 120,
    `${name} expires ${new Date(cookie.expires * 1000).toISOString()}, expected in ${days} days, about ` +
    `${new Date(expected * 1000).toISOString()}`);
}

/** After the entry trigger has had its chance on a fresh load, no box opened. */
async function reloadStaysShut(page) {
  await page.reload({ waitUntil: 'load' });
  await untilAfterLoad(page, 500);
  assert.deepEqual(triggersOf(await pageLog(page)), [], 'a trigger opened the box again');
}

/** The box's "Don't show this again" button as the visitor has it, or null. */
const neverButton = (page) => page.evaluate(() => {
  const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
  const never = box.querySelector('.tindlewick-never');
  if (!never) return null;
  const [b, n, submit] = [box, never, box.querySelector('.tindlewick-submit')].map((el) => el.getBoundingClientRect());
  return {
    caption: never.textContent, type: never.type, inForm: never.form === box.querySelector('form'),
    shown: n.height > 0 && n.left >= b.left && n.right <= b.right && n.bottom <= b.bottom,
    belowSubmit: n.top >= submit.bottom,
  };
});

async function axeViolations(page) {
  await page.evaluate(AXE_SOURCE);
  return page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } })
    .then((r) => ({
      violations: r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
      passes: r.passes.length,
    })), WCAG_TAGS);
}

for (const engine of enginesToRun()) {
  describe(`modern box memory in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine, BASE);
    const { pageWith } = suite;

    // The pause takes the frequency's place: it remembers a showing every time would not, and lasts
    // neither the week nor the session those give.
    for (const { frequency, pause } of [
      { frequency: 'every-time', pause: 3 },
      { frequency: 'weekly', pause: 0 },
      { frequency: 'once-per-session', pause: 400 },
    ]) {
      test(`pause after closing of ${pause} days with frequency ${frequency}`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ trigger: 'entry', frequency, pauseAfterClose: pause }));
        const page = p.page;
        assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS)), ['entry']);
        const openedAt = Date.now();
        checkLifetime((await cookieMap(page, ['tindlewick_shown'])).tindlewick_shown, 'tindlewick_shown', pause, openedAt);
        await closeWithEscape(page);
        await reloadStaysShut(page);
        await page.click('main .tindlewick-button');
        assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, 10_000)), ['button']);
        assert.deepEqual(p.errors, []);
      }));
    }

    for (const { name, settings, days, shownDays } of [
      { name: '30 days, beside a pause after closing of 3', settings: { pauseAfterSubscribe: 30, pauseAfterClose: 3, dontShowAgain: true }, days: 30, shownDays: 3 },
      { name: 'the session, with frequency every-time', settings: { pauseAfterSubscribe: 0 }, days: 0 },
    ]) {
      test(`pause after subscribing: ${name}`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ trigger: 'entry', frequency: 'every-time', ...settings }));
        const page = p.page;
        await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS);
        const openedAt = Date.now();
        // By mail: the page's watcher keeps the mail program shut, the box takes the sign-up as ever.
        await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
        await page.keyboard.press('Enter');
        await waitForEvents(page, 'subscribe', 1, 10_000);
        const cookies = await cookieMap(page, ['tindlewick_subscribed', ...(shownDays === undefined ? [] : ['tindlewick_shown'])]);
        checkLifetime(cookies.tindlewick_subscribed, 'tindlewick_subscribed', days, Date.now());
        if (shownDays === undefined) assert.equal(cookies.tindlewick_shown, undefined, 'every time remembers no showing');
        else checkLifetime(cookies.tindlewick_shown, 'tindlewick_shown', shownDays, openedAt);
        if (settings.dontShowAgain) assert.equal((await neverButton(page)).shown, false, 'the button outlived the sign-up');
        await closeWithEscape(page);
        await reloadStaysShut(page);
        assert.deepEqual(p.errors, []);
      }));
    }

    for (const { name, settings, caption, press } of [
      { name: 'in German, from the keyboard', settings: { lang: 'de' }, caption: 'Nicht mehr anzeigen', press: 'keyboard' },
      { name: 'in its own words, with the mouse', settings: { dontShowAgainText: 'Not now & <never>' }, caption: 'Not now & <never>', press: 'mouse' },
    ]) {
      test(`"Don't show this again" ${name}: closed for the subscribe pause; the button, link and script still open it`,
        () => withContext(suite.browser, async (ctx) => {
          const url = pageWith({
            trigger: 'entry', frequency: 'every-time', openLink: 'subscribe', dontShowAgain: true, pauseAfterSubscribe: 30,
            ...settings,
          }, LINK);
          const p = await openPage(ctx, url);
          const page = p.page;
          await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS);
          assert.deepEqual(await neverButton(page), { caption, type: 'button', inForm: true, shown: true, belowSubmit: true });
          if (press === 'keyboard') {
            await (await page.$('#tindlewick-host >>> .tindlewick-submit')).focus();
            await page.keyboard.press('Tab');
            assert.equal((await boxState(page)).focus, '.tindlewick-never', 'Tab from the submit button');
            await page.keyboard.press('Enter');
          } else {
            await page.click('#tindlewick-host >>> .tindlewick-never');
          }
          const log = await waitForEvents(page, 'close', 1, 10_000);
          const clickedAt = Date.now();
          assert.deepEqual(log.events.filter((e) => e.type !== 'open').map((e) => [e.type, e.target, e.detail]),
            [['never', 'tindlewick-host', null], ['close', 'tindlewick-host', { subscribed: false }]]);
          const state = await boxState(page);
          assert.deepEqual({ open: state.open, locked: state.locked }, { open: false, locked: false });
          const cookies = await cookieMap(page, ['tindlewick_subscribed']);
          checkLifetime(cookies.tindlewick_subscribed, 'tindlewick_subscribed', 30, clickedAt);
          assert.equal(cookies.tindlewick_shown, undefined);

          await reloadStaysShut(page);
          await page.click('#to-subscribe');
          assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, 10_000)), ['link']);
          await closeWithEscape(page);
          await page.click('main .tindlewick-button');
          assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 2, 10_000)), ['link', 'button']);
          assert.equal((await neverButton(page)).shown, true, "the box opened again without its \"Don't show this again\" button");
          await closeWithEscape(page);
          await page.evaluate(() => window.tindlewick.open());
          assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 3, 10_000)), ['link', 'button', 'api']);
          assert.deepEqual(p.errors, []);
        }));
    }

    test('nothing stored before the box was shown, with every memory option chosen', () => withContext(suite.browser, async (ctx) => {
      const settings = { trigger: 'none', scroll: 50, pauseAfterClose: 3, pauseAfterSubscribe: 30, dontShowAgain: true };
      const p = await openPage(ctx, pageWith(settings, TALL));
      const page = p.page;
      await untilAfterLoad(page, 500);
      await scrollToShare(page, 0.4);
      assert.deepEqual(triggersOf(await pageLog(page)), []);
      assert.deepEqual(await stored(page), { cookies: [], session: [], local: [], cookie: '' });
      await scrollToShare(page, 0.6);
      assert.deepEqual(triggersOf(await waitForEvents(page, 'open', 1, OPEN_TIMEOUT_MS)), ['scroll']);
      const openedAt = Date.now();
      const cookies = await cookieMap(page, ['tindlewick_shown']);
      checkLifetime(cookies.tindlewick_shown, 'tindlewick_shown', 3, openedAt);
      assert.equal(cookies.tindlewick_subscribed, undefined, 'subscribed before a sign-up');
      assert.deepEqual(p.errors, []);
    }));

    for (const [name, settings] of [
      ['in German', { lang: 'de' }],
      ['a dark box', { boxColor: '#1e1e2e', boxTextColor: '#f0f0f0' }],
    ]) {
      test(`axe-core finds no WCAG 2.2 A/AA violations with the box and its \"Don't show this again\" button open: ${name}`, (t) => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ trigger: 'exit', dontShowAgain: true, ...settings }));
        await p.page.click('main .tindlewick-button');
        await waitForEvents(p.page, 'open', 1, 10_000);
        await sleep(300); // the entrance animation: colours are checked as they end up
        const result = await axeViolations(p.page);
        t.diagnostic(`axe: ${result.passes} rules passed`);
        assert.deepEqual(result.violations, []);
        assert.ok(result.passes > 10, 'axe ran its rules');
      }));
    }
  });
}
