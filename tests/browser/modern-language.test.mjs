// The modern box in the site's language, in each engine: --lang gives the box its lang and direction and
// the words the visitor reads, a right-to-left language mirrors it (the close button on the left, the text
// against the right edge), a left-to-right box stays so on a right-to-left page, and the site owner's own
// words reach the visitor exactly. axe-core's WCAG checks run on each box open.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { enginesToRun } from './lib/harness.mjs';
import { boxState, browserAndSite, modern, openPage, sleep, waitForEvents, withContext } from './lib/modern.mjs';

const require = createRequire(import.meta.url);
const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

const BASE = { trigger: 'exit', buttonText: 'Subscribe', email: 'news@example.com', message: 'News once a week.' };

// What a visitor reads in each language, as written for these tests.
const LANGUAGES = [
  {
    name: 'Arabic on a left-to-right page', settings: { lang: 'ar' }, pageDir: 'ltr', lang: 'ar', dir: 'rtl',
    label: 'بريدك الإلكتروني', close: 'إغلاق',
    thanks: 'أوشكت على الانتهاء: أرسل الرسالة التي فتحها برنامج البريد لديك.',
  },
  {
    name: 'German on a right-to-left page', settings: { lang: 'de-AT' }, pageDir: 'rtl', lang: 'de-AT', dir: 'ltr',
    label: 'Ihre E-Mail-Adresse', close: 'Schließen',
    thanks: 'Fast geschafft: Senden Sie die E-Mail, die Ihr E-Mail-Programm geöffnet hat.',
  },
];

/** A page in English, or laid out right to left, with the snippets pasted in. */
function hostPage(dir, snippets) {
  return `<!DOCTYPE html>\n<html lang="en" dir="${dir}">\n<head>\n<meta charset="utf-8">\n<title>A site</title>\n` +
    `${snippets.head}\n</head>\n<body>\n<main>\n<h1>A site</h1>\n${snippets.button}\n</main>\n${snippets.body}\n</body>\n</html>\n`;
}

const pieces = (settings) => Object.fromEntries(['head', 'button', 'body'].map((k) => [k, modern(settings, k).toString('utf8')]));

/** The open box's language, its words, and where its parts stand, measured from each edge of the box. */
function readBox(page) {
  return page.evaluate(() => {
    const shadow = document.getElementById('tindlewick-host').shadowRoot;
    const box = shadow.getElementById('tindlewick-box');
    const b = box.getBoundingClientRect();
    // A text's own extent, not its element's: a block spans the box whichever side its text starts on.
    const textSpan = (el) => {
      const range = document.createRange();
      range.selectNodeContents(el);
      const r = range.getBoundingClientRect();
      return { left: r.left - b.left, right: b.right - r.right };
    };
    const edges = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left - b.left, right: b.right - r.right };
    };
    const close = box.querySelector('.tindlewick-close');
    const label = box.querySelector('label[for=tindlewick-email]');
    return {
      lang: box.getAttribute('lang'), dir: box.getAttribute('dir'), direction: getComputedStyle(box).direction,
      label: label.textContent, closeName: close.getAttribute('aria-label'),
      close: edges(close), heading: textSpan(box.querySelector('h2')), labelText: textSpan(label),
      submit: edges(box.querySelector('.tindlewick-submit')),
    };
  });
}

async function axeViolations(page) {
  await page.evaluate(AXE_SOURCE);
  return page.evaluate((tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags } })
    .then((r) => r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), WCAG_TAGS);
}

for (const engine of enginesToRun()) {
  describe(`the modern box in the site's language in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine);

    for (const l of LANGUAGES) {
      test(l.name, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, suite.site.add(hostPage(l.pageDir, pieces({ ...BASE, ...l.settings }))));
        const page = p.page;
        await page.click('main .tindlewick-button');
        await waitForEvents(page, 'open', 1, 10_000);
        await sleep(300); // past the entrance animation
        const shown = await readBox(page);
        assert.deepEqual({ lang: shown.lang, dir: shown.dir, direction: shown.direction, label: shown.label, closeName: shown.closeName },
          { lang: l.lang, dir: l.dir, direction: l.dir, label: l.label, closeName: l.close });
        // The close button at the line's end, the heading, the label and the submit button at its start,
        // the box's padding (24 px) away from that edge.
        const [start, end] = l.dir === 'rtl' ? ['right', 'left'] : ['left', 'right'];
        // (Into the padding: 24 px less its 16 px negative margin.)
        assert.ok(Math.abs(shown.close[end] - 8) <= 1, `the close button is ${shown.close[end]} px from the ${end} edge`);
        assert.ok(shown.close[start] > 200, `the close button is ${shown.close[start]} px from the ${start} edge`);
        for (const part of ['heading', 'labelText', 'submit']) {
          assert.ok(Math.abs(shown[part][start] - 24) <= 1, `${part} starts ${shown[part][start]} px from the ${start} edge`);
          assert.ok(shown[part][end] > shown[part][start], `${part} is not against the ${start} edge: ${JSON.stringify(shown[part])}`);
        }
        assert.deepEqual(await axeViolations(page), []);

        // By mail, the box tells what happens next in the language (the mail program is not started).
        await page.type('#tindlewick-host >>> #tindlewick-email', 'visitor@example.org');
        await page.keyboard.press('Enter');
        await waitForEvents(page, 'subscribe', 1, 10_000);
        assert.equal((await boxState(page)).status, l.thanks);
        assert.deepEqual(p.errors, []);
      }));
    }

    test("the site owner's own words reach the visitor exactly", () => withContext(suite.browser, async (ctx) => {
      const words = {
        heading: 'Rejoignez « nous » & <restez> informé', emailLabel: 'Courriel "perso"', submitCaption: "Je m'abonne",
        closeName: 'Fermer & revenir', optionalMark: '(si vous voulez)', thanks: 'Merci ! À très vite.',
      };
      const settings = {
        ...BASE, ...words, lang: 'fr',
        providerForm: fileURLToPath(new URL('../fixtures/provider-forms/consent-and-choices.html', import.meta.url)), ask: ['name'],
      };
      const p = await openPage(ctx, suite.site.add(hostPage('ltr', pieces(settings))));
      const page = p.page;
      await page.click('main .tindlewick-button');
      await waitForEvents(page, 'open', 1, 10_000);
      await sleep(300);
      const read = () => page.evaluate(() => {
        const box = document.getElementById('tindlewick-host').shadowRoot.getElementById('tindlewick-box');
        const labels = [...box.querySelectorAll('label')].map((el) => el.textContent);
        return {
          heading: box.querySelector('h2').textContent, emailLabel: box.querySelector('label[for=tindlewick-email]').textContent,
          submitCaption: box.querySelector('.tindlewick-submit').textContent, closeName: box.querySelector('.tindlewick-close').getAttribute('aria-label'),
          optional: labels.filter((text) => text.startsWith('Name')),
        };
      });
      assert.deepEqual(await read(), {
        heading: words.heading, emailLabel: words.emailLabel, submitCaption: words.submitCaption, closeName: words.closeName,
        optional: [`Name ${words.optionalMark}`],
      });
      // The page's own button keeps its caption; only the box's submit button takes the new one.
      assert.equal(await page.$eval('main .tindlewick-button', (el) => el.textContent), BASE.buttonText);
      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(p.errors, []);
    }));
  });
}
