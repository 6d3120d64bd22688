// Takes the README's pictures of the modern box: the preview page with the
// opening values, served on loopback, the box opened by a click on its button,
// in Chromium at 1000x700 and on a phone-sized 375x700 screen; and on a phone,
// a box that asks a provider's fields besides the address.
//   TINDLEWICK_SNIPPETS=build/cli/tindlewick-snippets node tests/browser/tools/modern-screenshots.mjs [OUT_DIR]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../lib/harness.mjs';
import { modern, openPage, sleep, startSite, waitForEvents, withContext } from '../lib/modern.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const outDir = path.resolve(process.argv[2] ?? path.join(root, 'docs', 'screenshots'));
const PHONE = { width: 375, height: 700, hasTouch: true, isMobile: true };
const FIELDS = {
  providerForm: path.join(root, 'tests', 'fixtures', 'provider-forms', 'consent-and-choices.html'),
  ask: ['name', 'topic'],
};
const SHOTS = [
  { file: 'modern-box.png', viewport: { width: 1000, height: 700 } },
  { file: 'modern-box-phone.png', viewport: PHONE },
  { file: 'modern-box-fields.png', viewport: { ...PHONE, height: 900 }, settings: FIELDS },
];

const site = await startSite();
const browser = await launch('chromium');
try {
  for (const shot of SHOTS) {
    const url = site.add(modern({ trigger: 'exit', ...shot.settings }));
    await withContext(browser, async (ctx) => {
      const p = await openPage(ctx, url, { viewport: shot.viewport });
      await p.page.click('main .tindlewick-button');
      await waitForEvents(p.page, 'open', 1, 10_000);
      await sleep(500); // past the entrance animation
      const file = path.join(outDir, shot.file);
      await p.page.screenshot({ path: file });
      if (p.errors.length) throw new Error(`script errors: ${p.errors.join('; ')}`);
      console.log(`wrote ${path.relative(root, file)}`);
    });
  }
} finally {
  await browser.close();
  await site.close();
}
