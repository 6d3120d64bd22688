// Every setting of the modern box reaches the visitor exactly as typed, in
// each engine: the message, the caption (page button, heading, submit
// button), the thanks, the mail address and subject of the mailto: form, the
// provider's field names and values as posted, and the colours. Named cases
// first, then random settings and random colour-like text (seeded).
//
// What HTML itself changes, and the expectations follow:
// - the message is text between tags: each line break (CR+LF, CR, LF) shows
//   as LF, and NUL (only a message file can hold one) is dropped by the parser;
// - form submission writes every line break in a name or value as CR+LF, and
//   a hidden field named _charset_ posts the page's encoding instead of its value.
//
// TINDLEWICK_SEED=<n> repeats a run, TINDLEWICK_SEED=clock explores;
// TINDLEWICK_MODERN_CASES sets the random settings per engine (default 40 in
// Chromium, 25 in Firefox), TINDLEWICK_MODERN_COLOURS the random colour texts
// (300) and TINDLEWICK_MODERN_COLOUR_PAGES how many of those taken are loaded
// on a page (30 in Chromium, 20 in Firefox). The seed is in the test names and
// in every failure.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { decodeMailto, enginesToRun } from './lib/harness.mjs';
import {
  browserAndSite, formPairs, modern, openPage, pageLog, runCli, sleep, submittedLineBreaks, waitForEvents,
  withContext,
} from './lib/modern.mjs';
import { prng, seedFromEnv, show } from './lib/seeded.mjs';

const SEED = seedFromEnv(20251213);
const CASES = {
  chromium: Number(process.env.TINDLEWICK_MODERN_CASES || 40),
  firefox: Number(process.env.TINDLEWICK_MODERN_CASES || 25),
};
const COLOUR_SAMPLES = Number(process.env.TINDLEWICK_MODERN_COLOURS || 300);
const COLOUR_PAGES = { // accepted colours whose page is loaded
  chromium: Number(process.env.TINDLEWICK_MODERN_COLOUR_PAGES || 30),
  firefox: Number(process.env.TINDLEWICK_MODERN_COLOUR_PAGES || 20),
};
const WORKERS = 4;
const VISITOR_ADDRESS = 'reader@example.com';

const BASE = { message: 'Hello', email: 'list@example.com', subject: 'Hi', buttonText: 'Go', thanks: 'Thanks', trigger: 'exit' };

// What the box says after sending when the site owner left the text empty: what happens next on its route
// (visit() posts to a provider into the hidden frame).
const NEXT_STEP = {
  provider: 'Your address was sent. If no e-mail comes to confirm it, please try again.',
  mail: 'Almost done: send the e-mail your mail program has opened.',
};

/** What the visitor should get for `s` (provider: s.action set). */
function expected(s) {
  const out = {
    message: s.message.replace(/\r\n|\r|\n/g, '\n').replaceAll('\0', ''),
    pageButton: s.buttonText, heading: s.buttonText, submit: s.buttonText,
    thanks: s.thanks || NEXT_STEP[s.action ? 'provider' : 'mail'],
  };
  if (s.action) {
    out.posted = [[s.emailField ?? 'email', VISITOR_ADDRESS], ...(s.hidden ?? []).map((h) => {
      const eq = h.indexOf('=');
      const name = h.slice(0, eq);
      return [name, name.toLowerCase() === '_charset_' ? 'UTF-8' : submittedLineBreaks(h.slice(eq + 1))];
    })];
  } else {
    out.address = s.email;
    out.subject = s.subject;
    out.extra = [];
  }
  return out;
}

function differences(want, got) {
  const out = [];
  if (got.errors.length) out.push(`script errors: ${show(got.errors)}`);
  if (got.pwned !== undefined) out.push('code in a setting ran');
  for (const k of Object.keys(want)) {
    if (JSON.stringify(got[k]) !== JSON.stringify(want[k])) out.push(`${k}: expected ${show(want[k])}, got ${show(got[k])}`);
  }
  return out;
}

