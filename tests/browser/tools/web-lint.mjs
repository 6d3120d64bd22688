// Lints the web code written by hand and checks that it is laid out as biome.jsonc, at the repository's
// root, says: the files under the folders its files.includes names (the box's templates, the preview's
// simulator).
//
// The templates hold slots, {{name|context}}, that the core fills. As written, some are not valid where
// they stand ({{delay|number}} where a number goes, {{formTarget|markup}} inside a start tag), so each slot
// is masked with a placeholder of the same length that is valid there: digits for a number, a name for a
// value, an attribute for markup inside a start tag, an object for a JSON data block, a /* comment */ for
// markup elsewhere. Biome reads the masked copies in a temporary folder laid out like the repository, so
// every finding names the repository's file, line and column; the placeholders in what it prints are
// turned back into their slots.
//
// The box's script is linted as browsers run it: box.js with each markup slot replaced by the text of the
// templates that fill it (FRAGMENTS below, as generator/modern.cpp fills them), so that a trigger's code
// uses box.js's names (options, openByTrigger, setCookie...) as declared there, and box.js's names are
// used. biome.jsonc refuses undeclared names in the templates. Where a slot takes one of two templates
// (the memory by the frequency or by the pause after closing), the script is put together once for each.
// A finding in a put-together script is named by the line of box.js or of the template it comes from.
//
//   node tests/browser/tools/web-lint.mjs           checks; exits 1 on any finding, naming file and line
//   node tests/browser/tools/web-lint.mjs --write   lays the files out and applies the safe fixes in place
//                                                   (what is left is shown in the put-together scripts,
//                                                   box.assembled-N.js: run it again without --write to have
//                                                   each finding named by its own file)
//
// Biome comes from tests/browser/node_modules (`npm ci` there; ctest's browser_node_modules runs it).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const browserDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const root = path.resolve(browserDir, '..', '..');
const biome = path.join(browserDir, 'node_modules', '@biomejs', 'biome', 'bin', 'biome');
const write = process.argv.includes('--write');

const SLOT = /\{\{[A-Za-z0-9]+\|([a-z]+)\}\}/g;
const EXTENSIONS = new Set(['.js', '.css', '.html']);

if (!fs.existsSync(biome)) {
  console.error(
    `web-lint: ${path.relative(root, biome)} is missing: run ` +
      'node tests/browser/tools/ensure-node-modules.mjs (ctest runs it as browser_node_modules)',
  );
  process.exit(1);
}

const configFile = path.join(root, 'biome.jsonc');
// Its comments take whole lines.
const configText = fs.readFileSync(configFile, 'utf8');
const config = JSON.parse(
  configText
    .split('\n')
    .filter((line) => !line.trimStart().startsWith('//'))
    .join('\n'),
);
const folders = (config.files?.includes ?? []).filter((pattern) => !pattern.startsWith('!')).map((pattern) => {
  const folder = pattern.replace(/\/\*\*$/, '');
  if (folder === pattern) throw new Error(`biome.jsonc: "${pattern}" in files.includes is no folder/**`);
  return folder;
});

// Ids count across all files, so that a placeholder in Biome's output stands for one slot only.
let nextId = 0;
function mask(text) {
  const slots = [];
  const masked = text.replace(SLOT, (slot, context, offset) => {
    const id = String(nextId++).padStart(3, '0');
    let placeholder;
    if (context === 'number') placeholder = `1${id}`.padEnd(slot.length, '0');
    // A tag's name (an element chosen by the filler): named by the slot, so that its end tag matches.
    else if (context === 'markup' && /<\/?$/.test(text.slice(0, offset)))
      placeholder = `w${slot.slice(2, slot.indexOf('|'))}`.padEnd(slot.length, 'x');
    else if (context !== 'markup') placeholder = `w${id}`.padEnd(slot.length, 'x');
    // Attributes: after another one's value, or after the tag's name or a bare attribute.
    else if (text[offset - 1] === '"' || /<[a-z][\w-]*(\s[^<>]*)?$/i.test(text.slice(Math.max(0, offset - 400), offset)))
      placeholder = ` data-w${id}`.padEnd(slot.length, 'x');
    // Markup that is the whole of a JSON data block: an object.
    else if (/<script type="application\/json"[^>]*>$/.test(text.slice(0, offset)))
      placeholder = `{"w${id}":"`.padEnd(slot.length - 2, 'x') + '"}';
    // Markup between elements, in <script> or in <style>: a comment is at home in all three.
    else placeholder = `/*w${id}`.padEnd(slot.length - 2, 'x') + '*/';
    if (placeholder.length !== slot.length) throw new Error(`no placeholder of the length of ${slot}`);
    const known = slots.find((entry) => entry.placeholder === placeholder);
    if (known) known.uses++;
    else slots.push({ placeholder, slot, uses: 1 });
    return placeholder;
  });
  return { masked, slots };
}

