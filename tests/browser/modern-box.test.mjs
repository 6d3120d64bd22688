// The modern box as a visitor uses it, in each engine: opening and closing it
// (focus, scrolling, layout), a narrow phone screen, subscribing through a
// provider's form and by mail, pages that paste the snippets twice or bring
// scripts of their own, what goes over the network, and axe-core's WCAG checks.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { decodeMailto, enginesToRun, launch } from './lib/harness.mjs';
import {
  axeViolations, boxState, cookieMap, formPairs, leave, modern, openPage, opens, pageLog, sleep, startSite,
  untilAfterLoad, waitForEvents, withContext,
} from './lib/modern.mjs';


const BASE = { message: 'Join our list:\nnews once a week.', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello' };
// A provider's form with a required consent (its wording links to a privacy notice), a required radio
// group and optional fields the box is told to ask: the box at its fullest.
const FIELDS = {
  providerForm: fileURLToPath(new URL('../fixtures/provider-forms/consent-and-choices.html', import.meta.url)),
  ask: ['name', 'topic'],
};

const PROVIDER = {
  emailField: 'EMAIL',
  hidden: ['u=5a1c9f', 'id=42', 'b_5a1c9f_42=', 'tags=news letter&more'],
  thanks: 'Almost done: check your inbox.',
};

async function closeBy(page, how) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  if (how === 'Esc') {
    await page.keyboard.press('Escape');
  } else if (how === 'the close button') {
    await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-close');
  } else {
    await page.mouse.click(5, 300); // the backdrop, left of the box
  }
  return (await waitForEvents(page, 'close', closes + 1, 10_000)).events.filter((e) => e.type === 'close').at(-1);
}

/** Wheels over the backdrop and over the box; returns how far the page scrolled. */
async function tryToScroll(page) {
  const before = await page.evaluate(() => scrollY);
  for (const [x, y] of [[5, 300], [400, 300]]) {
    await page.mouse.move(x, y);
    await page.mouse.wheel({ deltaY: 400 });
  }
  await sleep(400); // a smooth scroll would be under way by now
  return (await page.evaluate(() => scrollY)) - before;
}

/** Positions of the page's own content, to the pixel fraction. */
const contentBoxes = (page) => page.evaluate(() => [...document.querySelectorAll('main, main > *')].map((el) => {
  const r = el.getBoundingClientRect();
  return `${el.nodeName} ${r.left.toFixed(2)},${r.top.toFixed(2)} ${r.width.toFixed(2)}x${r.height.toFixed(2)}`;
}));

/** A page pieced together from the snippets, as a site owner might paste them. */
function pastedPage({ head, button, body, before = '', inBody = '' }) {
  return `<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>A page</title>\n${before}${head}\n</head>\n` +
    `<body>\n${inBody}<main>\n<h1>A page</h1>\n${button}\n<p>Text.</p>\n</main>\n${body}\n</body>\n</html>\n`;
}

const pieces = (settings) => Object.fromEntries(['head', 'button', 'body'].map((k) => [k, modern(settings, k).toString('utf8')]));

/** Requests the page made that the browser itself does not make for any page (its icon). */
const ownRequests = (watched) => watched.requests.filter((r) => !new URL(r.url).pathname.endsWith('/favicon.ico'));

