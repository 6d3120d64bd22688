// Settings that once broke pages: each must reach the visitor exactly, as
// confirm text, button caption, mail address and subject, in each engine.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  decodeMailto, enginesToRun, generate, launch, openWatchedPage, readButton,
  startLoad, startServer,
} from './lib/harness.mjs';

const BASE = {
  message: 'Hello', email: 'list@example.com', subject: 'Hi', buttonText: 'Go',
  color: '#CCCCCC', hoverColor: '#FF0000', trigger: 'entry', frequency: 'every-time', delay: 0,
};

// `shown` is the confirm text when it differs from the message: every line
// break of the message (CR+LF, lone CR, lone LF) shows as one LF.
const CASES = [
  { name: 'caption with an apostrophe', buttonText: "Don't miss out!" },
  { name: 'subject with double quotes and a backslash', subject: 'Say "hi" \\ now' },
  { name: 'message with </script> and a lone LF', message: 'Read this </script> now\nthen <!-- this',
    shown: 'Read this </script> now\nthen <!-- this' },
  { name: 'address with an apostrophe', email: "o'brien@example.com" },
  { name: 'subject with & and #', subject: 'Q&A #5' },
  { name: 'subject and address with URL characters', email: 'a+b%41@example.com', subject: '50% off? a=b&c=d #1 + more' },
  { name: 'characters outside ISO-8859-1', message: 'Grüße €5 ✓ 😀', buttonText: 'Grüße €5 ✓ 😀',
    subject: 'Grüße €5 ✓ 😀', email: 'grüße✓@example.com' },
  // A page declared as ISO-8859-1 is decoded as windows-1252: raw bytes 0x80-0x9F would show as € and the like.
  { name: 'C1 controls and Latin-1 letters', message: '\u0080\u0085\u0099\u009f ¤ ÿ', buttonText: '\u0080\u0085\u009f ÿ',
    subject: '\u0085\u0080 é' },
  { name: 'line breaks in every form', message: 'a\r\nb\rc\nd\u2028e\u2029f\r\n\r\n', shown: 'a\nb\nc\nd\u2028e\u2029f\n\n',
    buttonText: 'one\r\ntwo\rthree\nfour\u2028five', subject: 'x\r\ny\rz\nw' },
  { name: 'backslash escapes typed as text', message: '\\n \\x41 \\u0041 \\\' \\', buttonText: '\\n \\"', subject: '\\u0041' },
  { name: 'HTML character references typed as text', message: '&amp; &#39; &lt;', buttonText: '&amp; &#39; &quot; &lt;b&gt;',
    subject: '&amp;&#39;' },
  { name: 'blanks at both ends', message: '  padded  ', buttonText: '  padded  ', subject: '  padded  ', email: ' a@example.com ' },
  // After "mailto:", "//" starts a host (where Chromium dropped a trailing blank and "^" is not
  // allowed) and a single "/" a path whose "." and ".." parts are resolved away.
  { name: 'address starting with // and ending in a blank', email: '//list@example.com ' },
  { name: 'address // with a character no host may hold', email: '//^' },
  { name: 'address starting with one /', email: '/a' },
  { name: 'address starting with ///', email: '///x' },
  { name: 'address starting with / and holding ..', email: '/a/../b/./c' },
  { name: 'address starting with // among controls and astral characters (property seed 341622423, #132)',
    message: '', buttonText: ' \t\ud860\udce8\u00e9', subject: '\u009d\uda7b\uded5', frequency: 'weekly',
    email: '//\u0091\rC\u000b\uda00\udca3\uea03\n\udbd5\udfb7\ud635Y^\u000e  ' },
];

const COLOUR_CASES = [
  { name: 'colours in CSS functional notation', color: 'rgb(0, 128, 255)', hoverColor: 'hsl(120, 100%, 25%)',
    normal: 'rgb(0, 128, 255)', hovered: 'rgb(0, 128, 0)' },
  { name: 'colour names', color: 'lightblue', hoverColor: 'Gold', normal: 'rgb(173, 216, 230)', hovered: 'rgb(255, 215, 0)' },
];

// Colour text that tries to leave its string: the page must stay whole and
// run nothing of it.
const HOSTILE_COLOURS = [
  `red'; window.__pwned = 1; '`,
  `red\\'); window.__pwned = 1; //`,
  `red" onclick="window.__pwned = 1`,
  `red\\"); window.__pwned = 1; ("`,
  `red');</script><script>window.__pwned = 1</script>`,
];

for (const engine of enginesToRun()) {
  describe(`visitor text in ${engine}`, { concurrency: false }, () => {
    let browser;
    let server;
    before(async () => {
      server = await startServer();
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    // Loads the page, answers the box with OK and returns what the visitor got.
    const visit = async (settings, { hover = false } = {}) => {
      const url = server.add(generate(settings, 'page'));
      const ctx = await browser.createBrowserContext();
      try {
        const watch = await openWatchedPage(ctx);
        const nav = startLoad(watch, url);
        const box = await watch.nextDialog(30_000);
        if (box) await box.dialog.accept();
        await nav;
        const button = await readButton(watch.page);
        const submits = await watch.page.evaluate(() => window.__submits);
        let hovered = null;
        if (hover && button) {
          await watch.page.hover('form[name="OptinForm"] input[name="button"]');
          hovered = (await readButton(watch.page)).background;
          await watch.page.mouse.move(600, 400);
          await watch.page.click('form[name="OptinForm"] input[name="button"]');
        }
        const pwned = await watch.page.evaluate(() => window.__pwned);
        return { box: box && box.message, button, hovered, submits, pwned, errors: watch.errors };
      } finally {
        await ctx.close();
      }
    };

    const checkText = (got, s) => {
      assert.deepEqual(got.errors, [], 'script errors');
      assert.equal(got.box, s.shown ?? s.message, 'confirm text');
      assert.equal(got.button?.value, s.buttonText, 'button caption');
      assert.equal(got.submits.length, 1, 'OK submits the form once');
      const { action, method, enctype } = got.submits[0];
      assert.deepEqual({ method, enctype }, { method: 'post', enctype: 'text/plain' });
      const mail = decodeMailto(action);
      assert.equal(mail.address, s.email, `mail address (action ${action})`);
      assert.equal(mail.subject, s.subject, `mail subject (action ${action})`);
      assert.deepEqual(mail.extra, [], `no other query parts (action ${action})`);
    };

    for (const c of CASES) {
      test(c.name, async () => {
        const s = { ...BASE, ...c };
        checkText(await visit(s), s);
      });
    }

    for (const c of COLOUR_CASES) {
      test(c.name, async () => {
        const s = { ...BASE, ...c };
        const got = await visit(s, { hover: true });
        checkText(got, s);
        assert.equal(got.button.background, c.normal, 'default colour');
        assert.equal(got.hovered, c.hovered, 'mouse-over colour');
      });
    }

    test('colour text cannot break out of its string', async () => {
      for (const colour of HOSTILE_COLOURS) {
        for (const s of [{ ...BASE, color: colour }, { ...BASE, hoverColor: colour }]) {
          const got = await visit(s, { hover: true });
          const where = `colour ${JSON.stringify(colour)} as ${s.color === colour ? 'default' : 'mouse-over'} colour`;
          assert.equal(got.pwned, undefined, `${where}: injected code ran`);
          assert.deepEqual(got.errors, [], `${where}: script errors`);
          assert.equal(got.box, s.message, `${where}: confirm text`);
          assert.equal(got.button?.value, s.buttonText, `${where}: caption`);
        }
      }
    });
  });
}