/**
 * Loads the page for `s`, opens the box, submits VISITOR_ADDRESS and returns
 * what the visitor got. `real`: by the pointer (one page at a time);
 * otherwise by the page's own calls, so that several pages can run at once.
 */
async function visit(ctx, site, s, { real }) {
  const provider = s.action ? site.provider() : null;
  // The provider's answer in a frame of the page: the texts are read from the visitor's tab afterwards.
  const settings = provider
    ? { ...s, action: provider.action + (s.action === true ? '' : s.action), submit: 'hidden-frame' }
    : s;
  const p = await openPage(ctx, site.add(modern(settings)));
  const page = p.page;
  try {
    if (real) await page.click('main .tindlewick-button');
    else await page.evaluate(() => window.tindlewick.open());
    await waitForEvents(page, 'open', 1, 10_000);
    const texts = await page.evaluate(() => {
      const box = document.getElementById('tindlewick-host').shadowRoot;
      const text = (sel, root = box) => root.querySelector(sel)?.textContent ?? null;
      return {
        message: text('#tindlewick-message'), pageButton: text('main .tindlewick-button', document),
        heading: text('#tindlewick-title'), submit: text('#tindlewick-box .tindlewick-submit'),
      };
    });
    await page.$eval('#tindlewick-host >>> #tindlewick-email', (el, v) => { el.value = v; }, VISITOR_ADDRESS);
    if (real) await page.click('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
    else await page.$eval('#tindlewick-host >>> #tindlewick-box form', (f) => f.requestSubmit(f.querySelector('.tindlewick-submit')));
    await waitForEvents(page, 'subscribe', 1, 10_000);
    const got = { ...texts, errors: p.errors };
    const { thanks, pwned } = await page.evaluate(() => ({
      thanks: document.getElementById('tindlewick-host').shadowRoot.querySelector('#tindlewick-box [role=status]').textContent, pwned: window.__pwned,
    }));
    Object.assign(got, { thanks, pwned });
    if (provider) {
      const deadline = Date.now() + 10_000;
      while (site.posts(provider.key).length === 0 && Date.now() < deadline) await sleep(25);
      const posts = site.posts(provider.key);
      got.posted = posts.length === 1 ? formPairs(posts[0].body) : `${posts.length} posts`;
    } else {
      const { submits } = await pageLog(page);
      const mail = submits.length === 1 ? decodeMailto(submits[0].action) : {};
      Object.assign(got, { address: mail.address ?? `${submits.length} submissions`, subject: mail.subject, extra: mail.extra });
    }
    return got;
  } finally {
    await page.close();
  }
}

// action: true posts to the test provider; a string is added to its address.
const CASES_TABLE = [
  { name: 'caption with an apostrophe and quotes', buttonText: 'Don\'t "miss" out!' },
  { name: 'message with </script>, a comment opener and a lone LF', message: 'Read this </script> now\nthen <!-- this' },
  { name: 'characters outside ISO-8859-1', message: 'Grüße €5 ✓ 😀', buttonText: 'Grüße €5 ✓ 😀', thanks: 'Grüße €5 ✓ 😀',
    subject: 'Grüße €5 ✓ 😀', email: 'grüße✓@example.com' },
  { name: 'C1 controls and Latin-1 letters', message: '\u0080\u0085\u0099\u009f ¤ ÿ', buttonText: '\u0080\u0085\u009f ÿ',
    thanks: '\u0085\u0080 é', subject: '\u0085\u0080 é' },
  { name: 'line breaks in every form', message: 'a\r\nb\rc\nd\u2028e\u2029f\r\n\r\n', buttonText: 'one\r\ntwo\rthree\nfour\u2028five',
    thanks: 'x\r\ny\rz\nw\u2029', subject: 'x\r\ny\rz\nw' },
  { name: 'backslash escapes typed as text', message: '\\n \\x41 \\u0041 \\\' \\', buttonText: '\\n \\"', thanks: '\\u0041 \\', subject: '\\u0041' },
  { name: 'HTML character references typed as text', message: '&amp; &#39; &lt;', buttonText: '&amp; &#39; &quot; &lt;b&gt;',
    thanks: '&amp;&#10;', subject: '&amp;&#39;' },
  { name: 'blanks at both ends', message: '  padded  ', buttonText: '  padded  ', thanks: '  padded  ', subject: '  padded  ',
    email: ' a@example.com ' },
  { name: 'address starting with // and ending in a blank', email: '//list@example.com ' },
  { name: 'subject and address with URL characters', email: 'a+b%41@example.com', subject: '50% off? a=b&c=d #1 + more | ^ [x] {y} `z` <a> "q"' },
  { name: 'thanks that tries to end the script', thanks: '</script><script>window.__pwned = 1</script>\u2028"\'`${x}' },
  { name: 'provider fields with markup, URL and line-break characters', action: '?u=1&id=2', emailField: 'E-Mail "Adresse" ✓',
    hidden: ['list=a&b=c', 'a"b<c>=x"y<z>', 'lines=one\r\ntwo\nthree\rfour', 'empty=', 'eq=a=b=c', 'plus=1+1 %20 ü', 'list=again', '_charset_=mine'] },
  { name: 'provider fields typed with blanks and references', action: true, emailField: ' email ', hidden: [' name = value ', '&amp;=&#10;'] },
];

const COLOUR_CASES = [
  { color: '#3366CC', hoverColor: '#FFCC00', normal: ['rgb(51, 102, 204)', 'rgb(255, 255, 255)'], hovered: ['rgb(255, 204, 0)', 'rgb(0, 0, 0)'] },
  { color: ' rgb(0 128 255 / 50%) ', hoverColor: 'hsl(120, 100%, 25%)', normal: ['rgba(0, 128, 255, 0.5)', 'rgb(0, 0, 0)'],
    hovered: ['rgb(0, 128, 0)', 'rgb(255, 255, 255)'] },
  { color: 'lightblue', hoverColor: 'MidnightBlue', normal: ['rgb(173, 216, 230)', 'rgb(0, 0, 0)'], hovered: ['rgb(25, 25, 112)', 'rgb(255, 255, 255)'] },
  { color: 'transparent', hoverColor: '#000a', normal: ['rgba(0, 0, 0, 0)', 'rgb(0, 0, 0)'], hovered: ['rgba(0, 0, 0, 0.667)', 'rgb(255, 255, 255)'] },
];

// Colour text that is no colour, or tries to leave the style sheet: refused, no page.
const REFUSED_COLOURS = ['red; } body { display: none', 'blue</style><script>window.__pwned = 1</script>', 'url(x)',
  'expression(alert(1))', 'rgb(50%, 0, 0)', 'hsl(120, 100, 25)', '', '   ', 'red blue', '#12345'];

// ---- random settings -------------------------------------------------------

// Text that is special somewhere on the page: HTML text and attributes, the
// script's strings, the style sheet, URLs, form encoding.
const SPECIAL = [
  "'", '"', '\\', '\r', '\n', '\r\n', '\u2028', '\u2029', '</script>', '</SCRIPT >', '<script>', '</style>',
  '</dialog>', '<!--', '-->', '&', '&amp;', '&#39;', '&#13;', '&quot;', '#', '%', '%20', '%zz', '?', '=', '+',
  '@', ':', ';', '/', '*/', '//', '<', '>', '`', '${x}', '\\n', '\\u0041', '\t', ' ', '\u00a0', '\u0085',
  '\u0080', '\ufeff', '\ufffe', '\uffff', '\ufffd', 'mailto:', '?subject=', '|', '^', '[', ']', '{', '}',
];

function randomText(rand, { nul = false, controls = true, equals = true } = {}) {
  const int = (n) => Math.floor(rand() * n);
  const kinds = [
    () => String.fromCharCode(0x20 + int(0x5f)),
    () => SPECIAL[int(SPECIAL.length)],
    () => SPECIAL[int(SPECIAL.length)],
    () => String.fromCharCode(0x80 + int(0x80)),
    () => {
      let c;
      do c = 0x100 + int(0x10000 - 0x100); while (c >= 0xd800 && c <= 0xdfff);
      return String.fromCharCode(c);
    },
    () => String.fromCodePoint(0x10000 + int(0x100000)),
  ];
  if (controls) kinds.push(() => String.fromCharCode(1 + int(0x1f)));
  if (nul) kinds.push(() => '\0');
  let s = '';
  const pieces = rand() < 0.08 ? 0 : 1 + int(16);
  for (let i = 0; i < pieces; i++) s += kinds[int(kinds.length)]();
  if (rand() < 0.2) s = ' ' + s;
  if (rand() < 0.2) s += '  ';
  // Field names: no control characters (refused) and no "=" (it ends the name).
  if (!controls) s = s.replace(/[\x00-\x1f\x7f]/g, '');
  if (!equals) s = s.replace(/=/g, '');
  return s;
}

function randomName(rand) {
  const s = randomText(rand, { controls: false, equals: false });
  return s === '' || s.toLowerCase() === '_charset_' ? 'n' : s;
}

function randomSettings(rand) {
  const s = {
    message: randomText(rand, { nul: true }), // through a file: NUL can be there
    buttonText: randomText(rand), thanks: randomText(rand), trigger: 'exit',
  };
  if (rand() < 0.5) {
    s.action = true;
    s.emailField = randomName(rand);
    s.hidden = Array.from({ length: Math.floor(rand() * 4) }, () => `${randomName(rand)}=${randomText(rand)}`);
  } else {
    s.email = randomText(rand);
    s.subject = randomText(rand);
  }
  return s;
}

// ---- random colours ----------------------------------------------------------

const NAMES = ['red', 'RebeccaPurple', 'aliceblue', 'yellowgreen', 'LightGoldenrodYellow', 'transparent', 'gray', 'grey',
  'darkslategrey', 'navy', 'papayawhip', 'gold', 'white', 'black', 'cyan', 'magenta'];
// Colour text the generator turns down though a browser takes it, with why.
const OTHER_FORMS = ['currentcolor', 'CurrentColor', 'Canvas', 'ButtonText', 'AccentColor', 'inherit', 'initial', 'unset',
  'hwb(120 10% 20%)', 'lab(50% 40 59.5)', 'lch(52% 40 60)', 'oklab(0.6 0.1 0.1)', 'oklch(0.7 0.1 200)',
  'color(srgb 0.5 0.2 1)', 'color-mix(in srgb, red, blue)', 'light-dark(red, blue)', 'rgb(from red r g b)',
  'red/**/', 're\\64', 'rgb(0 0 0', 'rgb(0,0,0))', 'rgb(calc(10) 0 0)', 'rgb(none 0 0)', 'hsl(120 100 50)',
  'rgb(1e2, 0, 0)', 'rgb(50%, 0, 0)', 'rgba(10, 20%, 30, 0.5)', 'hsl(120deg 100% 50% / none)'];

function randomColour(rand) {
  const int = (n) => Math.floor(rand() * n);
  const pick = (a) => a[int(a.length)];
  const blank = () => (rand() < 0.06 ? pick(['\v', '\u00a0']) : pick(['', '', '', '', ' ', '\t', '\n', '  ', '\f']));
  // Numbers as CSS writes them, and now and then as it does not.
  const number = (clean) => pick([
    () => String(int(300)), () => String(-int(50)), () => (rand() * 300).toFixed(1 + int(3)), () => `.${int(100)}`,
    () => `+${int(255)}`, () => `00${int(9)}`,
    ...(clean ? [] : [() => `${int(10)}.`, () => `${int(3)}e${int(3)}`, () => '', () => '-0', () => 'none']),
  ])();
  const unit = () => pick(['', '%', 'deg', 'turn', 'rad', 'grad', 'px', 'DEG', ' %', '%%']);
  const fn = () => {
    const clean = rand() < 0.6;
    const name = clean ? pick(['rgb', 'rgba', 'hsl', 'hsla', 'RGB', 'Hsla']) : pick(['rgb', 'rgba', 'hsl', 'hsla', 'hwb', 'rgb ', 'rgbx']);
    const hsl = /^hsl/i.test(name);
    const count = clean ? pick([3, 3, 4]) : pick([3, 4, 2, 5]);
    const percent = rand() < 0.4; // rgb channels: all percentages (or, unclean, a mix)
    const parts = Array.from({ length: count }, (_, i) => {
      if (!clean && rand() < 0.2) return number(false) + unit();
      if (i === 3) return number(clean) + pick(['', '%']);
      if (hsl) return number(clean) + (i === 0 ? pick(['', 'deg', 'turn', 'rad', 'grad']) : '%');
      return number(clean) + (percent || (!clean && rand() < 0.3) ? '%' : '');
    });
    const style = pick(['comma', 'blank', 'slash', 'slash', ...(clean ? [] : ['mixed'])]);
    let inside;
    if (style === 'comma') inside = parts.join(pick([',', ', ', ' , ', ',\n']));
    else if (style === 'blank' && count === 3) inside = parts.join(pick([' ', '  ', '\t']));
    else if (style !== 'mixed') inside = parts.slice(0, 3).join(' ') + (count > 3 ? pick([' / ', '/', ' /']) + parts.slice(3).join(' ') : '');
    else inside = parts.map((x, i) => (i ? pick([',', ' ', ' / ']) : '') + x).join('');
    return `${name}(${blank()}${inside}${blank()}${clean || rand() < 0.9 ? ')' : ''}`;
  };
  const hex = () => '#' + Array.from({ length: pick([3, 4, 6, 8, 3, 6, 8, 0, 2, 5, 7, 9]) },
    () => pick([...'0123456789abcdefABCDEF', ...'0123456789abcdef', 'g', ' '])).join('');
  const name = () => {
    const n = pick(NAMES);
    return pick([n, n, n.toUpperCase(), `${n}x`, n.slice(1)]);
  };
  return blank() + pick([fn, fn, fn, fn, hex, hex, name, () => pick(OTHER_FORMS)])() + blank();
}

const CSS_BLANKS = /^[ \t\n\r\f]+|[ \t\n\r\f]+$/g;

/**
 * Why the generator may turn down colour text a browser takes: the forms it
 * takes are #hex, the named colours, transparent, and rgb()/rgba()/hsl()/hsla()
 * with plain numbers, % and angle units. null: no reason, it must take it.
 */
function refusalReason(text) {
  const t = text.replace(CSS_BLANKS, '');
  if (t.includes('/*')) return 'CSS comments';
  if (t.includes('\\')) return 'CSS escapes';
  if (/^[a-z-]+$/i.test(t)) {
    if (/^currentcolor$/i.test(t)) return 'currentcolor (no colour of its own)';
    if (/^(inherit|initial|unset|revert|revert-layer)$/i.test(t)) return 'CSS-wide keywords';
    return NAMES.some((n) => n.toLowerCase() === t.toLowerCase()) ? null : 'system colours (they follow the visitor\'s theme)';
  }
  if (t.startsWith('#')) return null;
  const fnName = /^([a-z-]+)\(/i.exec(t)?.[1];
  if (fnName && !/^(rgba?|hsla?)$/i.test(fnName)) return `the ${fnName.toLowerCase()}() function`;
  if (/\b(calc|min|max|clamp)\(/i.test(t)) return 'math functions';
  if (!t.endsWith(')') || (t.match(/\)/g) || []).length !== 1) return 'an unclosed parenthesis (CSS closes it at the end; a style sheet would not)';
  if (/\bnone\b/i.test(t)) return 'the none keyword';
  if (/\bfrom\b/i.test(t)) return 'relative colour syntax';
  if (/\d[eE][+-]?\d/.test(t)) return 'numbers in scientific notation, such as 1e2';
  if (/^hsla?\(/i.test(t) && !t.includes(',') && !/^hsla?\(\s*\S+\s+[^\s/]+%\s+[^\s/]+%/i.test(t)) {
    return 'hsl() saturation and lightness without % (CSS Color 4\'s blank-separated form)';
  }
  return null;
}

/** Whether dark text reads better than white on `rgba` over a white page (WCAG contrast), and by how much. */
function darkTextReads([r, g, b, a]) {
  const lin = (c) => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
  const over = (c) => lin(c * a + 255 * (1 - a));
  const lum = 0.2126 * over(r) + 0.7152 * over(g) + 0.0722 * over(b);
  const black = (lum + 0.05) / 0.05;
  const white = 1.05 / (lum + 0.05);
  return { dark: black >= white, margin: Math.abs(Math.log(black / white)) };
}

/**
 * hsl() with a saturation above 100%: Chromium 156 clamps it to 100% in the
 * legacy comma form and when a script sets the colour, but not in a style
 * sheet's blank-separated form (hsl(4 200% 43%) is rgb(255, 0, 0) there and
 * rgb(219, 15, 0) everywhere in Firefox). The core clamps, as Firefox does,
 * so in Chromium the text colour may be chosen for a slightly different colour.
 */
function saturationAbove100(text) {
  const m = /^hsla?\(([^)]*)\)?$/i.exec(text.replace(CSS_BLANKS, ''));
  if (!m) return false;
  const parts = m[1].split(/[\s,/]+/).filter(Boolean);
  return parts.length >= 3 && parseFloat(parts[1]) > 100;
}

const rgbaOf = (computed) => {
  const m = /^rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)$/.exec(computed);
  return m ? [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])] : null;
};

