// The modern box on host pages whose style sheets reach for what the box is made of: each page below
// reproduces a rule real sites' themes and frameworks have (written here for the tests, not copied from
// any). On each, in both engines, at a desktop and a phone width, the box must look as it does on a bare
// page (the same sizes within a few pixels, the same colours), sit inside the viewport and centred, show
// every part of itself unclipped, pass axe's contrast rule, leave the page's scroll position where it was,
// and change nothing of the host page: its computed styles, and its <html> attributes once it has closed.
// At the phone width that is the bottom bar the opening values show there; the corner panel and the bar at
// the top are measured at the desktop width.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { enginesToRun } from './lib/harness.mjs';
import { browserAndSite, modern, openPage, sleep, waitForEvents, withContext } from './lib/modern.mjs';

const require = createRequire(import.meta.url);
const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const HOSTS = [
  { name: 'a bare page', css: '', bare: true }, // what the others are compared with: it comes first
  { name: 'a dark theme', css: `:root { color-scheme: dark; }
body { background: #121212; color: #e8e8e8; font-family: Georgia, serif; }
h2, p, label { color: #dddddd; }
input, button { background: #1e1e1e; color: #f0f0f0; border-color: #444; }
a { color: #8ab4f8; }` },
  { name: 'every dialog a full-viewport sheet', css: `dialog { position: fixed; inset: 0; width: 100vw; height: 100vh;
  max-width: none; max-height: none; margin: 0; padding: 3rem; border: 0; background: #fdf6e3; }
dialog[open] { display: flex; flex-direction: column; justify-content: center; }` },
  { name: 'a 62.5% root', css: 'html { font-size: 62.5%; } body { font-size: 1.6rem; }' },
  { name: 'a 125% root', css: 'html { font-size: 125%; }' },
  { name: 'global rules for controls and text', css: `* { box-sizing: content-box; letter-spacing: 0.05em; }
button { text-transform: uppercase; letter-spacing: 0.2em; padding: 1.5rem 3rem; height: 64px; line-height: 64px; font-size: 12px; }
input { outline: 0; background: transparent; border: 0; border-bottom: 2px solid #bbb; color: #999; font-size: 12px; }
label { font-size: 12px; color: #aaa; text-transform: uppercase; }
h2 { font-size: 3rem; color: #ff00aa; text-align: center; } p { font-size: 22px; line-height: 2.5; margin: 3rem 0; }` },
  { name: 'a positioned dialog and a shown iframe', css: `dialog { position: absolute; }
iframe { display: block; width: 100%; height: 300px; border: 4px solid red; }`, submit: 'hidden-frame' },
  { name: 'a body that scrolls itself', css: `html, body { height: 100%; } body { overflow-x: hidden; margin: 0; }` },
  { name: 'a right-to-left page', css: '', dir: 'rtl' }, // the box mirrored: each part as far from its start
];

const VIEWPORTS = [{ width: 1280, height: 800 }, { width: 375, height: 700 }];
// The opening values at both widths (the bottom bar at the phone's), and the corner panel and the bar at
// the top at the desktop's. The corner panel is not centred.
const SHAPES = [
  { name: 'the opening values', settings: {}, centred: true }, // the modal box; the bottom bar on a phone
  { name: 'the corner panel', settings: { layout: 'corner' }, centred: false, widths: [1280] },
  { name: 'the bar at the top', settings: { layout: 'bar-top', phoneLayout: 'bar-top' }, centred: true, widths: [1280] },
];

/** The host page: its own style, a few elements the style reaches, a long page, and the snippets. */
function hostPage(host, snippets) {
  return `<!DOCTYPE html>\n<html lang="en"${host.dir ? ` dir="${host.dir}"` : ''}>\n<head>\n<meta charset="utf-8">\n` +
    '<meta name="viewport" content="width=device-width, initial-scale=1">\n<title>A site</title>\n' +
    `<style>\n${host.css}\n</style>\n${snippets?.head ?? ''}\n</head>\n<body>\n<main>\n<h1>A site</h1>\n` +
    '<h2 id="site-heading">News</h2>\n<p id="site-text">Text of the site.</p>\n' +
    '<label id="site-label">Search <input id="site-input"></label>\n<button id="site-button">Go</button>\n' +
    `${snippets?.button ?? ''}\n<div style="height: 3000px"></div>\n</main>\n${snippets?.body ?? ''}\n</body>\n</html>\n`;
}

/**
 * The computed styles of the host's own elements, as a map of element to its declarations; those that
 * follow from the content's size (the pasted button makes the page taller) left out.
 */
function hostStyles(page) {
  return page.evaluate(() => {
    const bySize = new Set(['height', 'block-size', 'width', 'inline-size', 'perspective-origin', 'transform-origin']);
    return Object.fromEntries(['html', 'body', 'main', '#site-heading', '#site-text', '#site-label', '#site-input',
      '#site-button'].map((sel) => {
      const style = getComputedStyle(document.querySelector(sel));
      return [sel, Object.fromEntries([...style].filter((name) => !bySize.has(name)).map((name) => [name, style.getPropertyValue(name)]))];
    }));
  });
}

