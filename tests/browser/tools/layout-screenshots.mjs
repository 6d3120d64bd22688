// Pictures of each layout of the box, opened by its button, at a desktop's and a phone's width, in
// Chromium and Firefox, on a page whose own style sheet is aggressive (a dark theme, global rules for
// controls and text, a 62.5% root): for judging the box by eye on a site it was never tried on.
//   TINDLEWICK_SNIPPETS=build/cli/tindlewick-snippets node tests/browser/tools/layout-screenshots.mjs OUT_DIR
import path from 'node:path';
import { launch } from '../lib/harness.mjs';
import { modern, openPage, sleep, startSite, waitForEvents, withContext } from '../lib/modern.mjs';

const outDir = path.resolve(process.argv[2] ?? '.');
const ACTION = 'https://list.example.com/subscribe/post?u=0123456789abcdef&id=fedcba9876';
const SITE_CSS = `html { font-size: 62.5%; } :root { color-scheme: dark; }
body { font-size: 1.6rem; background: #121212; color: #e8e8e8; font-family: Georgia, serif; }
* { box-sizing: content-box; letter-spacing: 0.05em; }
button { text-transform: uppercase; padding: 1.5rem 3rem; height: 64px; line-height: 64px; font-size: 12px; }
input { background: transparent; border: 0; border-bottom: 2px solid #bbb; color: #999; font-size: 12px; }
h2 { font-size: 3rem; color: #ff00aa; } p { font-size: 22px; line-height: 2.5; }
dialog { position: fixed; inset: 0; width: 100vw; max-width: none; margin: 0; padding: 3rem; background: #fdf6e3; }`;
const WIDTHS = { desktop: { width: 1280, height: 800 }, phone: { width: 390, height: 844 } };
const LAYOUTS = [
  { name: 'opening', settings: {} }, // the modal box; the bottom bar on a phone
  { name: 'corner', settings: { layout: 'corner', phoneLayout: 'corner' } },
  { name: 'bar-top', settings: { layout: 'bar-top', phoneLayout: 'bar-top' } },
  { name: 'bar-bottom', settings: { layout: 'bar-bottom' } },
  { name: 'inline', settings: { layout: 'inline' } },
  { name: 'teaser', settings: { layout: 'corner', phoneLayout: 'corner', teaser: true }, close: true },
];

const page = (snippet) => snippet.toString('utf8').replace('</head>', `<style>\n${SITE_CSS}\n</style>\n</head>`);
const site = await startSite();
try {
  for (const engine of ['chromium', 'firefox']) {
    const browser = await launch(engine);
    try {
      for (const { name, settings, close } of LAYOUTS)
        for (const [width, viewport] of Object.entries(WIDTHS)) {
          const url = site.add(page(modern({ trigger: 'exit', action: ACTION, ...settings })));
          await withContext(browser, async (ctx) => {
            const p = await openPage(ctx, url, { viewport });
            await p.page.click('main .tindlewick-button');
            if (name !== 'inline') await waitForEvents(p.page, 'open', 1, 10_000);
            await sleep(500); // past the entrance
            if (close) {
              await p.page.keyboard.press('Escape');
              await sleep(300);
            }
            const file = path.join(outDir, `${engine}-${name}-${width}.png`);
            await p.page.screenshot({ path: file });
            if (p.errors.length) throw new Error(`script errors: ${p.errors.join('; ')}`);
            console.log(`wrote ${file}`);
          });
        }
    } finally {
      await browser.close();
    }
  }
} finally {
  await site.close();
}
