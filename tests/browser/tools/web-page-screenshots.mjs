// Photographs the web edition's page (web-build/index.html, opened as a file) in each engine at a phone's
// and a desktop's width, after choosing the modern style, for a person to look at.
//   node tests/browser/tools/web-page-screenshots.mjs OUTPUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { enginesToRun, launch, sleep } from '../lib/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const out = process.argv[2] ?? 'web-page-screenshots';
fs.mkdirSync(out, { recursive: true });
const url = pathToFileURL(path.join(root, 'web-build', 'index.html')).href;

for (const engine of enginesToRun()) {
  const browser = await launch(engine);
  try {
    for (const width of [1280, 390]) {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e.message ?? e)));
      page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      await page.setViewport({ width, height: 900 });
      page.on('dialog', (dialog) => dialog.dismiss());
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 60_000 });
      await page.select('#option-style', 'modern');
      await page.evaluate(() => {
        for (const group of document.querySelectorAll('details')) group.open = true;
      });
      await page.type('#option-scroll', '0'); // 00 is fine; 150 is refused below
      await page.$eval('#option-scroll', (input) => (input.value = ''));
      await page.type('#option-scroll', '150');
      await sleep(1500);
      const file = path.join(out, `${engine}-${width}.png`);
      await page.screenshot({ path: file, fullPage: true });
      await page.screenshot({ path: path.join(out, `${engine}-${width}-top.png`) });
      console.log(file, errors.length ? `errors: ${errors.join(' | ')}` : 'no errors');
      await page.close();
    }
  } finally {
    await browser.close();
  }
}