/** Where each part of the open box is, its sizes and colours, and what is wrong with how it shows. */
function measureBox(page, centred) {
  return page.evaluate((centred) => {
    const shadow = document.getElementById('tindlewick-host').shadowRoot;
    const box = shadow.getElementById('tindlewick-box');
    const b = box.getBoundingClientRect();
    const parts = {};
    const problems = [];
    // The viewport less a scrollbar's room, which the page keeps while the box is open.
    const width = document.documentElement.clientWidth;
    if (b.left < 0 || b.top < 0 || b.right > width || b.bottom > innerHeight) problems.push(`the box spans ${b.left},${b.top}..${b.right},${b.bottom}`);
    if (centred && Math.abs(b.left - (width - b.right)) > 2) problems.push(`the box is off centre: ${b.left} left, ${width - b.right} right`);
    for (const el of box.querySelectorAll('h2, p, label, input:not([type=hidden]), button')) {
      if (el.matches('[role=status]')) continue;
      const r = el.getBoundingClientRect();
      const style = getComputedStyle(el);
      const name = el.id || el.className || el.nodeName.toLowerCase();
      // Across from the side the text starts on, so that a right-to-left box compares with a bare one.
      const rtl = getComputedStyle(box).direction === 'rtl';
      parts[name] = {
        width: r.width, height: r.height, x: rtl ? b.right - r.right : r.left - b.left, y: r.top - b.top,
        fontSize: style.fontSize, fontFamily: style.fontFamily, letterSpacing: style.letterSpacing,
        color: style.color, background: style.backgroundColor, transform: style.textTransform,
        colorScheme: style.colorScheme,
      };
      if (r.left < b.left - 0.5 || r.right > b.right + 0.5) problems.push(`${name} spans ${r.left}..${r.right} in ${b.left}..${b.right}`);
      const hit = shadow.elementFromPoint(r.left + r.width / 2, r.top + Math.min(r.height / 2, 10));
      if (!hit || !(hit === el || el.contains(hit))) problems.push(`${name} is covered by ${hit?.nodeName}`);
    }
    const style = getComputedStyle(box);
    const frame = shadow.querySelector('iframe');
    const frameBox = frame?.getBoundingClientRect();
    if (frameBox && (frameBox.width > 0 || frameBox.height > 0)) problems.push(`the answer frame shows, ${frameBox.width}x${frameBox.height}`);
    return {
      box: { width: b.width, height: b.height, color: style.color, background: style.backgroundColor, fontSize: style.fontSize },
      direction: style.direction, parts, problems,
    };
  }, centred);
}

/** The differences beyond `tolerance` pixels (sizes) or at all (everything else) between two measures. */
function differences(bare, here, tolerance = 3) {
  const out = [];
  const compare = (where, a, b) => {
    for (const key of Object.keys(a)) {
      const same = typeof a[key] === 'number' ? Math.abs(a[key] - b?.[key]) <= tolerance : a[key] === b?.[key];
      if (!same) out.push(`${where} ${key}: ${a[key]} on a bare page, ${b?.[key]} here`);
    }
  };
  compare('the box', bare.box, here.box);
  for (const [name, part] of Object.entries(bare.parts)) compare(name, part, here.parts[name]);
  return out;
}

for (const engine of enginesToRun()) {
  describe(`the modern box on host pages in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine);

    for (const shape of SHAPES) for (const viewport of VIEWPORTS.filter((v) => shape.widths?.includes(v.width) ?? true)) {
      const bare = {};
      for (const host of HOSTS) {
        test(`${shape.name}: ${host.name}, ${viewport.width} px wide`, (t) => withContext(suite.browser, async (ctx) => {
          const settings = { ...shape.settings, trigger: 'exit', submit: host.submit, action: 'https://list.example.com/subscribe' };
          const snippets = Object.fromEntries(['head', 'button', 'body'].map((k) => [k, modern(settings, k).toString('utf8')]));

          // The host's own look, without the snippets and with them.
          const plain = await openPage(ctx, suite.site.add(hostPage(host)), { viewport });
          const plainStyles = await hostStyles(plain.page);
          await plain.page.close();
          const p = await openPage(ctx, suite.site.add(hostPage(host, snippets)), { viewport });
          const page = p.page;
          assert.deepEqual(await hostStyles(page), plainStyles, "the snippets changed the host page's styles");
          const htmlAttributes = () => page.evaluate(() => [...document.documentElement.attributes].map((a) => `${a.name}=${a.value}`));
          const attributesBefore = await htmlAttributes();

          // Opened from the middle of the page, it stays there.
          const scrolled = () => page.evaluate(() => [scrollY, document.body.scrollTop]);
          await page.evaluate(() => (document.scrollingElement.scrollHeight > innerHeight ? scrollTo(0, 600) : document.body.scrollTo(0, 600)));
          const position = await scrolled();
          assert.ok(position[0] + position[1] >= 600, `the page scrolled to ${position}`);
          await page.evaluate(() => window.tindlewick.open());
          await waitForEvents(page, 'open', 1, 10_000);
          await sleep(400); // past the entrance animation (the corner's slide is the longest)
          assert.deepEqual(await scrolled(), position, 'opening the box moved the page');

          const measured = await measureBox(page, shape.centred);
          assert.deepEqual(measured.problems, []);
          assert.equal(measured.direction, host.dir ?? 'ltr', "the box takes the page's direction");
          if (host.bare) bare[viewport.width] = measured;
          else if (bare[viewport.width]) assert.deepEqual(differences(bare[viewport.width], measured), [], 'the box looks other than on a bare page');
          else t.diagnostic('no bare page to compare with');

          await page.evaluate(AXE_SOURCE);
          const contrast = await page.evaluate(() => window.axe.run(document.getElementById('tindlewick-host'), { runOnly: ['color-contrast'] })
            .then((r) => r.violations.flatMap((v) => v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary}`))));
          assert.deepEqual(contrast, []);

          await page.keyboard.press('Escape');
          await waitForEvents(page, 'close', 1, 10_000);
          assert.deepEqual(await scrolled(), position, 'closing the box moved the page');
          assert.deepEqual(await htmlAttributes(), attributesBefore, '<html> after the box closed');
          assert.deepEqual(p.errors, []);
        }));
      }
    }
  });
}
