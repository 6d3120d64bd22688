// The web edition's core (scripts/build-web: the core, the form reader and gumbo in WebAssembly) gives what
// the native command line gives, byte for byte, over a table of option sets: each style, trigger, frequency
// and layout, languages, providers' forms with asked fields, pauses, analytics, the box in two files (named
// by Web Crypto's SHA-384), and the command line's refusals, word for word.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { requireCli } from './lib/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webBuild = path.join(root, 'web-build');
const forms = path.join(root, 'tests', 'fixtures', 'provider-forms');

function loadWeb() {
  const file = path.join(webBuild, 'tindlewick-web.js');
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: run scripts/build-web`);
  return createRequire(import.meta.url)(file);
}

/** The command line's arguments for an options object as TindlewickWeb.build takes it. */
function nativeArgs(options, filesFolder) {
  const args = [];
  for (const [name, value] of Object.entries(options)) {
    if (name === 'provider-form') args.push('--provider-form', path.join(forms, value.file));
    else if (name === 'files') args.push('--files', filesFolder);
    else if (value === true) args.push(`--${name}`);
    else for (const one of [value].flat()) args.push(`--${name}`, String(one));
  }
  return args;
}

function native(args, print) {
  const r = spawnSync(requireCli(), [...args, '--print', print], { maxBuffer: 16 << 20 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString('utf8') };
}

const MESSAGE = 'Join us: "news" & <offers>\nSecond line ü 😀';
const CASES = [
  { name: 'classic opening values', options: {} },
  { name: 'classic, every setting', options: { message: MESSAGE, email: "o'neil@example.com", subject: 'A & B',
    'button-text': 'Join', color: 'gold', 'hover-color': '#00FF00', trigger: 'both', frequency: 'weekly', delay: '2.5' } },
  { name: 'classic, exit, once per session, a long delay', options: { trigger: 'exit', frequency: 'once-per-session', delay: '0.1234567890123' } },
  { name: 'modern opening values', options: { style: 'modern' } },
  { name: 'modern, exit, weekly, a fraction of a second', options: { style: 'modern', trigger: 'exit', frequency: 'weekly', delay: '1.75' } },
  { name: 'modern, the corner with a teaser', options: { style: 'modern', layout: 'corner', corner: 'start', teaser: true, 'phone-width': 0 } },
  { name: 'modern, bars', options: { style: 'modern', layout: 'bar-top', 'phone-layout': 'modal', 'phone-width': 500 } },
  { name: 'modern, in the page, Arabic', options: { style: 'modern', layout: 'inline', lang: 'ar' } },
  { name: 'modern, German words of its own', options: { style: 'modern', lang: 'de', heading: 'Bleiben Sie dran', 'email-label': 'E-Mail' } },
  { name: 'modern, more triggers and pauses', options: { style: 'modern', trigger: 'none', scroll: 60, time: 20, 'page-views': 2,
    'open-link': 'subscribe', 'min-width': 600, 'pause-after-close': 3, 'pause-after-subscribe': 30, 'dont-show-again': true } },
  { name: 'modern, colours', options: { style: 'modern', 'box-color': 'rgb(27 42 65)', 'box-text-color': 'ivory' } },
  { name: 'modern, a provider by address', options: { style: 'modern', action: 'https://list.example.com/s?u=1&id=2',
    'email-field': 'EMAIL', hidden: ['b_trap=', 'list=42'], 'email-position': 1, method: 'get', submit: 'hidden-frame' } },
  { name: "a provider's form with asked fields", options: { style: 'modern', 'provider-form': { file: 'consent-and-choices.html' }, ask: ['name', 'topic'] } },
  { name: 'analytics with consent', options: { style: 'modern', analytics: 'auto', 'wait-for-consent': true,
    'consent-cookie': 'CookieConsent=statistics:true' } },
  { name: 'two files for a strict policy', options: { style: 'modern', action: 'https://lists.example.com/subscribe',
    files: true, 'files-path': '/static/' } },
];
for (const file of fs.readdirSync(forms).filter((name) => name.endsWith('.html')).sort())
  CASES.push({ name: `the form in ${file}`, options: { style: 'modern', 'provider-form': { file } } });

const REFUSED = [
  { name: 'a delay that is no number', options: { delay: 'abc' } },
  { name: 'a delay beyond browser timers', options: { delay: '3000000' } },
  { name: 'a modern option in the classic style', options: { layout: 'corner' } },
  { name: 'text that reads badly on its box', options: { style: 'modern', 'box-color': '#fff', 'box-text-color': '#777' } },
  { name: 'an unknown analytics tool', options: { style: 'modern', analytics: 'ga4,segment' } },
  { name: 'an unknown option', options: { colour: 'red' } },
];

describe('the web edition against the command line', () => {
  const web = loadWeb();

  test('its options are the command line\'s table', async () => {
    assert.deepEqual(await web.options(), JSON.parse(spawnSync(requireCli(), ['--list-options', 'json']).stdout));
  });

  for (const { name, options } of CASES) {
    test(`${name}: byte for byte`, async () => {
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-web-'));
      const given = { ...options };
      if (given['provider-form']) given['provider-form'] = fs.readFileSync(path.join(forms, given['provider-form'].file), 'utf8');
      const built = await web.build(given);
      const args = nativeArgs(options, folder);
      // Some forms are refused (no form, a frame's embed...): in the command line's words.
      const refused = native(args, 'head');
      if (refused.status !== 0) {
        // The web edition names the form by the place its text is put, not by a file of this computer.
        const line = refused.stderr.replace(/^tindlewick-snippets: /, '').trimEnd();
        const file = options['provider-form'] && path.join(forms, options['provider-form'].file);
        assert.deepEqual(built.problems, [file ? line.replace(file, '/provider-form.html') : line]);
        return;
      }
      assert.deepEqual(built.problems, []);
      for (const part of ['head', 'button', 'body']) assert.equal(built[part], native(args, part).stdout.toString('utf8'), part);
      assert.ok(Buffer.from(built.page).equals(native(args, 'page').stdout), 'the preview page');
      if (options.files) {
        assert.equal(built.policy, native(args, 'policy').stdout.toString('utf8').trim());
        const written = fs.readdirSync(folder).sort();
        assert.deepEqual(built.files.map((file) => file.name).sort(), written);
        for (const file of built.files) assert.equal(file.bytes, fs.readFileSync(path.join(folder, file.name), 'utf8'));
      }
    });
  }

  test('a project saved by the web edition builds the same snippets on the command line, and back', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-web-project-'));
    const options = { style: 'modern', 'provider-form': fs.readFileSync(path.join(forms, 'consent-and-choices.html'), 'utf8'),
      ask: ['name'], layout: 'corner', teaser: true, analytics: 'plausible', message: MESSAGE, delay: '1.5' };
    const saved = await web.project(options);
    assert.deepEqual(saved.problems, []);
    const file = path.join(folder, 'site.tindlewick');
    fs.writeFileSync(file, saved.text);
    const built = await web.build(options);
    for (const part of ['head', 'button', 'body']) {
      const expected = native(['--project', file], part);
      assert.equal(expected.status, 0, expected.stderr);
      assert.equal(expected.stdout.toString('utf8'), built[part], part);
    }
    // The command line's file, opened in the web edition, with an option over it.
    const nativeFile = path.join(folder, 'native.tindlewick');
    assert.equal(native(['--project', file, '--layout', 'bar-top', '--save-project', nativeFile], 'head').status, 2,
      '--print and --save-project go together nowhere');
    assert.equal(spawnSync(requireCli(), ['--project', file, '--layout', 'bar-top', '--save-project', nativeFile]).status, 0);
    const reopened = await web.build({ project: fs.readFileSync(nativeFile, 'utf8') });
    assert.equal(reopened.body, native(['--project', file, '--layout', 'bar-top'], 'body').stdout.toString('utf8'));
    assert.equal(fs.readFileSync(nativeFile, 'utf8'), (await web.project({ project: saved.text, layout: 'bar-top' })).text);
  });

  // What the page does with an opened file: its values, given as options over the opening values where they
  // differ, say the same pop-up again.
  test('a project read into option values writes the same project back', async () => {
    const projects = path.join(root, 'tests', 'fixtures', 'projects');
    const texts = [
      ...['format-1.tindlewick', 'format-2.tindlewick'].map((file) => fs.readFileSync(path.join(projects, file), 'utf8')),
      (await web.project({ style: 'modern', message: MESSAGE, hidden: ['list=4 2', 'trap='], action: 'https://l.example.com/s',
        'email-position': 1, 'dont-show-again': true, files: true, delay: '0.1234567890123', analytics: 'ga4,umami' })).text,
    ];
    const opening = (await web.project({})).text;
    const openingValues = (await web.read(opening)).values;
    // The provider's form is no option: the page keeps it in the project it gives with the options.
    const settingsOf = (text) => text.replace(/^made-with = .*\n/m, '').replace(/^form-field.*\n/gm, '');
    for (const text of texts) {
      const read = await web.read(text);
      assert.deepEqual(read.problems, []);
      const options = { project: opening };
      for (const [name, value] of Object.entries(read.values)) {
        if (JSON.stringify(value) === JSON.stringify(openingValues[name])) continue;
        options[name] = value === 'true' ? true : value;
      }
      const again = await web.project(options);
      assert.deepEqual(again.problems, []);
      // A format-1 file gains the later keys at their opening values, as the program saves it.
      const expected = (await web.project({ project: text })).text;
      assert.equal(settingsOf(again.text), settingsOf(expected));
    }
  });

  test('a broken project is refused in the command line\'s words', async () => {
    const good = (await web.project({})).text;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-web-broken-'));
    for (const text of [good.slice(0, -1), good.replace('trigger = entry', 'trigger = sometimes'),
      good.replace('format = 2', 'format = 9'), `${good}colour = "red"\n`, '']) {
      const file = path.join(folder, 'broken.tindlewick');
      fs.writeFileSync(file, text);
      const expected = native(['--project', file], 'all');
      assert.equal(expected.status, 2);
      const line = expected.stderr.replace(/^tindlewick-snippets: /, '').trimEnd();
      assert.deepEqual((await web.read(text, file)).problems, [line]);
    }
  });

  for (const { name, options } of REFUSED) {
    test(`${name}: refused in the same words`, async () => {
      const built = await web.build(options);
      const expected = native(nativeArgs(options), 'all');
      assert.equal(expected.status, 2);
      assert.deepEqual(built.problems, [expected.stderr.replace(/^tindlewick-snippets: /, '').trimEnd()]);
    });
  }
});
