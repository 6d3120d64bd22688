// Random settings through the generator: the head script must always parse
// as JavaScript, and in Chromium the visitor must get exactly the message,
// caption, mail address and subject that were typed.
//
// TINDLEWICK_SEED=<n> repeats a run; TINDLEWICK_PROPERTY_CASES sets the
// number of settings (default 300). The seed is in the test names and in
// every failure message.
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { after, before, describe, test } from 'node:test';
import {
  decodeMailto, enginesToRun, generate, headScriptCode, launch, openWatchedPage,
  readButton, requireCli, startLoad, startServer,
} from './lib/harness.mjs';

const SEED = process.env.TINDLEWICK_SEED !== undefined && process.env.TINDLEWICK_SEED !== ''
  ? Number(process.env.TINDLEWICK_SEED) >>> 0
  : (Date.now() ^ (process.pid << 16)) >>> 0;
const CASES = Number(process.env.TINDLEWICK_PROPERTY_CASES || 300);
const FIREFOX_CASES = Math.min(CASES, Number(process.env.TINDLEWICK_PROPERTY_FIREFOX_CASES || 60));
const BROWSER_WORKERS = 4;

/** mulberry32: small, seedable, good enough to spread test inputs. */
function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Text that is special somewhere on the page: in JavaScript strings, HTML,
// attributes, inline handlers, URLs, or the page's 8-bit character set.
const SPECIAL = [
  "'", '"', '\\', '\r', '\n', '\r\n', '\u2028', '\u2029', '</script>', '</SCRIPT >', '<script>',
  '<!--', '-->', '&', '&amp;', '&#39;', '&quot;', '#', '%', '%20', '%zz', '?', '=', '+', '@', ':',
  ';', '/', '*/', '//', '<', '>', '`', '${x}', '\\n', '\\u0041', '\\x41', '\t', ' ', '\u00a0',
  '\u0085', '\u0080', '\u009f', '\ufeff', '\ufffe', '\uffff', '\ufffd', 'mailto:', '?subject=',
  '\');', '");', '\\\'', '\\"',
];

function randomText(rand, { nul }) {
  const int = (n) => Math.floor(rand() * n);
  const kinds = [
    () => String.fromCharCode(0x20 + int(0x5f)),            // printable ASCII
    () => SPECIAL[int(SPECIAL.length)],
    () => SPECIAL[int(SPECIAL.length)],
    () => String.fromCharCode(0x80 + int(0x80)),            // C1 controls and Latin-1
    () => String.fromCharCode(1 + int(0x1f)),               // C0 controls but NUL
    () => {                                                  // any other BMP scalar value
      let c;
      do c = 0x100 + int(0x10000 - 0x100); while (c >= 0xd800 && c <= 0xdfff);
      return String.fromCharCode(c);
    },
    () => String.fromCodePoint(0x10000 + int(0x100000)),    // astral
  ];
  if (nul) kinds.push(() => '\0');
  let s = '';
  const pieces = rand() < 0.08 ? 0 : 1 + int(20);
  for (let i = 0; i < pieces; i++) s += kinds[int(kinds.length)]();
  const blanks = () => [' ', '  ', ' \t'][int(3)];
  if (rand() < 0.25) s = blanks() + s;
  if (rand() < 0.25) s += blanks();
  return s;
}

const FREQUENCIES = ['every-time', 'once-per-session', 'weekly'];

function randomSettings(rand) {
  return {
    message: randomText(rand, { nul: true }),
    buttonText: randomText(rand, { nul: false }), // HTML cannot carry NUL in an attribute
    email: randomText(rand, { nul: false }),      // command-line arguments cannot carry NUL
    subject: randomText(rand, { nul: false }),
    frequency: FREQUENCIES[Math.floor(rand() * 3)],
    trigger: 'entry',
    delay: 0,
  };
}

const rand = prng(SEED);
const SETTINGS = Array.from({ length: CASES }, () => randomSettings(rand));

