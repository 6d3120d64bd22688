// Random settings through the generator: the head script must always parse
// as JavaScript, and in Chromium and Firefox ESR the visitor must get exactly
// the message, caption, mail address and subject that were typed.
//
// The seeds are fixed, so every run of a commit checks the same settings:
//   TINDLEWICK_SEED unset           the seeds in DEFAULT_SEEDS (what CTest and CI run)
//   TINDLEWICK_SEED=<n>[,<n>...]    those seeds, to replay a failure
//   TINDLEWICK_SEED=clock           one new seed from the clock, printed, to explore by hand
// TINDLEWICK_PROPERTY_CASES sets the settings per seed (default 100), the first
// TINDLEWICK_PROPERTY_FIREFOX_CASES of them (default 20) also go to Firefox.
// Every input ever found failing (property-regressions.mjs) is checked too.
// The seed is in the test names and in every failure message.
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { after, before, describe, test } from 'node:test';
import {
  decodeMailto, enginesToRun, generate, headScriptCode, launch, openWatchedPage,
  readButton, requireCli, startLoad, startServer,
} from './lib/harness.mjs';
import { REGRESSIONS } from './property-regressions.mjs';
import { prng, seedsFromEnv, show } from './lib/seeded.mjs';

// Changing these changes what CI checks: do it in a commit of its own.
const DEFAULT_SEEDS = [2654435769, 1013904223, 2246822519];

const SEEDS = seedsFromEnv(DEFAULT_SEEDS);
const DEFAULT_CASES = 100;
const DEFAULT_FIREFOX_CASES = 20;
const CASES = Number(process.env.TINDLEWICK_PROPERTY_CASES || DEFAULT_CASES);
const FIREFOX_CASES = Math.min(CASES, Number(process.env.TINDLEWICK_PROPERTY_FIREFOX_CASES || DEFAULT_FIREFOX_CASES));
const BROWSER_WORKERS = 4;
console.log(`property seeds ${SEEDS.join(', ')}, ${CASES} settings each ` +
  '(replay one with TINDLEWICK_SEED=<seed>)');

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

function settingsOfSeed(seed) {
  const rand = prng(seed);
  return Array.from({ length: CASES }, () => randomSettings(rand));
}
const RUNS = SEEDS.map((seed) => ({ seed, settings: settingsOfSeed(seed) }));

/** The environment that checks setting #index of `seed` again in `engine`. */
function replay(engine, seed, index) {
  const counts = engine === 'chromium'
    ? (index >= DEFAULT_CASES ? ` TINDLEWICK_PROPERTY_CASES=${index + 1}` : '')
    : (index >= DEFAULT_FIREFOX_CASES ? ` TINDLEWICK_PROPERTY_CASES=${Math.max(index + 1, DEFAULT_CASES)}` +
        ` TINDLEWICK_PROPERTY_FIREFOX_CASES=${index + 1}` : '');
  return `TINDLEWICK_SEED=${seed} TINDLEWICK_BROWSERS=${engine}${counts}`;
}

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

/** Why the head script of `settings` is unsound, or null. Frequency and delay vary its shape. */
function headScriptProblem(settings) {
  try {
    const code = headScriptCode(settings);
    new vm.Script(code);
    // Running it only declares things; msgstr must then hold the message.
    const ctx = vm.createContext({});
    vm.runInContext(code, ctx, { timeout: 5000 });
    const msg = vm.runInContext('msgstr', ctx);
    if (msg !== shownMessage(settings.message)) {
      return `msgstr is ${show(msg)}, expected ${show(shownMessage(settings.message))}`;
    }
    return null;
  } catch (e) {
    return e.message;
  }
}

const rowName = (r) => `seed ${r.seed}${r.case === undefined ? ', smallest' : `, #${r.case}`}: ${r.note}`;

