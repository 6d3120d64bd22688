// The site's analytics hear the box, in each engine: stand-ins for each tool's global record what the box
// tells them. One "shown" a showing and one "sent" a sent form, in each tool's names; nothing, and no
// error, where a tool is absent or throws; auto telling what is there; and with --wait-for-consent nothing
// stored or told before the visitor's yes, everything after, also for a box in two files under a strict
// Content-Security-Policy.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { enginesToRun, servePreview } from './lib/harness.mjs';
import {
  browserAndSite, cookieMap, openPage, pageLog, runCli, sleep, untilAfterLoad, waitForEvents, withContext,
} from './lib/modern.mjs';

const BASE = { message: 'Join our list', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello' };
const OPEN_TIMEOUT_MS = 15_000;
const TOOLS = ['ga4', 'gtm', 'plausible', 'matomo', 'fathom', 'umami'];

/**
 * Puts a recording stand-in for each of `tools` on the page before its scripts run, as each tool's own
 * snippet defines its global; `throwing` ones throw on every call. Calls land in window.__calls as
 * [tool, arguments].
 */
async function installTools(page, tools, throwing = []) {
  await page.evaluateOnNewDocument((tools, throwing) => {
    window.__calls = [];
    const record = (tool) => (...args) => {
      if (throwing.includes(tool)) throw new Error(`${tool} is broken`);
      window.__calls.push([tool, JSON.parse(JSON.stringify(args))]);
    };
    const globals = {
      ga4: () => (window.gtag = record('ga4')),
      gtm: () => {
        window.dataLayer = [];
        window.dataLayer.push = record('gtm');
      },
      plausible: () => (window.plausible = record('plausible')),
      matomo: () => (window._paq = { push: record('matomo') }),
      fathom: () => (window.fathom = { trackEvent: record('fathom') }),
      umami: () => (window.umami = { track: record('umami') }),
    };
    for (const tool of tools) globals[tool]();
  }, tools, throwing);
}

const calls = (page) => page.evaluate(() => window.__calls ?? []);

/** What each tool is told of `what` ("shown", "sent"...) for a showing by `trigger` in `layout`. */
function told(tool, what, trigger, layout = 'modal') {
  const snake = what === 'sent' ? 'generate_lead' : `tindlewick_${what}`;
  switch (tool) {
    case 'ga4': return [tool, ['event', snake, { trigger, layout }]];
    case 'gtm': return [tool, [{ event: snake, tindlewick_trigger: trigger, tindlewick_layout: layout }]];
    case 'plausible': return [tool, [`Tindlewick ${what}`, { props: { trigger, layout } }]];
    case 'matomo': return [tool, [['trackEvent', 'Tindlewick', what, trigger]]];
    case 'fathom': return [tool, [`Tindlewick ${what}`]];
    case 'umami': return [tool, [`tindlewick-${what}`, { trigger, layout }]];
  }
  throw new Error(tool);
}

async function waitForCalls(page, count, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const made = await calls(page);
    if (made.length >= count || Date.now() > deadline) return made;
    await sleep(50);
  }
}

async function closeWithEscape(page) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  await page.keyboard.press('Escape');
  await waitForEvents(page, 'close', closes + 1, 10_000);
}

/** Clicks `selector` in the box once the corner has slid in, so that the click lands where the control stays. */
async function clickInBox(page, selector) {
  await page.evaluate(() =>
    Promise.all(document.getElementById('tindlewick-host').shadowRoot.getAnimations().map((a) => a.finished)));
  await page.click(`#tindlewick-host >>> ${selector}`);
}

/** A box that opened by itself outside a dialog leaves the focus on the page: its close button closes it. */
async function closeByButton(page) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  await clickInBox(page, '.tindlewick-close');
  await waitForEvents(page, 'close', closes + 1, 10_000);
}

async function send(page) {
  const sent = (await pageLog(page)).events.filter((e) => e.type === 'subscribe').length;
  await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
  await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
  await waitForEvents(page, 'subscribe', sent + 1, 10_000);
}

