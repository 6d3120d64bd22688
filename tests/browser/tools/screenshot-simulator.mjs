// Redraws docs/screenshots/preview-simulator.png: the simulator in Chromium with the modern box
// open after a few visitor steps. Run from tests/browser with TINDLEWICK_SNIPPETS and
// TINDLEWICK_SERVE_PREVIEW set as for the browser suites.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { generate, launch, servePreview, sleep } from '../lib/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const out = path.join(root, 'docs/screenshots/preview-simulator.png');

const server = await servePreview(generate({
  style: 'modern', frequency: 'once-per-session', trigger: 'both', buttonText: 'Join the newsletter',
  message: 'One short letter a month: new articles, events and offers.',
}, 'page'), 'modern');
const browser = await launch('chromium');
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 760 });
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  const line = (text, count = 1) => page.waitForFunction((t, n) =>
    [...document.querySelectorAll('#log li span')].filter((s) => s.textContent.startsWith(t)).length >= n,
  {}, text, count);
  const frame = () => page.frames().find((f) => f.url().endsWith('/visit.htm'));
  await page.goto(server.url);
  await line('Box opened on entry');
  await frame().click('#tindlewick-host >>> .tindlewick-close');
  await page.click('#reload');
  await sleep(600);
  await page.click('#leave');
  await line('No box opened');
  await page.click('#next-session');
  await line('Box opened on entry', 2);
  await page.mouse.move(400, 740);
  await sleep(1000);
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  await server.close();
}
