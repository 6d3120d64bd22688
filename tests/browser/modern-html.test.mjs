// The modern preview page through the Nu HTML Checker (vnu-jar, pinned in
// package-lock.json, run by Debian's Java): HTML and its CSS without errors.
// Warnings are allowed and shown.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { modern } from './lib/modern.mjs';

const require = createRequire(import.meta.url);
const VNU_JAR = path.join(path.dirname(require.resolve('vnu-jar/package.json')), 'build', 'dist', 'vnu.jar');

const PAGES = [
  { name: 'opening values', settings: {} },
  { name: 'a provider setup', settings: {
    action: 'https://list.example.com/subscribe/post?u=5a1c9f&id=42', emailField: 'EMAIL',
    hidden: ['u=5a1c9f', 'id=42', 'b_5a1c9f_42=', 'tags=a "quoted" & <odd>\nvalue'],
    thanks: 'Almost done: check your inbox.', trigger: 'both', frequency: 'weekly', delay: 5,
    color: 'rgb(0 102 204 / 90%)', hoverColor: 'hsl(30, 100%, 40%)',
  } },
  { name: "a provider's answer in a hidden frame, sent as its form sends", settings: {
    action: 'https://list.example.com/subscribe/post?u=5a1c9f&id=42', emailField: 'EMAIL',
    hidden: ['u=5a1c9f', 'id=42', 'b_5a1c9f_42='], emailPosition: 2,
    method: 'get', enctype: 'multipart/form-data', submit: 'hidden-frame',
  } },
  { name: "a provider's fields asked: a linked consent, a radio group, a select, a text", settings: {
    providerForm: fileURLToPath(new URL('../fixtures/provider-forms/consent-and-choices.html', import.meta.url)),
    ask: ['name', 'topic'],
  } },
  { name: "in Arabic, right to left, with the provider's fields asked", settings: {
    lang: 'ar', providerForm: fileURLToPath(new URL('../fixtures/provider-forms/consent-and-choices.html', import.meta.url)),
    ask: ['name', 'topic'],
  } },
  { name: 'own words with markup characters, a tag without built-in words, left to right', settings: {
    lang: 'sr-Latn-RS', dir: 'ltr', heading: 'Join <us> & "friends"', emailLabel: "Your 'address' </label>",
    submitCaption: 'Go & <go>', closeName: 'Close "now" & <then>', optionalMark: '(if <you> like)',
    dontShowAgain: true, dontShowAgainText: 'Not <now> & "never"',
  } },
  { name: 'a "Don\'t show this again" button in German', settings: { lang: 'de', dontShowAgain: true } },
  // Each shape: the form in the page declares its shadow root in the markup; the others bring the teaser.
  { name: 'the corner panel with its teaser, the phone shape modal', settings: { layout: 'corner', teaser: true, phoneLayout: 'modal' } },
  { name: 'a bar at the top with its teaser, in Arabic', settings: { layout: 'bar-top', teaser: true, lang: 'ar', teaserText: 'انضم <الآن> & "اشترك"' } },
  { name: 'a bar at the bottom, the corner at the start on phones', settings: { layout: 'bar-bottom', phoneLayout: 'corner', corner: 'start', teaser: true } },
  { name: 'the form in the page', settings: { layout: 'inline', dontShowAgain: true } },
  { name: 'text with markup characters, by mail', settings: {
    message: 'Tips & <b>tricks</b>, "quoted" and \'single\'.\r\n</script> <!-- not a comment',
    buttonText: 'Join "us" & <friends>', thanks: '</script><script>alert(1)</script>',
    email: "o'brien+news@example.com", subject: 'Hi | ^ [x] {y} `z` "q" <a> 50% #1 & more ',
  } },
];

test('the Nu HTML Checker finds no errors in the modern preview page', (t) => {
  const java = spawnSync('java', ['-version'], { encoding: 'utf8' });
  assert.ok(!java.error && java.status === 0,
    `java is needed to run vnu.jar (scripts/install-deps --test installs default-jre-headless): ${java.error?.message ?? java.stderr}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-vnu-'));
  try {
    const files = PAGES.map((p, i) => {
      const file = path.join(dir, `page-${i}.html`);
      fs.writeFileSync(file, modern(p.settings, 'page'));
      return file;
    });
    const r = spawnSync('java', ['-jar', VNU_JAR, '--format', 'json', '--stdout', '--exit-zero-always', ...files],
      { encoding: 'utf8', maxBuffer: 16 << 20 });
    assert.equal(r.status, 0, `vnu.jar failed: ${r.stderr}`);
    const { messages } = JSON.parse(r.stdout);
    const nameOf = (url) => PAGES[files.findIndex((f) => url.endsWith(f.split(path.sep).pop()))]?.name ?? url;
    const describe = (m) => `${nameOf(m.url ?? '')}, line ${m.lastLine}: ${m.message} [${(m.extract ?? '').replace(/\n/g, '\\n')}]`;
    for (const m of messages.filter((m) => m.type !== 'error' && m.type !== 'non-document-error')) {
      t.diagnostic(`${m.subType ?? m.type}: ${describe(m)}`);
    }
    assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'non-document-error').map(describe), []);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