/** JSON with every non-ASCII character as \u escape, so a failing input reads unambiguously. */
const show = (v) => JSON.stringify(v).replace(/[^\x20-\x7e]/g,
  (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);

const shownMessage = (m) => m.replace(/\r\n|\r|\n/g, '\n');

/**
 * Differences between what was typed and what the visitor got (empty when all
 * is well). Firefox leaves NUL characters out of the confirm box's text (the
 * page's msgstr still holds them), so there the box is compared without them.
 */
function problems(engine, s, got) {
  const out = [];
  const shown = shownMessage(s.message);
  const want = {
    msgstr: shown,
    confirm: engine === 'firefox' ? shown.replaceAll('\0', '') : shown,
    caption: s.buttonText,
    address: s.email,
    subject: s.subject,
  };
  if (got.errors.length) out.push(`script errors: ${show(got.errors)}`);
  for (const k of Object.keys(want)) {
    if (got[k] !== want[k]) out.push(`${k}: expected ${show(want[k])}, got ${show(got[k])}`);
  }
  if (got.extra && got.extra.length) out.push(`extra query parts: ${show(got.extra)}`);
  return out;
}

describe(`property: ${CASES} random settings, seed ${SEED}`, () => {
  test(`head script parses and declares the message (seed ${SEED})`, () => {
    const failures = [];
    // Vary what changes the head script's shape, too: frequency and delay.
    const delays = [0, 0.3, 5, -1.5, 0.0015];
    SETTINGS.forEach((s, i) => {
      const settings = { ...s, delay: delays[i % delays.length] };
      let code;
      try {
        code = headScriptCode(settings);
        new vm.Script(code, { filename: `head-${i}.js` });
        // Running it only declares things; msgstr must then hold the message.
        const ctx = vm.createContext({});
        vm.runInContext(code, ctx, { timeout: 5000 });
        const msg = vm.runInContext('msgstr', ctx);
        if (msg !== shownMessage(s.message)) {
          throw new Error(`msgstr is ${show(msg)}, expected ${show(shownMessage(s.message))}`);
        }
      } catch (e) {
        failures.push(`#${i} ${show(settings)}: ${e.message}`);
      }
    });
    assert.deepEqual(failures, [], `seed ${SEED}: ${failures.length} head scripts failed`);
  });

  // All settings in Chromium; the first FIREFOX_CASES of them in Firefox ESR too.
  for (const [engine, count] of [['chromium', CASES], ['firefox', FIREFOX_CASES]]) {
    if (!enginesToRun().includes(engine) || count === 0) continue;
  describe(`in ${engine}`, () => {
    let browser;
    let server;
    before(async () => {
      requireCli();
      server = await startServer();
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    // Each page lives in a directory of its own on the server, so the
    // cookies of Once per session and Weekly never reach another page.
    const visit = async (ctx, settings) => {
      const url = server.add(generate(settings, 'page'));
      const watch = await openWatchedPage(ctx);
      try {
        const nav = startLoad(watch, url);
        const box = await watch.nextDialog(30_000);
        if (box) await box.dialog.accept();
        await nav;
        const button = await readButton(watch.page);
        const { submits, msgstr } = await watch.page.evaluate(
          () => ({ submits: window.__submits, msgstr: typeof msgstr === 'string' ? msgstr : null }));
        const mail = submits.length === 1 ? decodeMailto(submits[0].action) : {};
        return {
          errors: watch.errors,
          msgstr,
          confirm: box ? box.message : null,
          caption: button ? button.value : null,
          address: mail.address ?? `(${submits.length} submissions)`,
          subject: mail.subject,
          extra: mail.extra,
        };
      } finally {
        await watch.page.close();
      }
    };

    // A visit that throws (a driver error such as Firefox's occasional
    // "browsingContext.create: no such frame") is tried once more.
    const check = async (ctx, s) => {
      let error;
      for (let attempt = 0; attempt < 2; attempt++) {
        try {
          return problems(engine, s, await visit(ctx, s));
        } catch (e) {
          error = e;
        }
      }
      return [`visit failed twice: ${error.message}`];
    };

    /** Makes a failing setting smaller while it keeps failing (fields back to plain text, then fewer characters). */
    const shrink = async (ctx, s) => {
      const plain = { message: 'm', buttonText: 'b', email: 'e@example.com', subject: 's' };
      let cur = { ...s };
      let budget = 150;
      const fails = async (cand) => budget-- > 0 && (await check(ctx, cand)).length > 0;
      for (const f of Object.keys(plain)) {
        const cand = { ...cur, [f]: plain[f] };
        if (cur[f] !== plain[f] && await fails(cand)) cur = cand;
      }
      for (const f of Object.keys(plain)) {
        let chars = [...cur[f]];
        for (let size = Math.max(1, chars.length >> 1); size >= 1; size = size === 1 ? 0 : size >> 1) {
          for (let at = 0; at < chars.length;) {
            const cand = [...chars.slice(0, at), ...chars.slice(at + size)];
            if (await fails({ ...cur, [f]: cand.join('') })) { chars = cand; } else { at += size; }
          }
        }
        cur = { ...cur, [f]: chars.join('') };
      }
      return cur;
    };

    test(`visitor gets exactly the typed text, ${count} settings (seed ${SEED})`, async () => {
      const failures = [];
      let next = 0;
      const worker = async () => {
        const ctx = await browser.createBrowserContext();
        try {
          while (next < count) {
            const i = next++;
            const p = await check(ctx, SETTINGS[i]);
            if (p.length) failures.push({ i, problems: p });
          }
        } finally {
          await ctx.close();
        }
      };
      await Promise.all(Array.from({ length: BROWSER_WORKERS }, worker));
      if (!failures.length) return;
      failures.sort((a, b) => a.i - b.i);
      const ctx = await browser.createBrowserContext();
      let smallest;
      try {
        smallest = await shrink(ctx, SETTINGS[failures[0].i]);
        smallest = { settings: smallest, problems: await check(ctx, smallest) };
      } finally {
        await ctx.close();
      }
      assert.fail([
        `seed ${SEED}: ${failures.length} of ${count} settings did not reach the visitor exactly in ${engine}.`,
        `Smallest failing input found (from #${failures[0].i}): ${show(smallest.settings)}`,
        ...smallest.problems.map((p) => `  ${p}`),
        ...failures.slice(0, 10).map((f) => `#${f.i} ${show(SETTINGS[f.i])}\n  ${f.problems.join('\n  ')}`),
      ].join('\n'));
    });
  });
  }
});