const files = folders.flatMap((folder) =>
  fs
    .readdirSync(path.join(root, folder), { recursive: true })
    .filter((name) => EXTENSIONS.has(path.extname(name)) && !name.split(path.sep).includes('node_modules'))
    .map((name) => path.join(folder, name))
    .sort(),
);

// The templates that fill box.js's markup slots, in the order modern.cpp writes them. ALTERNATIVES holds
// the slots whose template is one of two: the script is put together once with each choice.
const TEMPLATES = path.join('generator', 'templates');
const BOX = path.join(TEMPLATES, 'box.js');
const FRAGMENTS = {
  triggerOption: ['option-trigger.js'],
  exitOption: ['option-exit-sensitivity.js'],
  moreOptions: [
    'option-scroll.js',
    'option-seconds.js',
    'option-page-views.js',
    'option-link.js',
    'option-widths.js',
    'option-pause-after-close.js',
    'option-layout.js',
    'option-phone-layout.js',
  ],
  shadowRoot: ['shadow-root.js'],
  chooseLayout: ['choose-layout.js'],
  show: ['show-by-layout.js'],
  limited: ['limited-by-frequency.js'],
  widths: ['widths-check.js'],
  rememberShown: ['remember-by-frequency.js'],
  escape: ['escape.js'],
  openLink: ['open-link.js'],
  neverAgain: ['never-again.js'],
  teaser: ['teaser.js'],
  analytics: ['analytics.js'],
  // Slots of the templates above, filled in turn: a template may hold slots of its own.
  hold: ['analytics-hold.js'],
  tools: [
    'analytics-ga4.js',
    'analytics-gtm.js',
    'analytics-plausible.js',
    'analytics-matomo.js',
    'analytics-fathom.js',
    'analytics-umami.js',
  ],
  consent: ['consent.js'],
  lists: ['consent-held-list.js', 'consent-waiting-list.js', 'consent-later-list.js'],
  consented: ['consent-cookie.js'],
  flush: ['consent-store-held.js', 'analytics-flush.js', 'consent-store-later.js'],
  consentApi: ['consent-api.js'],
  heldCookie: ['consent-held.js'],
  holdCookie: ['consent-hold.js'],
  entry: ['entry.js'],
  exitIntent: ['exit-intent.js'],
  moreTriggers: ['scroll.js', 'time-on-page.js', 'page-views.js'],
  storeViews: ['page-views-hold.js'],
};
const ALTERNATIVES = [
  {},
  { limited: ['limited-by-pause.js'], rememberShown: ['remember-by-pause.js'] },
  { chooseLayout: ['one-layout.js'] },
  { chooseLayout: [], show: ['show-modal.js'] },
  { storeViews: ['page-views-store.js'] },
];
// A form in the page has a script of its own, put together from some of the same templates.
const INLINE = path.join(TEMPLATES, 'inline.js');
const INLINE_FRAGMENTS = {
  moreOptions: ['option-link.js'],
  shadowRoot: ['shadow-root.js'],
  openLink: ['open-link.js'],
  consent: ['consent.js'],
  // Nothing stored, so nothing held but what would be told.
  lists: ['consent-waiting-list.js'],
  consented: ['consent-by-call.js'],
  flush: ['analytics-flush.js'],
  consentApi: ['consent-api.js'],
  analytics: ['analytics.js'],
  hold: ['analytics-hold.js'],
  tools: ['analytics-umami.js'],
};
const STANDALONE_MARKUP = /^( *)\{\{([A-Za-z0-9]+)\|markup\}\}$/;
// A line of its own before each template put into box.js, and after the last one of a slot, so that
// --write can take the laid-out script apart again.
const SENTINEL = /^( *)\/\/ web-lint: ([A-Za-z0-9]+) (\S+)$/;

