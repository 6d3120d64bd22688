// Each provider sign-up form the reader takes, against the box made from it, in each engine: a visitor
// fills in and submits the provider's own form, then the box with the same answers, and a loopback
// "provider" records both. They must send the same: scheme, method, path, query, encoding and the
// fields in order, the provider's submit button's own name and value aside.
//
// The provider's page is served with its scripts blocked: they come from the provider's servers, which
// are not here, and the reader takes the form as written, not as a script would change it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { enginesToRun, launch } from './lib/harness.mjs';
import { openPage, runCli, sleep, waitForEvents, withContext } from './lib/modern.mjs';
import { selfSignedCertificate, startProviderSite, submittedFields } from './lib/provider-site.mjs';
import { show } from './lib/seeded.mjs';

const FIXTURES_DIR = fileURLToPath(new URL('../fixtures/provider-forms/', import.meta.url));
const ADDRESS = 'visitor+test@example.com';

// The forms the reader takes, with the e-mail input it chooses and what the provider's form sends as
// a browser sees it (method, encoding). `answers` are the fields a visitor fills in besides the address
// (text, an option's value for a select, or true to tick a box or the first of a radio group): those the
// form requires, which the box asks too, and those the box is told to `ask`.
const COMPARED = [
  { file: 'offscreen-trap.html', email: 'EMAIL' },
  { file: 'hidden-list-ids.html', email: 'email' },
  { file: 'text-email-address.html', email: 'email_address' },
  { file: 'bracket-names.html', email: 'fields[email]' },
  { file: 'nested-in-table.html', email: 'Email', method: 'GET' },
  { file: 'form-directly-in-table.html', email: 'email', method: 'GET' }, // the form has no method
  { file: 'uppercase.html', email: 'SubscriberEmail' },
  { file: 'unclosed-tags.html', email: 'email' }, // its submit button is cut off: requestSubmit()
  { file: 'scheme-less-action.html', email: 'EMAIL' },
  { file: 'opaque-email-name.html', email: 'cm-qhtdyk-qhtdyk' },
  { file: 'script-changes-action.html', email: 'email' },
  // FNAME is required by a class only, which browsers do not enforce; a visitor fills it in all the same.
  { file: 'required-merge-fields.html', email: 'EMAIL', answers: { FNAME: 'Ada' } },
  { file: 'required-merge-fields.html', email: 'EMAIL', ask: ['LNAME', 'gdpr[12]'],
    answers: { FNAME: 'Ada', LNAME: 'Lovelace', 'gdpr[12]': true } },
  { file: 'checked-list.html', email: 'email' },
  // OPT_IN has the required attribute: the form is not sent until it is ticked.
  { file: 'required-opt-in.html', email: 'EMAIL', answers: { OPT_IN: true } },
  { file: 'tag-select.html', email: 'email' },
  { file: 'tag-select.html', email: 'email', ask: ['tag'], answers: { tag: 'weekly' } },
  { file: 'consent-and-choices.html', email: 'email', answers: { freq: true, consent: true } },
  { file: 'consent-and-choices.html', email: 'email', ask: ['name', 'topic'],
    answers: { name: 'Ada Lovelace', freq: true, topic: 'kitchen', consent: true } },
  { file: 'get-form.html', email: 'email_address', method: 'GET' },
  { file: 'multipart.html', email: 'member[email]', type: 'multipart/form-data' },
];
// Refused by the reader: there is no box to compare.
const REFUSED = ['formatting-blowup.html', 'deep-lists.html', 'no-form.html', 'frame-embed.html', 'script-embed.html',
  'placeholder-action.html', 'two-forms.html', 'no-email-input.html', 'javascript-action.html', 'data-action.html',
  'relative-action.html', 'missing-action.html'];
// Read as usual, but too large to be worth a browser's time here.
const HUGE = ['huge-padding.html', 'deeply-nested.html'];

// The provider's page: its own styles, nothing from elsewhere, no scripts.
const PROVIDER_PAGE_POLICY = "default-src 'self'; script-src 'none'; style-src 'self' 'unsafe-inline'";

const tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tindlewick-provider-forms-'));
process.on('exit', () => fs.rmSync(tmpDir, { recursive: true, force: true }));

/**
 * The form's action pointed at `host`: the scheme as written ("//" stays scheme-less), the host
 * replaced, path and query kept. Every form tag's web address is rewritten, those in scripts too (which
 * do not run). Throws when there is none.
 */