for (const engine of enginesToRun()) {
  describe(`modern box in ${engine}`, { concurrency: false }, () => {
    let browser;
    let site;
    before(async () => {
      site = await startSite();
      // Scrollbars as on a desktop, so that locking the page's scrolling could shift it.
      browser = await launch(engine, engine === 'chromium' ? { ignoreDefaultArgs: ['--hide-scrollbars'] } : {});
    });
    after(async () => {
      await browser?.close();
      await site?.close();
    });

    // Per way of closing, one page view: the box opened by exit intent (with
    // the page's button focused), by a click on the button and by Enter on it.
    for (const how of ['Esc', 'the close button', 'the backdrop']) {
      test(`${how} closes the box; focus goes back, and the page does not scroll while it is open`, () => withContext(browser, async (ctx) => {
        const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'exit' })));
        const page = p.page;
        await page.evaluate(() => scrollTo({ top: 120, behavior: 'instant' }));
        await page.focus('main .tindlewick-button');
        await untilAfterLoad(page, 1100);
        const openers = [
          ['exit intent', () => leave(page, engine, 'top')],
          ['a click on the button', () => page.click('main .tindlewick-button')],
          ['Enter on the focused button', async () => {
            await page.focus('main .tindlewick-button');
            await page.keyboard.press('Enter');
          }],
        ];
        for (const [i, [name, openIt]] of openers.entries()) {
          const scrolledTo = await page.evaluate(() => scrollY);
          await openIt();
          const log = await waitForEvents(page, 'open', i + 1, 10_000);
          assert.equal(opens(log).at(-1).detail.trigger, ['exit', 'button', 'button'][i], name);
          const open = await boxState(page);
          assert.deepEqual({ open: open.open, focus: open.focus, locked: open.locked }, { open: true, focus: '#tindlewick-email', locked: true },
            `opened by ${name}`);
          assert.equal(await tryToScroll(page), 0, `the page scrolled behind the box opened by ${name}`);
          const closed = await closeBy(page, how);
          assert.deepEqual(closed.detail, { subscribed: false });
          const after = await boxState(page);
          assert.deepEqual({ open: after.open, focus: after.focus, locked: after.locked, scrollY: after.scrollY },
            { open: false, focus: '.tindlewick-button', locked: false, scrollY: scrolledTo }, `closed by ${how} after ${name}`);
        }
        assert.notEqual(await tryToScroll(page), 0, 'the page scrolls again once the box is closed');
        assert.deepEqual(p.errors, []);
      }));
    }

    test('pressing in the e-mail field and letting go over the backdrop keeps the box open', () => withContext(browser, async (ctx) => {
      const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'entry' })));
      const page = p.page;
      await waitForEvents(page, 'open', 1, 30_000);
      await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
      const field = await page.$eval('#tindlewick-host >>> #tindlewick-email', (el) => {
        const r = el.getBoundingClientRect();
        return { x: r.right - 10, y: r.top + r.height / 2 };
      });
      // Selecting the typed address with the mouse, a little too far.
      await page.mouse.move(field.x, field.y);
      await page.mouse.down();
      await page.mouse.move(field.x - 60, field.y, { steps: 3 });
      await page.mouse.move(5, field.y, { steps: 3 });
      await page.mouse.up();
      await sleep(200);
      const state = await boxState(page);
      assert.equal(state.open, true, 'the box closed when a selection ended over the backdrop');
      assert.equal(await page.$eval('#tindlewick-host >>> #tindlewick-email', (el) => el.value), 'reader@example.com');
    }));

    test('opening and closing the box moves nothing on the page', (t) => withContext(browser, async (ctx) => {
      const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'entry', delay: 1.5 })));
      const page = p.page;
      const scrollbar = await page.evaluate(() => innerWidth - document.documentElement.clientWidth);
      t.diagnostic(`scrollbar width ${scrollbar} px`);
      const before = await contentBoxes(page);
      const measuredAt = await page.evaluate(() => performance.now() - window.__tw.loadAt);
      assert.ok(measuredAt < 1400, `the page was measured ${measuredAt.toFixed(0)} ms after load, too late`);
      const [open] = opens(await waitForEvents(page, 'open', 1, 30_000));
      await sleep(300); // the box's entrance animation
      assert.deepEqual(await contentBoxes(page), before, 'page content moved when the box opened');
      await page.keyboard.press('Escape');
      await waitForEvents(page, 'close', 1, 10_000);
      assert.deepEqual(await contentBoxes(page), before, 'page content moved when the box closed');
      const shifts = await page.evaluate((since) => new Promise((resolve) => {
        if (!PerformanceObserver.supportedEntryTypes.includes('layout-shift')) {
          resolve(null);
          return;
        }
        new PerformanceObserver((list, observer) => {
          observer.disconnect();
          resolve(list.getEntries().filter((e) => e.startTime >= since).map((e) => ({ value: e.value, at: e.startTime })));
        }).observe({ type: 'layout-shift', buffered: true });
        setTimeout(() => resolve([]), 500); // no entries at all: the callback is never called
      }), open.at + (await page.evaluate(() => window.__tw.loadAt)) - 1);
      if (shifts === null) t.diagnostic(`${engine} has no layout-shift entries: positions compared only`);
      else assert.deepEqual(shifts, [], 'layout shifts after the box opened');
      assert.ok(engine !== 'chromium' || scrollbar > 0, 'Chromium was to show scrollbars');
    }));

    // A phone 320 px wide: the box, each control in it and the page's button fit.
    const NARROW = [
      { name: 'opening values', settings: {} },
      { name: 'a provider setup', settings: { ...PROVIDER, action: 'https://list.example.com/subscribe/post?u=1&id=2' } },
      { name: "the provider's fields asked", settings: FIELDS },
      { name: 'long words', settings: {
        buttonText: 'Newsletterabonnementbestätigung',
        message: 'Read https://www.example.com/a/very/long/path/that/does/not/break/anywhere/at/all first.',
        thanks: 'Anmeldebestätigungsnachrichtversand',
      } },
    ];
    for (const c of NARROW) {
      test(`fits a 320 px wide screen: ${c.name}`, () => withContext(browser, async (ctx) => {
        const p = await openPage(ctx, site.add(modern({ trigger: 'exit', ...c.settings })), { viewport: { width: 320, height: 568 } });
        const page = p.page;
        const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.equal(await overflow(), 0, 'the page scrolls sideways');
        await page.click('main .tindlewick-button');
        await waitForEvents(page, 'open', 1, 10_000);
        const misfits = () => page.evaluate(() => {
          const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
          const out = [];
          const b = box.getBoundingClientRect();
          if (b.left < 0 || b.right > innerWidth) out.push(`the box spans ${b.left}..${b.right}`);
          if (box.scrollWidth > box.clientWidth) out.push(`the box is ${box.scrollWidth} px wide inside, ${box.clientWidth} px shown`);
          const shown = [...box.querySelectorAll('button, input:not([type=hidden]), select, textarea, label, legend, a, h2, p')]
            .filter((el) => !el.closest('[hidden]') && (el.textContent !== '' || el.nodeName === 'INPUT'));
          for (const el of shown) {
            el.scrollIntoView({ block: 'nearest' });
            const r = el.getBoundingClientRect();
            const name = `${el.nodeName.toLowerCase()}${el.className ? '.' + el.className : ''}`;
            if (r.left < b.left || r.right > b.right || r.left < 0 || r.right > innerWidth) out.push(`${name} spans ${r.left}..${r.right}`);
            const inline = getComputedStyle(el).display === 'inline'; // no width of its own to overflow
            if (el.scrollWidth > el.clientWidth + 1 && el.nodeName !== 'INPUT' && !inline) out.push(`${name} overflows: ${el.scrollWidth} > ${el.clientWidth}`);
            // A link that wraps has a box per line: its first line is where it must be clickable.
            const line = el.getClientRects()[0] ?? r;
            const hit = box.getRootNode().elementFromPoint(line.left + line.width / 2, line.top + Math.min(line.height / 2, 10));
            if (!hit || !(hit === el || el.contains(hit))) out.push(`${name} is covered by ${hit && hit.nodeName}`);
          }
          return out;
        });
        assert.deepEqual(await misfits(), [], 'with the box open');
        await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
        await page.evaluate(() => {
          for (const el of document.getElementById('tindlewick-host').shadowRoot.querySelectorAll('#tindlewick-box input[required]:not([type=email])')) el.checked = true;
          document.getElementById('tindlewick-host').shadowRoot.querySelector('#tindlewick-box form').addEventListener('submit', (e) => e.preventDefault());
        });
        await page.click('#tindlewick-host >>> .tindlewick-submit');
        await waitForEvents(page, 'subscribe', 1, 10_000);
        assert.deepEqual(await misfits(), [], 'with the thanks shown');
        await page.keyboard.press('Escape');
        await waitForEvents(page, 'close', 1, 10_000);
        assert.equal(await overflow(), 0, 'the page scrolls sideways after the box closed');
      }));
    }

    // The fields a provider's form requires: asked in the form's order, reached by keyboard, and nothing
    // is sent until each has its answer; then they go as the visitor answered them.
    test("asks what the provider's form requires and sends nothing until it is answered", () => withContext(browser, async (ctx) => {
      const { key, action } = site.provider();
      const form = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-fields-')), 'form.html');
      fs.writeFileSync(form, fs.readFileSync(FIELDS.providerForm, 'utf8').replace('https://lists.example.org/subscribe/7f3a', action));
      const p = await openPage(ctx, site.add(modern({ ...FIELDS, providerForm: form, trigger: 'exit', submit: 'hidden-frame' })));
      const page = p.page;
      await page.click('main .tindlewick-button');
      await waitForEvents(page, 'open', 1, 10_000);
      await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
      const focused = () => page.evaluate(() => {
        const el = document.getElementById('tindlewick-host').shadowRoot.activeElement;
        return el?.name || el?.textContent.trim();
      });
      const order = [];
      for (let i = 0; i < 6; i++) {
        await page.keyboard.press('Tab');
        order.push(await focused());
      }
      assert.deepEqual(order, ['name', 'freq', 'topic', 'consent', 'privacy notice', 'Subscribe Me Now!']);
      await page.keyboard.press('Enter'); // the submit button, with the radio group and the consent unanswered
      await sleep(500);
      assert.deepEqual((await pageLog(page)).events.map((e) => e.type), ['open']);
      assert.deepEqual(site.posts(key), []);
      assert.equal(await focused(), 'freq', 'the first question left unanswered has the focus');
      await page.keyboard.press('ArrowDown'); // the second choice of the group, by keyboard
      await page.click('#tindlewick-host >>> #tindlewick-box input[name=consent]');
      await page.select('#tindlewick-host >>> #tindlewick-box select[name=topic]', 'garden');
      await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
      await waitForEvents(page, 'subscribe', 1, 10_000);
      const deadline = Date.now() + 10_000;
      while (site.posts(key).length === 0 && Date.now() < deadline) await sleep(50);
      assert.deepEqual(formPairs(site.posts(key)[0].body), [['email', 'reader@example.com'], ['name', ''],
        ['freq', 'monthly'], ['topic', 'garden'], ['consent', 'yes'], ['list', '7f3a']]);
      assert.deepEqual(p.errors, []);
    }));

    // Subscribing through a provider's form, its answer in a hidden frame: what is typed in the e-mail
    // field decides.
    const ADDRESSES = [
      { typed: 'reader@example.com', posted: 'reader@example.com' },
      { typed: '  reader@example.com ', posted: 'reader@example.com' }, // an e-mail field drops blanks at its ends
      { typed: 'not-an-address', posted: null },
      { typed: 'reader@', posted: null },
      { typed: 'two words@example.com', posted: null },
      { typed: '', posted: null },
    ];
    for (const a of ADDRESSES) {
      test(`provider form, ${JSON.stringify(a.typed)}: ${a.posted ? 'posts the fields' : 'posts nothing, the box stays'}`, () => withContext(browser, async (ctx) => {
        const { key, action } = site.provider();
        const settings = { ...BASE, ...PROVIDER, action: `${action}?list=7&src=popup`, trigger: 'exit', submit: 'hidden-frame' };
        const p = await openPage(ctx, site.add(modern(settings)));
        const page = p.page;
        await page.click('main .tindlewick-button');
        await waitForEvents(page, 'open', 1, 10_000);
        if (a.typed) await page.type('#tindlewick-host >>> #tindlewick-email', a.typed);
        await page.keyboard.press('Enter'); // submits the form from its field
        if (!a.posted) {
          await sleep(500);
          const log = await pageLog(page);
          assert.deepEqual({ submits: log.submits, events: log.events.map((e) => e.type) }, { submits: [], events: ['open'] });
          assert.deepEqual(site.posts(key), []);
          const state = await boxState(page);
          assert.deepEqual({ open: state.open, focus: state.focus, status: state.status }, { open: true, focus: '#tindlewick-email', status: '' });
          assert.equal(await page.$eval('#tindlewick-host >>> #tindlewick-email', (el) => el.matches(':invalid')), true);
          assert.equal((await cookieMap(page)).tindlewick_subscribed, undefined);
          assert.deepEqual(ownRequests(p).map((r) => r.method), ['GET'], 'requests besides the page');
          return;
        }
        await waitForEvents(page, 'subscribe', 1, 10_000);
        const deadline = Date.now() + 10_000;
        while (site.posts(key).length === 0 && Date.now() < deadline) await sleep(50);
        const posts = site.posts(key);
        assert.equal(posts.length, 1, 'one post to the provider');
        assert.equal(posts[0].search, '?list=7&src=popup');
        assert.match(posts[0].contentType, /^application\/x-www-form-urlencoded/);
        assert.deepEqual(formPairs(posts[0].body), [
          ['EMAIL', a.posted], ['u', '5a1c9f'], ['id', '42'], ['b_5a1c9f_42', ''], ['tags', 'news letter&more'],
        ]);
        const state = await boxState(page);
        assert.deepEqual({ open: state.open, status: state.status, formHidden: state.formHidden, focus: state.focus },
          { open: true, status: PROVIDER.thanks, formHidden: true, focus: '.tindlewick-close' });
        // The provider's answer lands in the hidden frame; the visitor stays on the page.
        const frameDeadline = Date.now() + 10_000;
        let frameTitle;
        while ((frameTitle = await page.evaluate(() => document.getElementById('tindlewick-host').shadowRoot.querySelector('iframe[name=tindlewick-frame]')?.contentDocument?.title)) !== 'Subscribed' &&
          Date.now() < frameDeadline) await sleep(50);
        assert.equal(frameTitle, 'Subscribed');
        assert.equal(page.url(), p.requests[0].url);
        assert.equal((await cookieMap(page, ['tindlewick_subscribed'])).tindlewick_subscribed?.value, '1');
        if (a.typed === a.posted) { // the box closes by itself a few seconds later
          const closed = (await waitForEvents(page, 'close', 1, 20_000)).events.find((e) => e.type === 'close');
          assert.deepEqual(closed.detail, { subscribed: true });
          assert.equal((await boxState(page)).focus, '.tindlewick-button');
        }
        // Nothing but the page before the visitor subscribed; then the one post.
        assert.deepEqual(ownRequests(p).map((r) => `${r.method} ${new URL(r.url).pathname}`),
          [`GET ${new URL(page.url()).pathname}`, `POST /subscribe/${key}`]);
        assert.deepEqual(p.errors, []);
      }));
    }

    test('without a provider the form mails the address as plain text', () => withContext(browser, async (ctx) => {
      const p = await openPage(ctx, site.add(modern({ ...BASE, trigger: 'entry', email: 'list+news@example.com', subject: 'Subscribe me: A&B' })));
      const page = p.page;
      await waitForEvents(page, 'open', 1, 30_000);
      await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
      await page.click('#tindlewick-host >>> .tindlewick-submit');
      await waitForEvents(page, 'subscribe', 1, 10_000);
      const { submits } = await pageLog(page);
      assert.equal(submits.length, 1);
      const { action, method, enctype, target } = submits[0];
      assert.deepEqual({ method, enctype, target }, { method: 'post', enctype: 'text/plain', target: '' });
      assert.deepEqual(decodeMailto(action), { address: 'list+news@example.com', subject: 'Subscribe me: A&B', extra: [] });
      assert.deepEqual(await page.$$eval('#tindlewick-host >>> #tindlewick-box form [name]', (els) => els.map((el) => [el.name, el.type])), [['email', 'email']]);
      assert.equal((await boxState(page)).status, 'Almost done: send the e-mail your mail program has opened.');
      assert.deepEqual(ownRequests(p).map((r) => r.method), ['GET'], 'requests besides the page');
      assert.deepEqual(p.errors, []);
    }));

    // Pages the snippets must live with. `globals` are page values the box must leave alone.
    const PAGE_SCRIPTS = `<script>
var open = function () { throw new Error("the page's own open"); };
var options = "page options", box = "page box", form = 1, status = 2, root = 3, touch = 4, shown = 5;
function tell() { throw new Error("the page's own tell"); }
function start() { throw new Error("the page's own start"); }
document.addEventListener("click", function () { window.pageClicks = (window.pageClicks || 0) + 1; });
</script>
`;
    const HOSTS = [
      { name: 'the snippets pasted twice', build: (s) => pastedPage({ head: s.head + '\n' + s.head, button: s.button + '\n' + s.button, body: s.body + '\n' + s.body }) },
      { name: 'a page with scripts of its own (open, options, box, ...)', build: (s) => pastedPage({ ...s, before: PAGE_SCRIPTS }),
        globals: { options: 'page options', box: 'page box', typeofOpen: 'function', tell: 'function' } },
      { name: 'a page with an element whose id is "tindlewick"', build: (s) => pastedPage({ ...s, inBody: '<div id="tindlewick">Our shop</div>\n' }) },
    ];
    for (const h of HOSTS) {
      test(`lives with ${h.name}`, () => withContext(browser, async (ctx) => {
        const { key, action } = site.provider();
        const p = await openPage(ctx, site.add(h.build(pieces({ ...BASE, ...PROVIDER, action, trigger: 'both' }))));
        const page = p.page;
        await waitForEvents(page, 'open', 1, 30_000);
        // One box open, the first pasted copy's, in the first host's shadow root.
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#tindlewick-host')]
          .map((host) => host.shadowRoot?.querySelectorAll('dialog[open]').length ?? null)).then((counts) => counts.slice(0, 1)), [1]);
        assert.equal((await boxState(page)).openDialogs, 1);
        await page.keyboard.press('Escape');
        await waitForEvents(page, 'close', 1, 10_000);
        await untilAfterLoad(page, 1100);
        await leave(page, engine, 'top');
        assert.deepEqual(opens(await pageLog(page)).map((e) => [e.detail.trigger, e.target]), [['entry', 'tindlewick-host']]);
        const buttons = await page.$$('main .tindlewick-button');
        for (const [i, b] of buttons.entries()) {
          await b.click();
          assert.equal(opens(await waitForEvents(page, 'open', i + 2, 10_000)).at(-1).detail.trigger, 'button');
          assert.equal((await boxState(page)).openDialogs, 1);
          if (i < buttons.length - 1) {
            await page.keyboard.press('Escape');
            await waitForEvents(page, 'close', i + 2, 10_000);
          }
        }
        await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
        await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
        await waitForEvents(page, 'subscribe', 1, 10_000);
        const deadline = Date.now() + 10_000;
        while (site.posts(key).length === 0 && Date.now() < deadline) await sleep(50);
        await sleep(300);
        assert.equal(site.posts(key).length, 1, 'posts to the provider');
        assert.equal(formPairs(site.posts(key)[0].body)[0][1], 'reader@example.com');
        assert.equal((await pageLog(page)).events.filter((e) => e.type === 'subscribe').length, 1);
        if (h.globals) {
          assert.deepEqual(await page.evaluate(() => ({ options, box, typeofOpen: typeof open, tell: typeof tell })), h.globals);
        }
        assert.deepEqual(p.errors, []);
      }));
    }

    for (const [name, settings] of [['opening values', {}], ['a provider setup', { ...PROVIDER, action: 'https://list.example.com/subscribe/post?u=1&id=2' }],
      ["the provider's fields asked", FIELDS],
      ["a dark box asking the provider's fields", { ...FIELDS, boxColor: '#1e1e2e', boxTextColor: '#f0f0f0' }]]) {
      test(`axe-core finds no WCAG 2.2 A/AA violations with the box open: ${name}`, (t) => withContext(browser, async (ctx) => {
        const p = await openPage(ctx, site.add(modern({ trigger: 'exit', ...settings })));
        const page = p.page;
        await page.click('main .tindlewick-button');
        await waitForEvents(page, 'open', 1, 10_000);
        await sleep(300); // the entrance animation: colours are checked as they end up
        const result = await axeViolations(page);
        t.diagnostic(`axe: ${result.passes} rules passed; needing review: ${result.incomplete.join(', ') || 'none'}`);
        assert.deepEqual(result.violations, []);
        assert.ok(result.passes > 10, 'axe ran its rules');
      }));
    }
  });
}