const choices = [
  ...ALTERNATIVES.map((alternative) => ({ script: BOX, ...FRAGMENTS, ...alternative })),
  { script: INLINE, ...INLINE_FRAGMENTS },
];
const fragments = new Set(
  choices
    .flatMap(({ script, ...slots }) => Object.values(slots).flat())
    .map((name) => path.join(TEMPLATES, name)),
);
const problems = [];
if (files.includes(BOX)) {
  for (const file of files)
    if (path.dirname(file) === TEMPLATES && file.endsWith('.js') && ![BOX, INLINE].includes(file) && !fragments.has(file))
      problems.push(`${file}: fills none of box.js's slots: name it in web-lint.mjs's FRAGMENTS`);
  for (const file of fragments)
    if (!files.includes(file)) problems.push(`${file}: named in web-lint.mjs's FRAGMENTS, but missing`);
  const boxSlots = fs
    .readFileSync(path.join(root, BOX), 'utf8')
    .split('\n')
    .flatMap((line) => STANDALONE_MARKUP.exec(line)?.[2] ?? []);
  for (const slot of boxSlots)
    if (!FRAGMENTS[slot]) problems.push(`${BOX}: web-lint.mjs's FRAGMENTS names nothing for {{${slot}|markup}}`);
  const nestedSlots = [...fragments].flatMap((file) =>
    fs
      .readFileSync(path.join(root, file), 'utf8')
      .split('\n')
      .flatMap((line) => STANDALONE_MARKUP.exec(line)?.[2] ?? []),
  );
  for (const slot of Object.keys(FRAGMENTS))
    if (!boxSlots.includes(slot) && !nestedSlots.includes(slot))
      problems.push(`${BOX}: no {{${slot}|markup}} on a line of its own, in it or its templates`);
}
if (problems.length > 0) {
  for (const problem of problems) console.error(`web-lint: ${problem}`);
  process.exit(1);
}
const alone = files.filter((file) => file !== BOX && file !== INLINE && !fragments.has(file));

// The choice's script (box.js or inline.js) with its markup slots replaced by the templates of the choice,
// indented as the slot (as the filler does), and where each of its lines comes from: file, line, and the
// columns the indentation added.
function assemble({ script, ...choice }, read) {
  const lines = [];
  const origins = [];
  const add = (text, file, line, indent = 0) => {
    lines.push(text);
    origins.push({ file, line, indent });
  };
  // A template's lines, its own slots filled in turn, each line indented as the slots it stands in.
  const put = (file, text, outer) =>
    text.split('\n').forEach((line, i) => {
      const standalone = STANDALONE_MARKUP.exec(line);
      if (!standalone || !choice[standalone[2]])
        return add(line === '' || outer === '' ? line : outer + line, file, i + 1, outer.length);
      const [, own, slot] = standalone;
      const indent = outer + own;
      for (const name of choice[slot]) {
        const fragment = path.join(TEMPLATES, name);
        add(`${indent}// web-lint: ${slot} ${name}`, file, i + 1, outer.length);
        put(fragment, read(fragment).replace(/\n$/, ''), indent);
      }
      add(`${indent}// web-lint: ${slot} end`, file, i + 1, outer.length);
    });
  put(script, read(script), '');
  return { text: lines.join('\n'), origins, script };
}

