// Lints the web code written by hand and checks that it is laid out as biome.jsonc, at the repository's
// root, says: the files under the folders its files.includes names (the box's templates, the preview's
// simulator).
//
// The templates hold slots, {{name|context}}, that the core fills. As written, some are not valid where
// they stand ({{delay|number}} where a number goes, {{formTarget|markup}} inside a start tag), so each slot
// is masked with a placeholder of the same length that is valid there: digits for a number, a name for a
// value, an attribute for markup inside a start tag, a /* comment */ for markup elsewhere. Biome reads the
// masked copies in a temporary folder laid out like the repository, so every finding names the
// repository's file, line and column; the placeholders in what it prints are turned back into their slots.
//
//   node tests/browser/tools/web-lint.mjs           checks; exits 1 on any finding, naming file and line
//   node tests/browser/tools/web-lint.mjs --write   lays the files out and applies the safe fixes in place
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
const folders = (config.files?.includes ?? []).map((pattern) => {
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
    else if (context !== 'markup') placeholder = `w${id}`.padEnd(slot.length, 'x');
    else if (text[offset - 1] === '"') placeholder = ` data-w${id}`.padEnd(slot.length, 'x');
    // Markup between elements, in <script> or in <style>: a comment is at home in all three.
    else placeholder = `/*w${id}`.padEnd(slot.length - 2, 'x') + '*/';
    if (placeholder.length !== slot.length) throw new Error(`no placeholder of the length of ${slot}`);
    slots.push({ placeholder, slot });
    return placeholder;
  });
  return { masked, slots };
}

const files = folders.flatMap((folder) =>
  fs
    .readdirSync(path.join(root, folder), { recursive: true })
    .filter((name) => EXTENSIONS.has(path.extname(name)))
    .map((name) => path.join(folder, name))
    .sort(),
);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-lint-'));
const biomeIn = (args) => {
  const run = spawnSync(process.execPath, [biome, ...args, '--colors=off', ...files], {
    cwd: work,
    encoding: 'utf8',
  });
  if (run.error) throw run.error;
  return run;
};
const readCopy = (file) => fs.readFileSync(path.join(work, file), 'utf8');

try {
  fs.copyFileSync(configFile, path.join(work, 'biome.jsonc'));
  const copies = files.map((file) => {
    const original = fs.readFileSync(path.join(root, file), 'utf8');
    const { masked, slots } = mask(original);
    fs.mkdirSync(path.dirname(path.join(work, file)), { recursive: true });
    fs.writeFileSync(path.join(work, file), masked);
    return { file, original, masked, slots };
  });

  const run = write
    ? biomeIn(['check', '--write', '--error-on-warnings', '--max-diagnostics=none'])
    : biomeIn(['ci', '--error-on-warnings', '--max-diagnostics=none']);
  // Biome's code frames show spaces as middle dots.
  const allSlots = copies.flatMap((copy) => copy.slots);
  const slotsBack = (output) =>
    allSlots.reduce(
      (out, { placeholder, slot }) =>
        out.replaceAll(placeholder, slot).replaceAll(placeholder.replaceAll(' ', '\u00b7'), slot),
      output.replaceAll(work, root),
    );
  process.stdout.write(slotsBack(run.stdout));
  process.stderr.write(slotsBack(run.stderr));

  if (write) {
    for (const { file, original, slots } of copies) {
      let text = readCopy(file);
      for (const { placeholder, slot } of slots) {
        const parts = text.split(placeholder);
        if (parts.length !== 2) throw new Error(`${file}: Biome's changes lost or repeated the slot ${slot}`);
        text = parts.join(slot);
      }
      if (text !== original) {
        fs.writeFileSync(path.join(root, file), text);
        console.log(`web-lint: wrote ${file}`);
      }
    }
  } else {
    // Biome names a file that is not laid out, not its line: the first line its formatter would change.
    biomeIn(['format', '--write']);
    for (const { file, masked } of copies) {
      const before = masked.split('\n');
      const after = readCopy(file).split('\n');
      const line = before.findIndex((text, i) => text !== after[i]);
      if (line >= 0 || before.length !== after.length) {
        const at = line >= 0 ? line + 1 : Math.min(before.length, after.length);
        console.error(`${file}:${at}: not laid out as biome.jsonc says (web-lint.mjs --write lays it out)`);
      }
    }
  }

  // Biome passes a run with only infos (a string built with + where a template literal reads better, say);
  // they count here too, so that the files stay free of them.
  const infos = /^Found \d+ infos?\./m.test(run.stdout + run.stderr);
  process.exitCode = run.status !== 0 ? (run.status ?? 1) : infos ? 1 : 0;
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