for (const engine of enginesToRun()) {
  describe(`the site's analytics in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine, BASE);

    // The answer in a hidden frame keeps the visitor's tab in front for what follows.
    const provider = () => ({ action: suite.site.provider().action, submit: 'hidden-frame' });

    for (const tool of TOOLS) {
      test(`${tool}: each showing told once, a close without a sign-up, the sent form; no other tool`, () =>
        withContext(suite.browser, async (ctx) => {
          const url = suite.pageWith({ trigger: 'entry', analytics: tool, ...provider() });
          const p = await openPage(ctx);
          await installTools(p.page, TOOLS);
          await p.page.goto(url, { waitUntil: 'load' });
          await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
          // The button, the API and a second click while open add no showing.
          await p.page.evaluate(() => window.tindlewick.open());
          await closeWithEscape(p.page);
          await p.page.click('main .tindlewick-button');
          await waitForEvents(p.page, 'open', 2, OPEN_TIMEOUT_MS);
          await send(p.page);
          await sleep(300);
          assert.deepEqual(await calls(p.page), [
            told(tool, 'shown', 'entry'), told(tool, 'closed', 'entry'),
            told(tool, 'shown', 'button'), told(tool, 'sent', 'button'),
          ]);
          assert.deepEqual(p.errors, []);
        }));
    }

    test('"Don\'t show this again" and the teaser are told, in the layout they happened in', () =>
      withContext(suite.browser, async (ctx) => {
        const url = suite.pageWith({ trigger: 'entry', layout: 'corner', phoneWidth: 0, teaser: true,
          dontShowAgain: true, analytics: 'umami' });
        const p = await openPage(ctx, null, { viewport: { width: 1280, height: 800 } });
        await installTools(p.page, ['umami']);
        await p.page.goto(url, { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        await closeByButton(p.page);
        await p.page.click('#tindlewick-host >>> .tindlewick-teaser');
        await waitForEvents(p.page, 'open', 2, OPEN_TIMEOUT_MS);
        await clickInBox(p.page, '.tindlewick-never');
        await waitForEvents(p.page, 'never', 1, 10_000);
        await sleep(200);
        assert.deepEqual(await calls(p.page), [
          told('umami', 'shown', 'entry', 'corner'), told('umami', 'closed', 'entry', 'corner'),
          told('umami', 'shown', 'teaser', 'corner'), told('umami', 'teaser', 'teaser', 'corner'),
          told('umami', 'never', 'teaser', 'corner'), told('umami', 'closed', 'teaser', 'corner'),
        ]);
        assert.deepEqual(p.errors, []);
      }));

    for (const { name, present, expected } of [
      { name: 'gtag and its dataLayer: told once, through gtag', present: ['ga4', 'gtm', 'plausible'], expected: ['ga4', 'plausible'] },
      { name: 'a dataLayer alone: Tag Manager', present: ['gtm'], expected: ['gtm'] },
      { name: 'every other tool', present: ['matomo', 'fathom', 'umami'], expected: ['matomo', 'fathom', 'umami'] },
      { name: 'none: nothing, and no error', present: [], expected: [] },
    ]) {
      test(`auto tells what is on the page: ${name}`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx);
        await installTools(p.page, present);
        await p.page.goto(suite.pageWith({ trigger: 'entry', analytics: 'auto' }), { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        await sleep(200);
        assert.deepEqual(await calls(p.page), expected.map((tool) => told(tool, 'shown', 'entry')));
        assert.deepEqual(p.errors, []);
      }));
    }

    test('a tool that throws does not stop the box or the tools after it', () =>
      withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx);
        await installTools(p.page, ['ga4', 'plausible'], ['ga4']);
        await p.page.goto(suite.pageWith({ trigger: 'entry', analytics: 'ga4,plausible', ...provider() }), { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        await send(p.page);
        await sleep(200);
        assert.deepEqual(await calls(p.page), [told('plausible', 'shown', 'entry'), told('plausible', 'sent', 'entry')]);
        assert.deepEqual(p.errors, []);
      }));

    test('waiting for consent: nothing stored or told before the yes, the box still opens; all of it after', () =>
      withContext(suite.browser, async (ctx) => {
        const url = suite.pageWith({ trigger: 'entry', frequency: 'once-per-session', waitForConsent: true,
          analytics: 'ga4', ...provider() });
        const p = await openPage(ctx);
        await installTools(p.page, ['ga4']);
        await p.page.goto(url, { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        await closeWithEscape(p.page);
        await untilAfterLoad(p.page, 300);
        assert.deepEqual(await calls(p.page), [], 'told before consent');
        assert.deepEqual(Object.keys(await cookieMap(p.page)), [], 'stored before consent');
        // The trigger remembers within the page view: the button opens, the trigger does not come back.
        await p.page.click('main .tindlewick-button');
        await waitForEvents(p.page, 'open', 2, OPEN_TIMEOUT_MS);
        await closeWithEscape(p.page);
        // A new page view without consent: nothing was kept, so the box opens again.
        await p.page.goto(url, { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        assert.deepEqual(Object.keys(await cookieMap(p.page)), []);
        await p.page.evaluate(() => window.tindlewick.consent());
        assert.ok((await cookieMap(p.page, ['tindlewick_shown'])).tindlewick_shown, 'the held showing stored');
        assert.deepEqual(await waitForCalls(p.page, 1), [told('ga4', 'shown', 'entry')]);
        // After the yes, at once.
        await send(p.page);
        assert.deepEqual((await waitForCalls(p.page, 2))[1], told('ga4', 'sent', 'entry'));
        assert.ok((await cookieMap(p.page, ['tindlewick_subscribed'])).tindlewick_subscribed);
        assert.deepEqual(p.errors, []);
      }));

    test("waiting for consent: the visit's page count stays in the page view until the yes", () =>
      withContext(suite.browser, async (ctx) => {
        const url = suite.pageWith({ trigger: 'none', pageViews: 2, waitForConsent: true });
        const p = await openPage(ctx, url);
        await untilAfterLoad(p.page, 300);
        const count = () => p.page.evaluate(() => sessionStorage.getItem('tindlewick_views'));
        assert.equal(await count(), null, 'the count stored before consent');
        // The next page counts from one again: nothing was kept, so the trigger does not open.
        await p.page.goto(url, { waitUntil: 'load' });
        await untilAfterLoad(p.page, 300);
        assert.equal(await count(), null);
        assert.deepEqual((await pageLog(p.page)).events.filter((e) => e.type === 'open'), []);
        // The yes stores this page's count, and the next page is the visit's second.
        await p.page.evaluate(() => window.tindlewick.consent());
        assert.equal(await count(), '1');
        await p.page.goto(url, { waitUntil: 'load' });
        await p.page.evaluate(() => window.tindlewick.consent());
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        assert.equal(await count(), '2');
        assert.deepEqual(p.errors, []);
      }));

    test('consent taken back: nothing more stored or told', () => withContext(suite.browser, async (ctx) => {
      const url = suite.pageWith({ trigger: 'entry', frequency: 'weekly', waitForConsent: true, analytics: 'fathom' });
      const p = await openPage(ctx);
      await installTools(p.page, ['fathom']);
      await p.page.goto(url, { waitUntil: 'load' });
      await p.page.evaluate(() => window.tindlewick.consent(false));
      await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
      await closeWithEscape(p.page);
      await untilAfterLoad(p.page, 300);
      assert.deepEqual(await calls(p.page), []);
      assert.deepEqual(Object.keys(await cookieMap(p.page)), []);
    }));

    test("the site's consent cookie says yes: stored and told at once", () =>
      withContext(suite.browser, async (ctx) => {
        const url = suite.pageWith({ trigger: 'entry', frequency: 'weekly', waitForConsent: true, analytics: 'matomo',
          consentCookie: 'CookieConsent=statistics:true' });
        const p = await openPage(ctx);
        await installTools(p.page, ['matomo']);
        // As Cookiebot writes it: the value encoded.
        await p.page.evaluateOnNewDocument(() => {
          document.cookie = 'CookieConsent={necessary:true%2Cstatistics:true%2Cmarketing:false}; path=/';
        });
        await p.page.goto(url, { waitUntil: 'load' });
        await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
        assert.ok((await cookieMap(p.page, ['tindlewick_shown'])).tindlewick_shown);
        assert.deepEqual(await waitForCalls(p.page, 1), [told('matomo', 'shown', 'entry')]);
      }));

    test('a form in the page tells its sent form, held for consent too', () => withContext(suite.browser, async (ctx) => {
      const url = suite.pageWith({ layout: 'inline', waitForConsent: true, analytics: 'plausible', ...provider() });
      const p = await openPage(ctx);
      await installTools(p.page, ['plausible']);
      await p.page.goto(url, { waitUntil: 'load' });
      await send(p.page);
      await sleep(200);
      assert.deepEqual(await calls(p.page), []);
      await p.page.evaluate(() => window.tindlewick.consent());
      assert.deepEqual(await waitForCalls(p.page, 1), [['plausible', ['Tindlewick sent', { props: {} }]]]);
      assert.deepEqual(p.errors, []);
    }));

    test('in two files under a strict Content-Security-Policy: held, then told, with no violation', () =>
      withContext(suite.browser, async (ctx) => {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-analytics-'));
        const args = ['--style', 'modern', '--analytics', 'auto', '--wait-for-consent', '--trigger', 'entry',
          '--files', folder, '--files-path', '/static/'];
        const run = (print) => {
          const r = runCli([...args, '--print', print]);
          assert.equal(r.status, 0, r.stderr);
          return r.stdout;
        };
        const policy = run('policy').toString('utf8').trim();
        const server = await servePreview(run('page'), 'modern', { folder, path: '/static/', policy });
        try {
          const p = await openPage(ctx);
          await installTools(p.page, ['ga4']);
          await p.page.goto(new URL('preview.htm', server.url).href, { waitUntil: 'load' });
          await waitForEvents(p.page, 'open', 1, OPEN_TIMEOUT_MS);
          assert.deepEqual(await calls(p.page), []);
          await p.page.evaluate(() => window.tindlewick.consent());
          assert.deepEqual(await waitForCalls(p.page, 1), [told('ga4', 'shown', 'entry')]);
          assert.deepEqual((await pageLog(p.page)).violations, [], `policy: ${policy}`);
          assert.deepEqual(p.errors, []);
        } finally {
          await server.close();
        }
      }));
  });
}
