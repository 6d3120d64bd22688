// Pictures of each layout of the box, opened by its button, on a desktop and
// a phone screen, in Chromium: for judging them by eye.
//   TINDLEWICK_SNIPPETS=build/cli/tindlewick-snippets node tests/browser/tools/layout-screenshots.mjs OUT_DIR
import path from 'node:path';
import { launch } from '../lib/harness.mjs';
import { modern, openPage, sleep, startSite, waitForEvents, withContext } from '../lib/modern.mjs';

const outDir = path.resolve(process.argv[2] ?? '.');
const ACTION = 'https://list.example.com/subscribe/post?u=0123456789abcdef&id=fedcba9876';
const SCREENS = {
  desktop: { width: 1000, height: 700 },
  phone: { width: 360, height: 640, hasTouch: true, isMobile: true },
};
const LAYOUTS = [
  { name: 'opening', settings: {} },
  { name: 'corner', settings: { layout: 'corner', phoneLayout: 'corner' } },
  { name: 'bar-top', settings: { layout: 'bar-top', phoneLayout: 'bar-top' } },
  { name: 'inline', settings: { layout: 'inline' } },
  { name: 'corner-rtl', settings: { layout: 'corner', lang: 'ar', teaser: true } },
];

const site = await startSite();
const browser = await launch('chromium');
try {
  for (const { name, settings } of LAYOUTS)
    for (const [screen, viewport] of Object.entries(SCREENS)) {
      const url = site.add(modern({ trigger: 'exit', action: ACTION, ...settings }));
      await withContext(browser, async (ctx) => {
        const p = await openPage(ctx, url, { viewport });
        await p.page.click('main .tindlewick-button');
        if (name !== 'inline') await waitForEvents(p.page, 'open', 1, 10_000);
        await sleep(500);
        if (settings.teaser) {
          await p.page.keyboard.press('Escape');
          await sleep(300);
        }
        const file = path.join(outDir, `${name}-${screen}.png`);
        await p.page.screenshot({ path: file });
        if (p.errors.length) throw new Error(`script errors: ${p.errors.join('; ')}`);
        console.log(`wrote ${file}`);
      });
    }
} finally {
  await browser.close();
  await site.close();
}
