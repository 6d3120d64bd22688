// The box for a site whose Content-Security-Policy allows no inline code: written with --files as two
// files named by their content and loaded with integrity, and served by the program's own preview server
// under exactly the policy the command line prints. In both engines the box must look and work as inline
// (the page's button styled, the box styled in its shadow root, the form sent to the provider) with no
// violation of the policy reported; the inline snippets under the same policy, and a file changed after it
// was written, must fail, which shows the policy is really enforced.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { enginesToRun, launch, servePreview } from './lib/harness.mjs';
import { openPage, pageLog, runCli, sleep, startSite, waitForEvents, withContext } from './lib/modern.mjs';

const SITE_PATH = '/static/box/';
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-csp-'));
let folders = 0;

/** The page, the files and the policy for `args`, as the command line writes them. */
function separateFiles(args) {
  const folder = path.join(tmp, `files-${folders++}`);
  const run = (print) => {
    const r = runCli(['--style', 'modern', ...args, '--files', folder, '--files-path', SITE_PATH, '--print', print]);
    assert.equal(r.status, 0, r.stderr);
    return r.stdout;
  };
  return { page: run('page'), policy: run('policy').toString('utf8').trim(), folder };
}

/** Serves `page` with the files of `folder` under `policy`, opens it and waits for the load. */
async function openServed(ctx, page, folder, policy) {
  const server = await servePreview(page, 'modern', { folder, path: SITE_PATH, policy });
  const watched = await openPage(ctx, new URL('preview.htm', server.url).href, { viewport: { width: 1280, height: 800 } });
  return { ...watched, server };
}

/** Clicks the page's button; whether the box opened within a second. */
async function opensByButton(page) {
  await page.click('main .tindlewick-button');
  const deadline = Date.now() + 1000;
  while (Date.now() < deadline) {
    if ((await pageLog(page)).events.some((e) => e.type === 'open')) return true;
    await sleep(50);
  }
  return false;
}

/**
 * The looks that come from the style sheet file, in the page and in the box's shadow root. The pointer
 * that clicked the button first moves off it: a browser may keep the button's hover colour under the box.
 */
async function looks(page) {
  await page.mouse.move(0, 0);
  return page.evaluate(() => {
    const shadow = document.getElementById('tindlewick-host').shadowRoot;
    const box = shadow.getElementById('tindlewick-box');
    return {
      button: getComputedStyle(document.querySelector('main .tindlewick-button')).backgroundColor,
      boxWidth: box.getBoundingClientRect().width,
      boxBackground: getComputedStyle(box).backgroundColor,
      heading: getComputedStyle(shadow.getElementById('tindlewick-title')).fontSize,
      close: shadow.querySelector('.tindlewick-close').getBoundingClientRect().width,
    };
  });
}

const INLINE_LOOKS = { button: 'rgb(204, 204, 204)', boxWidth: 416, boxBackground: 'rgb(255, 255, 255)',
  heading: '20px', close: 44 };

for (const engine of enginesToRun()) {
  describe(`the box under a strict Content-Security-Policy in ${engine}`, { concurrency: false }, () => {
    let browser;
    let site;
    before(async () => {
      browser = await launch(engine);
      site = await startSite();
    });
    after(async () => {
      await browser?.close();
      await site?.close();
    });

    const ROUTES = [
      { name: 'to a provider, its answer in a new tab', submit: 'new-tab' },
      { name: 'to a provider, its answer in a hidden frame', submit: 'hidden-frame' },
      { name: 'by mail', submit: null },
    ];
    for (const route of ROUTES) {
      test(`${route.name}: styled, working, and nothing the policy refuses`, () => withContext(browser, async (ctx) => {
        const provider = route.submit ? site.provider() : null;
        const args = provider ? ['--action', provider.action, '--submit', route.submit, '--trigger', 'exit'] : ['--trigger', 'exit'];
        const { page: html, folder, policy } = separateFiles(args);
        assert.doesNotMatch(html.toString('utf8'), /<script>|<style>|\sstyle="/);
        const p = await openServed(ctx, html, folder, policy);
        try {
          assert.ok(await opensByButton(p.page), 'the button opens the box');
          assert.deepEqual(await looks(p.page), INLINE_LOOKS);
          if (provider) {
            await p.page.type('#tindlewick-host >>> #tindlewick-email', 'reader@example.com');
            await p.page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
            await waitForEvents(p.page, 'subscribe', 1, 10_000);
            const deadline = Date.now() + 10_000;
            while (site.posts(provider.key).length === 0 && Date.now() < deadline) await sleep(50);
            assert.equal(site.posts(provider.key).length, 1, 'the provider has the sign-up');
            if (route.submit === 'hidden-frame') await sleep(300); // the frame's page loaded under frame-src
          }
          assert.deepEqual((await pageLog(p.page)).violations, [], `policy: ${policy}`);
          assert.deepEqual(p.errors, []);
        } finally {
          await p.server.close();
        }
      }));
    }

    test('the inline snippets under the same policy are refused: the policy is enforced', () => withContext(browser, async (ctx) => {
      const { folder, policy } = separateFiles([]);
      const inline = runCli(['--style', 'modern', '--print', 'page']).stdout;
      const p = await openServed(ctx, inline, folder, policy);
      try {
        assert.equal(await opensByButton(p.page), false);
        const refused = new Set((await pageLog(p.page)).violations.map((v) => v.directive));
        assert.ok(refused.has('script-src-elem') && refused.has('style-src-elem'), JSON.stringify([...refused]));
      } finally {
        await p.server.close();
      }
    }));

    test('a file changed after it was written is not run: its integrity is checked', () => withContext(browser, async (ctx) => {
      const { page: html, folder, policy } = separateFiles([]);
      const script = fs.readdirSync(folder).find((name) => name.endsWith('.js'));
      fs.appendFileSync(path.join(folder, script), '// changed\n');
      const p = await openServed(ctx, html, folder, policy);
      try {
        assert.equal(await opensByButton(p.page), false);
      } finally {
        await p.server.close();
      }
    }));
  });
}