function pointedAt(html, host) {
  let rewritten = 0;
  const text = html.replace(/(<form\b[^>]*?\saction\s*=\s*)("[^"]*"|'[^']*'|[^\s"'>]+)/gi, (all, head, value) => {
    const quote = /^["']/.test(value) ? value[0] : '';
    const url = quote ? value.slice(1, -1) : value;
    const m = /^(\s*(?:https?:)?\/\/)[^/?#\s]*/i.exec(url);
    if (!m) return all;
    rewritten++;
    return `${head}${quote}${m[1]}${host}${url.slice(m[0].length)}${quote}`;
  });
  if (rewritten === 0) throw new Error('no form action with a web address to point at the loopback provider');
  return text;
}

/** What a recorded request sent, as compared: GET's fields are its query. */
function sent(request) {
  const { type, fields } = submittedFields(request);
  return {
    scheme: request.scheme,
    method: request.method,
    path: request.path,
    query: request.method === 'GET' ? null : request.search,
    type,
    fields,
  };
}

/** The pairs a submit button adds for itself: its name and value, or an image button's click point. */
function buttonPairs(button) {
  if (!button || !button.name && button.type !== 'image') return [];
  if (button.type === 'image') return button.name ? [`${button.name}.x`, `${button.name}.y`] : ['x', 'y'];
  return [button.name];
}

/** `fields` without the first pair of each of `names`. */
function without(fields, names) {
  const out = fields.slice();
  for (const name of names) {
    const at = out.findIndex(([n]) => n === name);
    if (at < 0) throw new Error(`the submit button's own field ${show(name)} was not sent`);
    out.splice(at, 1);
  }
  return out;
}

/** Both submissions side by side, a mark on every line that differs. */
function sideBySide(provider, box) {
  const rows = [];
  const line = (mark, label, a, b) => rows.push(`${mark} ${label.padEnd(10)} ${a.padEnd(48)} | ${b}`);
  const row = (label, a, b) => line(a === b ? ' ' : '≠', label, a, b);
  line(' ', '', "provider's form", 'box');
  for (const key of ['scheme', 'method', 'path', 'query', 'type']) row(key, show(provider[key]), show(box[key]));
  const pf = provider.fields ?? [];
  const bf = box.fields ?? [];
  for (let i = 0; i < Math.max(pf.length, bf.length); i++) {
    const pair = (p) => (p ? `${show(p[0])}=${show(p[1])}` : '(none)');
    row(`field ${i + 1}`, pair(pf[i]), pair(bf[i]));
  }
  return rows.join('\n');
}

/** Fills the visitor's answers into the fields, by name, of the form `scope` selects; returns the names it lacks. */
async function answer(page, scope, answers) {
  const missing = [];
  const form = await page.$(scope);
  for (const [name, value] of Object.entries(answers)) {
    const field = (await form.evaluateHandle((form, name) => [...form.elements]
      .find((el) => el.name === name && el.type !== 'hidden') ?? null, name)).asElement();
    if (!field) {
      missing.push(name);
      continue;
    }
    if (value === true) await field.click();
    else if (await field.evaluate((el) => el.nodeName === 'SELECT')) await field.select(value);
    else await field.type(value);
  }
  return missing;
}

test('every fixture is compared, refused by the reader, or too large for this suite', () => {
  const listed = [...new Set(COMPARED.map((c) => c.file)), ...REFUSED, ...HUGE].sort();
  const present = fs.readdirSync(FIXTURES_DIR).filter((f) => f.endsWith('.html')).sort();
  assert.deepEqual(listed, present);
});

for (const engine of enginesToRun()) {
  describe(`provider forms against the box in ${engine}`, { concurrency: false }, () => {
    let browser;
    let site;
    let provider;
    before(async () => {
      const tls = selfSignedCertificate();
      site = await startProviderSite(tls); // the pages, on an origin of their own
      provider = await startProviderSite(tls);
      browser = await launch(engine, { acceptInsecureCerts: true });
    });
    after(async () => {
      await browser?.close();
      await site?.close();
      await provider?.close();
    });

    /** Call before a submission: the returned function waits for its request at the provider. */
    function nextRequest(who) {
      const count = provider.requests().length + 1;
      return async () => {
        if (!await provider.waitForRequests(count, 15_000)) assert.fail(`${who} sent nothing to the provider in 15 s`);
        return provider.requests()[count - 1];
      };
    }

    for (const [i, c] of COMPARED.entries()) {
      const asked = c.ask ? ` (asking ${c.ask.join(', ')})` : '';
      test(`${c.file}${asked}: the box sends what the provider's form sends`, (t) => withContext(browser, async (ctx) => {
        const before = provider.requests().length;
        const fixture = pointedAt(fs.readFileSync(path.join(FIXTURES_DIR, c.file), 'utf8'), provider.host);
        const file = path.join(tmpDir, `${engine}-${c.file}`);
        fs.writeFileSync(file, fixture);
        const answers = c.answers ?? {};

        // The provider's own form, as a visitor fills it in and sends it.
        const own = await ctx.newPage();
        await own.goto(site.put(`/form/${engine}/${i}.html`, fixture, { 'Content-Security-Policy': PROVIDER_PAGE_POLICY }),
          { waitUntil: 'load', timeout: 30_000 });
        assert.equal(await own.evaluate(() => document.forms.length), 1, 'the page has one form');
        const email = (await own.evaluateHandle((name) => [...document.forms[0].elements]
          .find((el) => el.name === name) ?? null, c.email)).asElement();
        assert.ok(email, `the provider's form has no field named ${show(c.email)}`);
        await email.type(ADDRESS);
        assert.deepEqual(await answer(own, 'form', answers), [], 'fields the provider\'s form lacks');
        // The form's default button; not from form.elements, which leaves image buttons out.
        const button = (await own.evaluateHandle(() => [...document.querySelectorAll('button, input')]
          .find((el) => el.form === document.forms[0] && (el.type === 'submit' || el.type === 'image') && !el.disabled) ?? null)).asElement();
        const buttonInfo = button && await button.evaluate((b) => ({ type: b.type, name: b.name, value: b.value }));
        const ownRequest = nextRequest("the provider's form");
        if (button) await button.click();
        else await own.evaluate(() => document.forms[0].requestSubmit());
        const ownSent = sent(await ownRequest());
        const dropped = buttonPairs(buttonInfo);
        ownSent.fields = without(ownSent.fields, dropped);
        t.diagnostic(`provider's form submitted by ${buttonInfo ? `its ${buttonInfo.type} button` : 'requestSubmit()'}` +
          `${dropped.length ? `; its own ${dropped.join(', ')} left out` : ''}`);
        assert.equal(ownSent.method, c.method ?? 'POST', 'the provider\'s form as the fixture means it');
        assert.equal(ownSent.type, c.method === 'GET' ? null : c.type ?? 'application/x-www-form-urlencoded');

        // The box made from the same form, with the same answers as far as it asks for them.
        const generated = runCli(['--style', 'modern', '--trigger', 'exit', '--provider-form', file,
          ...(c.ask ?? []).flatMap((name) => ['--ask', name]), '--print', 'page']);
        assert.equal(generated.status, 0, `tindlewick-snippets failed: ${generated.stderr}`);
        for (const note of generated.stderr.split('\n').filter(Boolean)) {
          t.diagnostic(`tindlewick-snippets: ${note.replace(/^tindlewick-snippets: --provider-form '[^']*': /, '')}`);
        }
        const boxPage = await openPage(ctx, site.put(`/box/${engine}/${i}.html`, generated.stdout));
        const page = boxPage.page;
        await page.click('main .tindlewick-button');
        await waitForEvents(page, 'open', 1, 10_000);
        await page.type('#tindlewick-host >>> #tindlewick-email', ADDRESS);
        assert.deepEqual(await answer(page, '#tindlewick-host >>> #tindlewick-box form', answers), [], 'fields the box does not ask');
        const boxRequest = nextRequest('the box');
        await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
        const boxSent = sent(await boxRequest());

        await sleep(300); // a second submission from either would arrive by now
        const extra = provider.requests().slice(before + 2).map((r) => `${r.method} ${r.path}${r.search}`);
        assert.deepEqual(extra, [], 'requests at the provider besides one from each');
        if (!isDeepStrictEqual(boxSent, ownSent)) assert.fail(`the box and the provider's form differ:\n${sideBySide(ownSent, boxSent)}`);
        assert.deepEqual(boxPage.errors, []);
      }));
    }
  });
}
