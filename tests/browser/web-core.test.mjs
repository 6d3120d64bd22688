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
import { requireCli } from './lib/harness.mjs';
import {
  assertBuiltAsNative, CASES, forms, MESSAGE, native, nativeOutcome, REFUSED, requireWebBuild, root, webOptions,
} from './lib/web-cases.mjs';

function loadWeb() {
  return createRequire(import.meta.url)(path.join(requireWebBuild(), 'tindlewick-web.js'));
}

describe('the web edition against the command line', () => {
  const web = loadWeb();

  test('its options are the command line\'s table', async () => {
    assert.deepEqual(await web.options(), JSON.parse(spawnSync(requireCli(), ['--list-options', 'json']).stdout));
  });

  for (const { name, options } of CASES) {
    test(`${name}: byte for byte`, async () => {
      assertBuiltAsNative(await web.build(webOptions(options)), options);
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
      const expected = nativeOutcome(options);
      assert.equal(expected.status, 2);
      assert.deepEqual((await web.build(options)).problems, expected.problems);
    });
  }
});
