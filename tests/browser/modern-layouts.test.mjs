// The modern box's shapes in each engine: the modal dialog, the corner panel, the bars at the top and
// bottom, and the form in the page. Which shape opens (by trigger, exit intent, button; at a phone's
// width), where the focus goes, that the page stays usable behind the shapes that are not modal, that
// nothing on the page moves, the sizes a phone needs, the teaser tab, right to left, and axe's checks.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { enginesToRun } from './lib/harness.mjs';
import {
  axeViolations, boxState, browserAndSite, leave, openPage, opens, pageLog, sleep, untilAfterLoad,
  waitForEvents, withContext,
} from './lib/modern.mjs';

const BASE = { message: 'Join our list:\nnews once a week.', buttonText: 'Subscribe', email: 'news@example.com', subject: 'Hello', delay: 0 };
const DESKTOP = { width: 1280, height: 800 };
const OPEN_TIMEOUT_MS = 15_000;

// Each shape at a desktop width: the phone's shape left out or the same as the desktop's, so that the
// desktop's decides. `layout` is what the open event names (none where the modal box is the only shape:
// its script chooses nothing); `shape` the class and the rules it gets.
const LAYOUTS = [
  { name: 'modal', shape: 'modal', layout: 'modal', settings: {} },
  { name: 'modal alone (no phone shape)', shape: 'modal', layout: undefined, settings: { phoneWidth: 0 } },
  { name: 'corner', shape: 'corner', layout: 'corner', settings: { layout: 'corner', phoneWidth: 0 } },
  { name: 'bar-top', shape: 'bar-top', layout: 'bar-top', settings: { layout: 'bar-top', phoneLayout: 'bar-top' } },
  { name: 'bar-bottom', shape: 'bar-bottom', layout: 'bar-bottom', settings: { layout: 'bar-bottom' } },
];
const SHAPES = LAYOUTS.filter((l) => l.name !== 'modal alone (no phone shape)');
const NON_MODAL = SHAPES.filter((l) => l.shape !== 'modal');

// The page's own controls in the middle of a long page, and a counter of clicks on its button.
const PAGE_CONTROLS = `<div style="height: 400px"></div>
<p><label>Search <input id="page-field"></label> <button type="button" id="page-button">Go</button>
<a id="to-subscribe" href="#subscribe">Join us</a></p>
<script>window.pageClicks = 0; document.getElementById("page-button").addEventListener("click", () => window.pageClicks++);</script>
<div style="height: 3000px"></div>`;

const CLOSE = '#tindlewick-host >>> #tindlewick-box .tindlewick-close';
const TEASER = '#tindlewick-host >>> .tindlewick-teaser';

/** The box as it shows: its class, whether it is modal, where it is, and the window around it. */
const boxLook = (page) => page.evaluate(() => {
  const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
  const r = box.getBoundingClientRect();
  return {
    className: box.className, modal: box.matches(':modal'), open: box.open,
    rect: { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height },
    innerWidth, innerHeight, clientWidth: document.documentElement.clientWidth,
  };
});

/** The teaser tab: whether it is there and shown, where, what it says, and whether it is what a click there hits. */
const teaserLook = (page) => page.evaluate(() => {
  const shadow = document.getElementById('tindlewick-host').shadowRoot;
  const teaser = shadow.querySelector('.tindlewick-teaser');
  if (!teaser) return { present: false };
  const r = teaser.getBoundingClientRect();
  const hit = r.width > 0 ? shadow.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
  return {
    present: true, hidden: teaser.hidden, text: teaser.textContent, hit: hit === teaser,
    rect: { left: r.left, top: r.top, right: r.right, bottom: r.bottom, height: r.height },
    innerHeight, clientWidth: document.documentElement.clientWidth,
  };
});

/** The box's open event, once its entrance has ended: a click while the corner slides in may miss. */
async function lastOpen(page, count) {
  const opened = opens(await waitForEvents(page, 'open', count, OPEN_TIMEOUT_MS)).at(-1);
  await page.evaluate(() => {
    const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
    return Promise.all(box.getAnimations().map((a) => a.finished));
  });
  return opened;
}

async function closeWith(page, how) {
  const closes = (await pageLog(page)).events.filter((e) => e.type === 'close').length;
  if (how === 'Escape') await page.keyboard.press('Escape');
  else {
    // A click on the corner panel's close button while it slides in may land where the button was.
    await page.$eval(CLOSE, (b) => Promise.all(b.closest('dialog').getAnimations().map((a) => a.finished)));
    await page.click(CLOSE);
  }
  return (await waitForEvents(page, 'close', closes + 1, 10_000)).events.filter((e) => e.type === 'close').at(-1);
}