const rand = prng(SEED);
const SETTINGS = Array.from({ length: Math.max(CASES.chromium, CASES.firefox) }, () => randomSettings(rand));
const colourRand = prng(SEED ^ 0x5bd1e995);
const COLOURS = [...OTHER_FORMS, ...Array.from({ length: COLOUR_SAMPLES }, () => randomColour(colourRand))];

/** The generator's verdict on each colour text: accepted (exit 0) or refused (exit 2). */
const GENERATOR_VERDICT = new Map(COLOURS.map((c) => {
  const r = runCli(['--style', 'modern', `--color=${c}`, '--print', 'button']);
  if (r.status !== 0 && r.status !== 2) throw new Error(`tindlewick-snippets exited ${r.status} for --color=${show(c)}: ${r.stderr}`);
  return [c, r.status === 0];
}));

for (const engine of enginesToRun()) {
  describe(`modern visitor text in ${engine}`, { concurrency: false }, () => {
    const suite = browserAndSite(engine);

    for (const c of CASES_TABLE) {
      test(c.name, () => withContext(suite.browser, async (ctx) => {
        const s = { ...BASE, ...c };
        delete s.name;
        assert.deepEqual(differences(expected(s), await visit(ctx, suite.site, s, { real: true })), []);
      }));
    }

    for (const c of COLOUR_CASES) {
      test(`colours ${show(c.color)} and ${show(c.hoverColor)}: background and readable text, hovered or not`, () => withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, suite.site.add(modern({ ...BASE, color: c.color, hoverColor: c.hoverColor })));
        const read = (sel) => p.page.$eval(sel, (el) => [getComputedStyle(el).backgroundColor, getComputedStyle(el).color]);
        assert.deepEqual(await read('main .tindlewick-button'), c.normal, 'the page button');
        await p.page.hover('main .tindlewick-button');
        assert.deepEqual(await read('main .tindlewick-button'), c.hovered, 'the page button under the pointer');
        await p.page.evaluate(() => window.tindlewick.open());
        await waitForEvents(p.page, 'open', 1, 10_000);
        await p.page.mouse.move(1, 1);
        assert.deepEqual(await read('#tindlewick-host >>> #tindlewick-box .tindlewick-submit'), c.normal, 'the submit button');
        await p.page.hover('#tindlewick-host >>> #tindlewick-box .tindlewick-submit');
        assert.deepEqual(await read('#tindlewick-host >>> #tindlewick-box .tindlewick-submit'), c.hovered, 'the submit button under the pointer');
      }));
    }

    test('colour text that is no colour is refused, with no snippets written', () => {
      for (const colour of REFUSED_COLOURS) {
        for (const option of ['--color', '--hover-color']) {
          const r = runCli(['--style', 'modern', `${option}=${colour}`, '--print', 'all']);
          assert.equal(r.status, 2, `${option}=${show(colour)}`);
          assert.equal(r.stdout.length, 0, `${option}=${show(colour)} wrote snippets`);
          assert.match(r.stderr, /^tindlewick-snippets: [^\n]*\n$/, `${option}=${show(colour)}: one line`);
        }
      }
    });

    test(`random settings reach the visitor exactly, ${CASES[engine]} settings (seed ${SEED})`, async () => {
      const count = CASES[engine];
      const failures = [];
      let next = 0;
      // A visit that throws (a driver error) is tried once more.
      const check = async (ctx, s) => {
        let error;
        for (let attempt = 0; attempt < 2; attempt++) {
          try {
            return differences(expected(s), await visit(ctx, suite.site, s, { real: false }));
          } catch (e) {
            error = e;
          }
        }
        return [`visit failed twice: ${error.message}`];
      };
      const worker = () => withContext(suite.browser, async (ctx) => {
        await ctx.newPage(); // as below: the context outlives each visit's page
        while (next < count) {
          const i = next++;
          const problems = await check(ctx, SETTINGS[i]);
          if (problems.length) failures.push({ i, problems });
        }
      });
      await Promise.all(Array.from({ length: WORKERS }, worker));
      if (!failures.length) return;
      failures.sort((a, b) => a.i - b.i);
      // Smaller: each text field back to plain text while the visit still fails.
      const plain = { message: 'm', buttonText: 'b', thanks: 't', email: 'e@example.com', subject: 's', emailField: 'f' };
      const smallest = await withContext(suite.browser, async (ctx) => {
        let cur = { ...SETTINGS[failures[0].i] };
        for (const f of Object.keys(plain)) {
          if (cur[f] === undefined || cur[f] === plain[f]) continue;
          const cand = { ...cur, [f]: plain[f] };
          if ((await check(ctx, cand)).length) cur = cand;
        }
        return { settings: cur, problems: await check(ctx, cur) };
      });
      assert.fail([
        `seed ${SEED}: ${failures.length} of ${count} settings did not reach the visitor exactly in ${engine}.`,
        `Smallest failing input found (from #${failures[0].i}): ${show(smallest.settings)}`,
        ...smallest.problems.map((p) => `  ${p}`),
        ...failures.slice(0, 8).map((f) => `#${f.i} ${show(SETTINGS[f.i])}\n  ${f.problems.join('\n  ')}`),
      ].join('\n'));
    });

    test(`the generator takes exactly the colours the browser takes, but for its refusals (seed ${SEED}, ${COLOURS.length} texts)`, async (t) => {
      const supported = await withContext(suite.browser, async (ctx) => {
        const p = await openPage(ctx, suite.site.add('<!DOCTYPE html><html lang="en"><title>colours</title>'));
        return p.page.evaluate((list) => list.map((c) => ({ supports: CSS.supports('color', c) })), COLOURS);
      });
      const wrong = [];
      const refused = new Map();
      const accepted = [];
      COLOURS.forEach((c, i) => {
        const browserTakes = supported[i].supports;
        const generatorTakes = GENERATOR_VERDICT.get(c);
        if (generatorTakes && !browserTakes) wrong.push(`${show(c)}: the generator takes it, ${engine} does not`);
        if (generatorTakes && browserTakes) accepted.push(c);
        if (!generatorTakes && browserTakes) {
          const reason = refusalReason(c);
          if (!reason) wrong.push(`${show(c)}: ${engine} takes it, the generator refuses it`);
          else refused.set(reason, [...(refused.get(reason) ?? []), c]);
        }
      });
      for (const [reason, list] of refused) {
        t.diagnostic(`refused though ${engine} takes them, ${reason}: ${list.length}, such as ${list.slice(0, 3).map(show).join(', ')}`);
      }
      t.diagnostic(`${accepted.length} taken by both, ${COLOURS.filter((c) => !GENERATOR_VERDICT.get(c)).length} refused by the generator`);

      // The colours taken: as background and hover background of the page's button, with the text colour
      // the core chose for it, which must be the more readable of black and white on what the browser
      // computed. What a colour means is asked of the browser as a style sheet of the page's own says it.
      const pages = accepted.slice(0, COLOUR_PAGES[engine]);
      let next = 0;
      let unsure = 0;
      const worker = () => withContext(suite.browser, async (ctx) => {
        // A blank page keeps the context alive between pages: Firefox can refuse a new page in a context
        // whose last page has just closed ("BrowsingContext does no longer exist").
        await ctx.newPage();
        while (next < pages.length) {
          const colour = pages[next++];
          const r = runCli(['--style', 'modern', `--color=${colour}`, `--hover-color=${colour}`, '--trigger', 'exit', '--print', 'page']);
          const p = await openPage(ctx, suite.site.add(r.stdout));
          try {
            const computed = await p.page.evaluate((c) => {
              const probe = document.body.appendChild(document.createElement('div'));
              probe.id = 'colour-probe';
              document.head.appendChild(document.createElement('style')).textContent = `#colour-probe { background-color: ${c}; }`;
              return getComputedStyle(probe).backgroundColor;
            }, colour);
            const got = await p.page.$eval('main .tindlewick-button', (el) => [getComputedStyle(el).backgroundColor, getComputedStyle(el).color]);
            await p.page.hover('main .tindlewick-button');
            const hovered = await p.page.$eval('main .tindlewick-button', (el) => getComputedStyle(el).backgroundColor);
            if (got[0] !== computed || hovered !== computed) {
              wrong.push(`${show(colour)}: the button is ${got[0]}, hovered ${hovered}; the colour means ${computed}`);
              continue;
            }
            const rgba = rgbaOf(computed);
            if (!rgba) {
              wrong.push(`${show(colour)}: computed as ${computed}`);
              continue;
            }
            const { dark, margin } = darkTextReads(rgba);
            const want = dark ? 'rgb(0, 0, 0)' : 'rgb(255, 255, 255)';
            if (margin <= 0.02 || (engine === 'chromium' && saturationAbove100(colour))) unsure++;
            else if (got[1] !== want) wrong.push(`${show(colour)} (${computed}): text ${got[1]}, ${want} reads better`);
          } finally {
            await p.page.close();
          }
        }
      });
      await Promise.all(Array.from({ length: WORKERS }, worker));
      t.diagnostic(`${pages.length} colours on a page; the text colour left unchecked for ${unsure} ` +
        '(black and white read about as well, or an hsl() saturation above 100%)');
      assert.deepEqual(wrong, [], `seed ${SEED}`);
    });
  });
}
