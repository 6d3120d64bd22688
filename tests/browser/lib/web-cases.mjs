// The web edition's cases against the command line, shared by the suite that runs its core in Node
// (web-core) and the one that runs it in the page in each browser (web-page): a table of option sets as
// TindlewickWeb.build takes them, the command line's arguments for each, and what the command line gives.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { requireCli } from './harness.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const webBuild = path.join(root, 'web-build');
export const forms = path.join(root, 'tests', 'fixtures', 'provider-forms');

/** web-build/, or the reason to build it first. */
export function requireWebBuild() {
  for (const file of ['index.html', 'page.js', 'tindlewick-web.js', 'tindlewick-core.js']) {
    if (!fs.existsSync(path.join(webBuild, file))) throw new Error(`${path.join(webBuild, file)} is missing: run scripts/build-web`);
  }
  return webBuild;
}

/**
 * The command line's arguments for an options object of the table below: `provider-form` is { file } of
 * the fixtures, `files` writes into `filesFolder`.
 */
export function nativeArgs(options, filesFolder) {
  const args = [];
  for (const [name, value] of Object.entries(options)) {
    if (name === 'provider-form') args.push('--provider-form', path.join(forms, value.file));
    else if (name === 'files') args.push('--files', filesFolder);
    else if (value === true) args.push(`--${name}`);
    else for (const one of [value].flat()) args.push(`--${name}`, String(one));
  }
  return args;
}

/** Runs the command line with `args` and `--print print`: { status, stdout (a Buffer), stderr }. */
export function native(args, print) {
  const r = spawnSync(requireCli(), [...args, '--print', print], { maxBuffer: 16 << 20 });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString('utf8') };
}

/** The command line's refusal as the web edition words it: one line, without the program's name. */
export const refusalLine = (stderr) => stderr.replace(/^tindlewick-snippets: /, '').trimEnd();

/** The options as TindlewickWeb.build takes them: the provider's form as its text. */
export function webOptions(options) {
  const given = { ...options };
  if (given['provider-form']) given['provider-form'] = fs.readFileSync(path.join(forms, given['provider-form'].file), 'utf8');
  return given;
}

export const MESSAGE = 'Join us: "news" & <offers>\nSecond line ü 😀';
export const CASES = [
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

export const REFUSED = [
  { name: 'a delay that is no number', options: { delay: 'abc' } },
  { name: 'a delay beyond browser timers', options: { delay: '3000000' } },
  { name: 'a modern option in the classic style', options: { layout: 'corner' } },
  { name: 'text that reads badly on its box', options: { style: 'modern', 'box-color': '#fff', 'box-text-color': '#777' } },
  { name: 'an unknown analytics tool', options: { style: 'modern', analytics: 'ga4,segment' } },
  { name: 'an unknown option', options: { colour: 'red' } },
];

const expectations = new Map();

/**
 * What the command line gives for `options`, once per process: { problems } when it refuses them, else
 * the three snippets, the preview page's bytes, and with `files` the policy and the files by name.
 */
export function nativeOutcome(options) {
  const key = JSON.stringify(options);
  if (expectations.has(key)) return expectations.get(key);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-web-'));
  try {
    const args = nativeArgs(options, folder);
    const head = native(args, 'head');
    let outcome;
    if (head.status !== 0) {
      // The web edition names the form by the place its text is put, not by a file of this computer.
      const file = options['provider-form'] && path.join(forms, options['provider-form'].file);
      const line = refusalLine(head.stderr);
      outcome = { status: head.status, problems: [file ? line.replace(file, '/provider-form.html') : line] };
    } else {
      outcome = { problems: [], head: head.stdout.toString('utf8') };
      for (const part of ['button', 'body']) outcome[part] = native(args, part).stdout.toString('utf8');
      outcome.page = native(args, 'page').stdout;
      if (options.files) {
        outcome.policy = native(args, 'policy').stdout.toString('utf8').trim();
        outcome.files = Object.fromEntries(fs.readdirSync(folder).sort().map((name) => [name, fs.readFileSync(path.join(folder, name), 'utf8')]));
      }
    }
    expectations.set(key, outcome);
    return outcome;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

/** Holds what TindlewickWeb.build gave (`page` as bytes of any kind) to the command line's, byte for byte. */
export function assertBuiltAsNative(built, options) {
  const expected = nativeOutcome(options);
  if (expected.problems.length > 0) {
    // Some forms are refused (no form, a frame's embed...): in the command line's words.
    assert.deepEqual(built.problems, expected.problems);
    return;
  }
  assert.deepEqual(built.problems, []);
  for (const part of ['head', 'button', 'body']) assert.equal(built[part], expected[part], part);
  assert.ok(Buffer.from(built.page).equals(expected.page), 'the preview page');
  if (options.files) {
    assert.equal(built.policy, expected.policy);
    assert.deepEqual(Object.fromEntries(built.files.map((file) => [file.name, file.bytes]).sort()), expected.files);
  }
}