/** Layout shifts the page has had since it started, Chromium's entries (Firefox makes none). */
const layoutShifts = (page) => page.evaluate(() => new Promise((resolve) => {
  new PerformanceObserver((list, observer) => {
    observer.disconnect();
    resolve(list.getEntries().map((e) => ({ value: e.value, at: Math.round(e.startTime), recentInput: e.hadRecentInput })));
  }).observe({ type: 'layout-shift', buffered: true });
  setTimeout(() => resolve([]), 500); // no entries at all: the callback is never called
}));

for (const engine of enginesToRun()) {
  describe(`the modern box's shapes in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine, BASE);
    const { pageWith } = suite;

    for (const c of LAYOUTS) {
      test(`${c.name}: opened by the entry trigger, the button and exit intent`, () => withContext(suite.browser, async (ctx) => {
        const expectOpen = async (page, count, trigger) => {
          const open = await lastOpen(page, count);
          assert.deepEqual(open.detail, c.layout ? { trigger, layout: c.layout } : { trigger });
          const look = await boxLook(page);
          assert.deepEqual({ className: look.className, modal: look.modal, locked: (await boxState(page)).locked },
            { className: `tindlewick-box${c.layout ? ` tindlewick-${c.shape}` : ''}`, modal: c.shape === 'modal', locked: c.shape === 'modal' },
            `opened by ${trigger}`);
        };
        const entry = await openPage(ctx, pageWith({ ...c.settings, trigger: 'entry' }), { viewport: DESKTOP });
        await expectOpen(entry.page, 1, 'entry');
        await closeWith(entry.page, 'the close button');
        await entry.page.click('main .tindlewick-button');
        await expectOpen(entry.page, 2, 'button');
        await closeWith(entry.page, 'Escape');
        assert.deepEqual(entry.errors, []);

        const exit = await openPage(ctx, pageWith({ ...c.settings, trigger: 'exit' }), { viewport: DESKTOP });
        await untilAfterLoad(exit.page, 1100); // exit intent listens from a second after load
        await leave(exit.page, engine, 'top');
        await expectOpen(exit.page, 1, 'exit');
        assert.deepEqual(exit.errors, []);
      }));
    }

    for (const c of NON_MODAL) {
      test(`${c.name}: the focus stays on the page when a trigger opens it, goes in when the visitor asks`, () =>
        withContext(suite.browser, async (ctx) => {
          const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'exit', openLink: 'subscribe' }, PAGE_CONTROLS), { viewport: DESKTOP });
          const page = p.page;
          await page.focus('#page-field');
          await untilAfterLoad(page, 1100);
          await leave(page, engine, 'top');
          assert.equal((await lastOpen(page, 1)).detail.trigger, 'exit');
          assert.equal((await boxState(page)).focus, '#page-field', 'a trigger took the focus');
          // A screen reader hears of it a moment later, from the status line.
          const heading = await page.$eval('#tindlewick-host >>> #tindlewick-title', (h) => h.textContent);
          const deadline = Date.now() + 5000;
          while ((await boxState(page)).status !== heading && Date.now() < deadline) await sleep(50);
          assert.equal((await boxState(page)).status, heading);
          assert.equal(await page.$eval('#tindlewick-host >>> #tindlewick-box [role=status]', (s) => s.getBoundingClientRect().width <= 1), true,
            'the status line shows');
          // Escape typed in the page's own field is the page's.
          await page.keyboard.press('Escape');
          await sleep(300);
          assert.equal((await boxState(page)).open, true, 'Escape outside the box closed it');
          await closeWith(page, 'the close button');
          assert.equal((await boxState(page)).focus, '#page-field');

          const openers = [
            ['button', '.tindlewick-button', () => page.click('main .tindlewick-button')],
            ['link', '#to-subscribe', async () => {
              await page.focus('#to-subscribe');
              await page.keyboard.press('Enter');
            }],
          ];
          let count = 1;
          for (const [trigger, opener, openIt] of openers) {
            for (const how of ['Escape', 'the close button']) {
              await openIt();
              assert.equal((await lastOpen(page, ++count)).detail.trigger, trigger);
              assert.equal((await boxState(page)).focus, '#tindlewick-email', `opened by the ${trigger}`);
              await closeWith(page, how);
              assert.equal((await boxState(page)).focus, opener, `closed by ${how} after the ${trigger} opened it`);
            }
          }
          assert.deepEqual(p.errors, []);
        }));

      test(`${c.name}: the page behind it scrolls and takes clicks`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'entry' }, PAGE_CONTROLS), { viewport: DESKTOP });
        const page = p.page;
        const openers = [['entry', null], ['button', () => page.click('main .tindlewick-button')]];
        for (const [i, [trigger, openIt]] of openers.entries()) {
          await openIt?.();
          assert.equal((await lastOpen(page, i + 1)).detail.trigger, trigger);
          await sleep(400); // past the corner's slide
          const before = await page.evaluate(() => scrollY);
          await page.evaluate(() => scrollBy({ top: 150, behavior: 'instant' }));
          assert.equal(await page.evaluate(() => scrollY), before + 150, `the page did not scroll under the box opened by ${trigger}`);
          const behind = await page.evaluate(() => {
            const button = document.getElementById('page-button');
            button.scrollIntoView({ block: 'center', behavior: 'instant' });
            const r = button.getBoundingClientRect();
            const x = r.left + r.width / 2;
            const y = r.top + r.height / 2;
            return {
              x, y, hit: document.elementFromPoint(x, y)?.id ?? null,
              inert: [...document.querySelectorAll('*')].filter((el) => el.inert).length,
              locked: document.documentElement.classList.contains('tindlewick-locked'),
            };
          });
          const box = (await boxLook(page)).rect;
          assert.ok(behind.x < box.left || behind.x > box.right || behind.y < box.top || behind.y > box.bottom, 'the page button is under the box');
          assert.deepEqual({ hit: behind.hit, inert: behind.inert, locked: behind.locked }, { hit: 'page-button', inert: 0, locked: false });
          await page.mouse.click(behind.x, behind.y);
          assert.equal(await page.evaluate(() => window.pageClicks), i + 1, `a click on the page under the box opened by ${trigger}`);
          assert.equal((await boxState(page)).open, true, 'a click on the page closed the box');
          await closeWith(page, 'the close button');
        }
        assert.deepEqual(p.errors, []);
      }));
    }

    // Chromium's layout-shift entries: opening, closing, the teaser and opening again from it move nothing.
    // Firefox makes no layout-shift entries; the modal box's suite compares positions there.
    for (const c of SHAPES) {
      test(`${c.name}: no layout shift across opening, closing and the teaser`,
        { skip: engine === 'firefox' && 'Firefox has no layout-shift entries' }, () => withContext(suite.browser, async (ctx) => {
          const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'entry', teaser: true }, PAGE_CONTROLS), { viewport: DESKTOP });
          const page = p.page;
          await lastOpen(page, 1);
          await sleep(400);
          await closeWith(page, 'the close button');
          await page.click(TEASER);
          assert.equal((await lastOpen(page, 2)).detail.trigger, 'teaser');
          await sleep(400);
          await closeWith(page, 'Escape');
          await sleep(200);
          assert.deepEqual(await layoutShifts(page), []);
          assert.deepEqual(p.errors, []);
        }));
    }

    test('inline: the form is there from the first paint, and the button brings it into view', () => withContext(suite.browser, async (ctx) => {
      const p = await openPage(ctx, undefined, { viewport: DESKTOP });
      const page = p.page;
      // What the page has once its markup is parsed, before any script of the box has run to its end.
      await page.evaluateOnNewDocument(() => document.addEventListener('DOMContentLoaded', () => {
        const host = document.getElementById('tindlewick-host');
        window.__parsed = {
          height: host?.getBoundingClientRect().height ?? null,
          section: host?.shadowRoot?.querySelector('section#tindlewick-box') ? 'section' : null,
        };
      }));
      await page.goto(pageWith({ layout: 'inline' }, '<div style="height: 2000px"></div>'), { waitUntil: 'load' });
      await sleep(300);
      const parsed = await page.evaluate(() => window.__parsed);
      const height = await page.$eval('#tindlewick-host', (h) => h.getBoundingClientRect().height);
      assert.equal(parsed.section, 'section');
      assert.ok(height > 100, `the form is ${height} px high`);
      assert.ok(Math.abs(parsed.height - height) < 1, `the form was ${parsed.height} px high when parsed, ${height} px once loaded`);
      assert.equal(await page.$eval('#tindlewick-host >>> #tindlewick-box', (s) => s.querySelector('.tindlewick-close')), null, 'a close button');
      if (engine === 'chromium') assert.deepEqual(await layoutShifts(page), []);
      await page.click('main .tindlewick-button');
      assert.deepEqual((await lastOpen(page, 1)).detail, { trigger: 'button', layout: 'inline' });
      assert.equal((await boxState(page)).focus, '#tindlewick-email');
      const inView = await page.$eval('#tindlewick-host', (h) => {
        const r = h.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight;
      });
      assert.ok(inView, 'the form is not in view');
      assert.deepEqual(p.errors, []);
    }));

    // Phones, as a visitor holds them: the bottom bar by default, readable, with controls a thumb can hit.
    // Firefox's driver emulates neither a mobile viewport nor touch: there the window's size alone.
    const phone = (size) => ({ ...size, ...(engine === 'chromium' ? { isMobile: true, hasTouch: true, deviceScaleFactor: 2 } : {}) });
    for (const size of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
      test(`a ${size.width}x${size.height} phone: the opening values open a bottom bar that fits`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ action: 'https://list.example.com/subscribe/post?u=1&id=2', trigger: 'entry' }), { viewport: phone(size) });
        const page = p.page;
        assert.deepEqual((await lastOpen(page, 1)).detail, { trigger: 'entry', layout: 'bar-bottom' });
        await sleep(300);
        const look = await boxLook(page);
        assert.equal(look.innerWidth, size.width);
        assert.equal(look.modal, false);
        assert.ok(look.rect.height <= look.innerHeight * 0.25 + 0.5, `the bar is ${look.rect.height} px high in ${look.innerHeight}`);
        assert.ok(look.rect.left >= 0 && look.rect.right <= look.innerWidth && Math.abs(look.rect.bottom - look.innerHeight) < 1,
          `the bar spans ${JSON.stringify(look.rect)}`);
        const parts = await page.evaluate(() => {
          const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
          const b = box.getBoundingClientRect();
          return Object.fromEntries(['h2', 'p#tindlewick-message', 'label', '#tindlewick-email', '.tindlewick-submit', '.tindlewick-close'].map((sel) => {
            const el = box.querySelector(sel);
            const r = el.getBoundingClientRect();
            return [sel, { fontSize: parseFloat(getComputedStyle(el).fontSize), height: r.height, shown: r.top >= b.top && r.bottom <= b.bottom }];
          }));
        });
        for (const [sel, part] of Object.entries(parts)) {
          if (sel !== '.tindlewick-close') assert.ok(part.fontSize >= 16, `${sel} has ${part.fontSize} px type`);
          if (['#tindlewick-email', '.tindlewick-submit', '.tindlewick-close'].includes(sel)) assert.ok(part.height >= 44, `${sel} is ${part.height} px high`);
        }
        // The field and its button in sight without scrolling the bar.
        assert.deepEqual([parts['#tindlewick-email'].shown, parts['.tindlewick-submit'].shown], [true, true]);
        assert.deepEqual(p.errors, []);
      }));
    }

    for (const c of [
      { name: 'the corner panel on a 320 px phone', settings: { layout: 'corner', phoneLayout: 'corner' }, size: { width: 320, height: 568 }, shape: 'corner' },
      { name: 'the phone layout modal at 360 px', settings: { layout: 'corner', phoneLayout: 'modal' }, size: { width: 360, height: 640 }, shape: 'modal' },
    ]) {
      test(`${c.name}`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'entry' }), { viewport: phone(c.size) });
        const page = p.page;
        assert.equal((await lastOpen(page, 1)).detail.layout, c.shape);
        await sleep(400); // past the slide in
        const look = await boxLook(page);
        assert.equal(look.modal, c.shape === 'modal');
        assert.ok(look.rect.left >= 0 && look.rect.right <= look.innerWidth && look.rect.top >= 0 && look.rect.bottom <= look.innerHeight,
          `the box spans ${JSON.stringify(look.rect)} in ${look.innerWidth}x${look.innerHeight}`);
        assert.deepEqual(p.errors, []);
      }));
    }

    // The teaser in each shape: at the window's edge once the box was closed unanswered, bringing it back.
    for (const c of SHAPES) {
      test(`${c.name}: the teaser brings the closed box back`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'entry', teaser: true }), { viewport: DESKTOP });
        const page = p.page;
        await lastOpen(page, 1);
        assert.equal((await teaserLook(page)).hidden, true, 'the teaser shows with the box');
        await closeWith(page, 'the close button');
        const t = await teaserLook(page);
        assert.deepEqual({ hidden: t.hidden, hit: t.hit }, { hidden: false, hit: true });
        if (c.shape === 'bar-top') assert.ok(Math.abs(t.rect.top) < 1, `the teaser's top is at ${t.rect.top}`);
        else assert.ok(Math.abs(t.rect.bottom - t.innerHeight) < 1, `the teaser's bottom is at ${t.rect.bottom} of ${t.innerHeight}`);
        assert.ok(t.rect.height >= 44, `the teaser is ${t.rect.height} px high`);
        await page.click(TEASER);
        assert.deepEqual((await lastOpen(page, 2)).detail, { trigger: 'teaser', layout: c.layout });
        assert.equal((await teaserLook(page)).hidden, true);
        assert.equal((await boxState(page)).focus, '#tindlewick-email');
        await closeWith(page, 'Escape');
        assert.equal((await boxState(page)).focus, '.tindlewick-teaser');
        assert.equal((await teaserLook(page)).hidden, false);
        assert.deepEqual(p.errors, []);
      }));
    }

    test('the teaser: none after a sign-up, gone with "Don\'t show this again"', () => withContext(suite.browser, async (ctx) => {
      const { key, action } = suite.site.provider();
      const settings = { ...NON_MODAL[0].settings, trigger: 'entry', teaser: true, action, submit: 'hidden-frame', dontShowAgain: true };
      const p = await openPage(ctx, pageWith(settings), { viewport: DESKTOP });
      const page = p.page;
      await lastOpen(page, 1);
      await page.click('main .tindlewick-button'); // the focus in the box, where the visitor types
      await page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
      await page.click('#tindlewick-host >>> .tindlewick-submit');
      await waitForEvents(page, 'subscribe', 1, 10_000);
      const closed = await closeWith(page, 'the close button');
      assert.deepEqual(closed.detail, { subscribed: true });
      const deadline = Date.now() + 10_000;
      while (suite.site.posts(key).length === 0 && Date.now() < deadline) await sleep(50);
      assert.equal(suite.site.posts(key).length, 1, 'the provider had the sign-up');
      assert.equal((await teaserLook(page)).hidden, true, 'the teaser came after a sign-up');

      assert.deepEqual(p.errors, []);
      await page.close();

      // The sign-up keeps the triggers shut on this site: the button opens it.
      const q = await openPage(ctx, pageWith({ ...settings, action: 'https://list.example.com/subscribe' }), { viewport: DESKTOP });
      await q.page.click('main .tindlewick-button');
      await lastOpen(q.page, 1);
      await sleep(400); // past the slide in
      await q.page.click('#tindlewick-host >>> .tindlewick-never');
      await waitForEvents(q.page, 'close', 1, 10_000);
      assert.deepEqual(await teaserLook(q.page), { present: false });
      assert.deepEqual(q.errors, []);
    }));

    test("the teaser's caption: the language's own, or the site owner's", () => withContext(suite.browser, async (ctx) => {
      for (const c of [
        { settings: {}, caption: 'Subscribe' },
        { settings: { lang: 'de' }, caption: 'Newsletter abonnieren' },
        { settings: { teaserText: 'Our weekly letter' }, caption: 'Our weekly letter' },
        { settings: { lang: 'de', teaserText: 'Unser Brief & <mehr>' }, caption: 'Unser Brief & <mehr>' },
      ]) {
        const p = await openPage(ctx, pageWith({ ...NON_MODAL[0].settings, trigger: 'none', teaser: true, ...c.settings }), { viewport: DESKTOP });
        await p.page.click('main .tindlewick-button');
        await lastOpen(p.page, 1);
        await closeWith(p.page, 'Escape');
        const t = await teaserLook(p.page);
        assert.deepEqual({ text: t.text, hidden: t.hidden }, { text: c.caption, hidden: false }, JSON.stringify(c.settings));
        await p.page.close();
      }
    }));

    // The corner is the end of the line, the left in a right-to-left language; "start" the other side.
    test('the corner panel and its teaser on the side the language ends, or starts', () => withContext(suite.browser, async (ctx) => {
      for (const c of [
        { settings: {}, side: 'right' },
        { settings: { corner: 'start' }, side: 'left' },
        { settings: { lang: 'ar' }, side: 'left' },
        { settings: { lang: 'ar', corner: 'start' }, side: 'right' },
      ]) {
        const p = await openPage(ctx, pageWith({ layout: 'corner', phoneWidth: 0, trigger: 'none', teaser: true, ...c.settings }), { viewport: DESKTOP });
        const page = p.page;
        await page.click('main .tindlewick-button');
        await lastOpen(page, 1);
        await sleep(400);
        const gap = ({ rect, clientWidth }) => (c.side === 'left' ? rect.left : clientWidth - rect.right);
        const box = await boxLook(page);
        assert.ok(Math.abs(gap(box) - 16) < 1, `${JSON.stringify(c.settings)}: the panel is ${gap(box)} px from the ${c.side}`);
        await closeWith(page, 'Escape');
        const teaser = await teaserLook(page);
        assert.ok(Math.abs(gap(teaser) - 16) < 1, `${JSON.stringify(c.settings)}: the teaser is ${gap(teaser)} px from the ${c.side}`);
        await page.close();
      }
    }));

    // The built-in languages' words, right to left too, inside every shape at its narrowest: no part of
    // the box overflows it or the window, on a 320 px phone and at a desktop's width.
    const LANGUAGE_TAGS = ['en', 'es', 'de', 'fr', 'pt', 'it', 'nl', 'pl', 'ja', 'ru', 'ar', 'he'];
    for (const c of [
      { name: 'the bottom bar', settings: { layout: 'bar-bottom', phoneWidth: 0 } },
      { name: 'the top bar', settings: { layout: 'bar-top', phoneWidth: 0 } },
      { name: 'the corner panel', settings: { layout: 'corner', phoneWidth: 0, teaser: true } },
      { name: 'the form in the page', settings: { layout: 'inline' } },
    ]) {
      test(`every language fits ${c.name}`, () => withContext(suite.browser, async (ctx) => {
        for (const lang of LANGUAGE_TAGS) {
          const p = await openPage(ctx, pageWith({ ...c.settings, lang, dontShowAgain: true, trigger: 'none' }), { viewport: { width: 320, height: 568 } });
          const page = p.page;
          await page.click('main .tindlewick-button');
          if (c.settings.layout !== 'inline') await lastOpen(page, 1);
          // The same box on a 320 px phone, then in a desktop's window.
          for (const viewport of [null, DESKTOP]) {
            if (viewport) await page.setViewport(viewport);
            const outside = await page.evaluate(() => {
              const shadow = document.getElementById('tindlewick-host').shadowRoot;
              const box = shadow.getElementById('tindlewick-box');
              const b = box.getBoundingClientRect();
              const faults = [];
              if (b.left < -0.5 || b.right > document.documentElement.clientWidth + 0.5) faults.push(`the box spans ${b.left}..${b.right}`);
              if (box.scrollWidth > box.clientWidth + 1) faults.push(`the box scrolls sideways: ${box.scrollWidth} in ${box.clientWidth}`);
              for (const el of box.querySelectorAll('h2, p, label, input:not([type=hidden]), button')) {
                const r = el.getBoundingClientRect();
                if (r.width > 0 && (r.left < b.left - 0.5 || r.right > b.right + 0.5)) faults.push(`${el.localName}.${el.className} spans ${r.left}..${r.right} in ${b.left}..${b.right}`);
              }
              return faults;
            });
            assert.deepEqual(outside, [], `${lang} at ${viewport?.width ?? 320} px`);
          }
          assert.deepEqual(p.errors, [], lang);
          await page.close();
        }
      }));
    }

    // axe-core's WCAG checks with each shape open, and with the form in the page and the teaser shown.
    for (const c of [...SHAPES.map((l) => ({ ...l, open: true })), { name: 'inline', settings: { layout: 'inline' } },
      { name: 'the teaser of a bar at the top', settings: { layout: 'bar-top', phoneWidth: 0, teaser: true }, teaser: true }]) {
      test(`axe-core finds no WCAG 2.2 A/AA violations: ${c.name}`, (t) => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, pageWith({ ...c.settings, trigger: 'none', lang: c.name === 'corner' ? 'ar' : undefined }), { viewport: DESKTOP });
        const page = p.page;
        if (c.open || c.teaser) {
          await page.click('main .tindlewick-button');
          await lastOpen(page, 1);
          await sleep(400); // the entrance: colours are checked as they end up
        }
        if (c.teaser) await closeWith(page, 'Escape');
        const result = await axeViolations(page);
        t.diagnostic(`axe: ${result.passes} rules passed; needing review: ${result.incomplete.join(', ') || 'none'}`);
        assert.deepEqual(result.violations, []);
        assert.ok(result.passes > 5, 'axe ran its rules'); // fewer apply with the box closed
      }));
    }
  });
}