describe('property: head script', () => {
  const delays = [0, 0.3, 5, -1.5, 0.0015];
  for (const { seed, settings } of RUNS) {
    test(`${CASES} random settings parse and declare the message (seed ${seed})`, () => {
      const failures = [];
      settings.forEach((s, i) => {
        const varied = { ...s, delay: delays[i % delays.length] };
        const problem = headScriptProblem(varied);
        if (problem) failures.push(`#${i} ${show(varied)}: ${problem}`);
      });
      assert.deepEqual(failures, [], `seed ${seed}: ${failures.length} head scripts failed ` +
        `(replay: TINDLEWICK_SEED=${seed})`);
    });
  }
  test('inputs once found failing parse and declare the message', () => {
    const failures = REGRESSIONS.map((r) => [r, headScriptProblem(r.settings)]).filter(([, p]) => p)
      .map(([r, p]) => `${rowName(r)}: ${p}`);
    assert.deepEqual(failures, []);
  });
});

// All settings in Chromium; the first FIREFOX_CASES of them in Firefox ESR too.
for (const [engine, count] of [['chromium', CASES], ['firefox', FIREFOX_CASES]]) {
  if (!enginesToRun().includes(engine) || count === 0) continue;
  describe(`property in ${engine}`, { concurrency: false }, () => {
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
    // "browsingContext.create: no such frame") is tried once more, in a fresh
    // context; it is reported, so a driver that gets worse does not go unseen.
    // A visit that completes is never repeated: what it saw is the answer.
    const check = async (ctx, s, t) => {
      try {
        return problems(engine, s, await visit(ctx, s));
      } catch (first) {
        t.diagnostic(`visit tried again after: ${first.message.split('\n')[0]}`);
        const fresh = await browser.createBrowserContext();
        try {
          return problems(engine, s, await visit(fresh, s));
        } catch (e) {
          return [`visit failed twice: ${first.message}; ${e.message}`];
        } finally {
          await fresh.close();
        }
      }
    };

    /** Makes a failing setting smaller while it keeps failing (fields back to plain text, then fewer characters). */
    const shrink = async (ctx, s, t) => {
      const plain = { message: 'm', buttonText: 'b', email: 'e@example.com', subject: 's' };
      let cur = { ...s };
      let budget = 150;
      const fails = async (cand) => budget-- > 0 && (await check(ctx, cand, t)).length > 0;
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

    for (const row of REGRESSIONS) {
      test(rowName(row), async (t) => {
        const ctx = await browser.createBrowserContext();
        try {
          assert.deepEqual(await check(ctx, row.settings, t), [], show(row.settings));
        } finally {
          await ctx.close();
        }
      });
    }

    for (const { seed, settings } of RUNS) {
      test(`visitor gets exactly the typed text, ${count} random settings (seed ${seed})`, async (t) => {
        // Workers share out the settings; each setting's result is kept by its
        // index, so the order in which they finish changes nothing.
        const failures = [];
        let next = 0;
        const worker = async () => {
          const ctx = await browser.createBrowserContext();
          try {
            while (next < count) {
              const i = next++;
              const p = await check(ctx, settings[i], t);
              if (p.length) failures.push({ i, problems: p });
            }
          } finally {
            await ctx.close();
          }
        };
        await Promise.all(Array.from({ length: BROWSER_WORKERS }, worker));
        if (!failures.length) return;
        failures.sort((a, b) => a.i - b.i);
        const first = failures[0].i;
        const ctx = await browser.createBrowserContext();
        let smallest;
        try {
          smallest = await shrink(ctx, settings[first], t);
          smallest = { settings: smallest, problems: await check(ctx, smallest, t) };
        } finally {
          await ctx.close();
        }
        assert.fail([
          `seed ${seed}: ${failures.length} of ${count} settings did not reach the visitor exactly in ${engine}.`,
          `Replay: ${replay(engine, seed, first)}. Keep the inputs below in property-regressions.mjs.`,
          `Smallest failing input found (from #${first}): ${show(smallest.settings)}`,
          ...smallest.problems.map((p) => `  ${p}`),
          ...failures.slice(0, 10).map((f) => `#${f.i} ${show(settings[f.i])}\n  ${f.problems.join('\n  ')}`),
        ].join('\n'));
      });
    }
  });
}