// A laid-out assembly taken apart again: box.js and each template's text, without the slot's indentation.
function disassemble(text, BOX) {
  const pieces = new Map([[BOX, []]]);
  // The templates being read, innermost last, each with its slot and the indentation it stands at.
  const open = [];
  const top = () => open.at(-1) ?? { file: BOX, slot: null, indent: '' };
  for (const line of text.split('\n')) {
    const sentinel = SENTINEL.exec(line);
    if (sentinel) {
      const [, at, slot, name] = sentinel;
      // The slot's template before this one (or its last one) ends here.
      if (top().slot === slot && top().indent === at) open.pop();
      if (name === 'end') {
        pieces.get(top().file).push(`${at.slice(top().indent.length)}{{${slot}|markup}}`);
        continue;
      }
      const file = path.join(TEMPLATES, name);
      open.push({ file, slot, indent: at });
      if (!pieces.has(file)) pieces.set(file, []);
      continue;
    }
    const { file, indent } = top();
    if (file !== BOX && line !== '' && !line.startsWith(indent))
      throw new Error(`${file}: Biome moved its code out of its slot's indentation`);
    pieces.get(file).push(file === BOX ? line : line.slice(indent.length));
  }
  return new Map(
    [...pieces].map(([file, lines]) => [file, file === BOX ? lines.join('\n') : `${lines.join('\n')}\n`]),
  );
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-lint-'));
const biomeIn = (args, paths) => {
  const run = spawnSync(process.execPath, [biome, ...args, '--colors=off', ...paths], {
    cwd: work,
    encoding: 'utf8',
  });
  if (run.error) throw run.error;
  return run;
};
const readCopy = (file) => fs.readFileSync(path.join(work, file), 'utf8');
const writeCopy = (file, text) => {
  fs.mkdirSync(path.dirname(path.join(work, file)), { recursive: true });
  fs.writeFileSync(path.join(work, file), text);
};

try {
  fs.copyFileSync(configFile, path.join(work, 'biome.jsonc'));
  const originals = new Map(files.map((file) => [file, fs.readFileSync(path.join(root, file), 'utf8')]));
  const copies = alone.map((file) => {
    const original = originals.get(file);
    const { masked, slots } = mask(original);
    writeCopy(file, masked);
    return { file, original, masked, slots };
  });
  const assemblies = files.includes(BOX)
    ? choices.map((choice, k) => {
        const { text, origins, script } = assemble(choice, (file) => originals.get(file));
        const { masked, slots } = mask(text);
        const file = path.join(TEMPLATES, `${path.basename(script, '.js')}.assembled-${k}.js`);
        writeCopy(file, masked);
        return { file, masked, slots, origins, script };
      })
    : [];

  const allSlots = [...copies, ...assemblies].flatMap((copy) => copy.slots);
  // Biome's code frames show spaces as middle dots.
  const slotsBack = (output) =>
    allSlots.reduce(
      (out, { placeholder, slot }) =>
        out.replaceAll(placeholder, slot).replaceAll(placeholder.replaceAll(' ', '\u00b7'), slot),
      output.replaceAll(work, root),
    );
  const unmask = (text, slots, file) => {
    for (const { placeholder, slot, uses } of slots) {
      const parts = text.split(placeholder);
      if (parts.length !== uses + 1)
        throw new Error(`${file}: Biome's changes lost or repeated the slot ${slot}`);
      text = parts.join(slot);
    }
    return text;
  };
  let failed = false;

  const run = write
    ? biomeIn(
        ['check', '--write', '--error-on-warnings', '--max-diagnostics=none'],
        [...alone, ...assemblies.map((a) => a.file)],
      )
    : biomeIn(['ci', '--error-on-warnings', '--max-diagnostics=none'], alone);
  process.stdout.write(slotsBack(run.stdout));
  process.stderr.write(slotsBack(run.stderr));
  // Biome passes a run with only infos (a string built with + where a template literal reads better, say);
  // they count here too, so that the files stay free of them.
  failed ||= run.status !== 0 || /^Found \d+ infos?\./m.test(run.stdout + run.stderr);

  if (write) {
    for (const { file, original, slots } of copies) {
      const text = unmask(readCopy(file), slots, file);
      if (text !== original) {
        fs.writeFileSync(path.join(root, file), text);
        console.log(`web-lint: wrote ${file}`);
      }
    }
    // Each template from the first assembly that holds it; the others must agree.
    const laidOut = new Map();
    for (const { file, slots, script } of assemblies)
      for (const [piece, text] of disassemble(unmask(readCopy(file), slots, file), script)) {
        if (laidOut.has(piece) && laidOut.get(piece) !== text)
          throw new Error(`${piece}: laid out two ways in the put-together scripts`);
        laidOut.set(piece, text);
      }
    for (const [file, text] of laidOut)
      if (text !== originals.get(file)) {
        fs.writeFileSync(path.join(root, file), text);
        console.log(`web-lint: wrote ${file}`);
      }
  } else if (assemblies.length > 0) {
    // The put-together scripts' findings, each named once by the line it comes from.
    const lint = biomeIn(
      ['lint', '--reporter=github', '--error-on-warnings', '--max-diagnostics=none'],
      assemblies.map((a) => a.file),
    );
    const findings = new Set();
    const finding = /^::(\w+) title=([^,]*),file=([^,]*),line=(\d+),endLine=\d+,col=(\d+),endColumn=\d+::(.*)$/;
    for (const line of (lint.stdout + lint.stderr).split('\n')) {
      const found = finding.exec(line);
      if (!found) continue;
      const [, level, rule, file, at, col, message] = found;
      const assembly = assemblies.find((a) => path.resolve(work, a.file) === path.resolve(work, file));
      const origin = assembly?.origins[Number(at) - 1];
      const where = origin ? `${origin.file}:${origin.line}:${Math.max(1, col - origin.indent)}` : file;
      findings.add(slotsBack(`${where}: ${level}: ${rule}: ${message.replaceAll('%0A', ' ')}`));
    }
    for (const text of findings) console.error(text);
    if (lint.status !== 0 && findings.size === 0) {
      process.stdout.write(slotsBack(lint.stdout));
      process.stderr.write(slotsBack(lint.stderr));
    }
    failed ||= lint.status !== 0 || findings.size > 0;
  }

  if (!write) {
    // Biome names a file that is not laid out, not its line: the first line its formatter would change.
    biomeIn(['format', '--write'], [...alone, ...assemblies.map((a) => a.file)]);
    const named = new Set();
    for (const { file, masked, origins } of [...copies, ...assemblies]) {
      const before = masked.split('\n');
      const after = readCopy(file).split('\n');
      const line = before.findIndex((text, i) => text !== after[i]);
      if (line >= 0 || before.length !== after.length) {
        const at = line >= 0 ? line : Math.min(before.length, after.length) - 1;
        const origin = origins?.[at] ?? { file, line: at + 1 };
        const where = `${origin.file}:${origin.line}`;
        if (!named.has(where))
          console.error(`${where}: not laid out as biome.jsonc says (web-lint.mjs --write lays it out)`);
        named.add(where);
        failed = true;
      }
    }
  }
  process.exitCode = failed ? 1 : 0;
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
