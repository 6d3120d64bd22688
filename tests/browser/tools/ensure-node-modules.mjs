// Runs `npm ci` in tests/browser unless node_modules already holds exactly
// what package-lock.json pins (npm records what it installed in
// node_modules/.package-lock.json). Never downloads a browser.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const readJson = (p) => { try { return JSON.parse(fs.readFileSync(p, 'utf8')); } catch { return null; } };

// Optional packages are other platforms' builds of a tool (Biome's binaries): npm installs only this
// platform's, so one missing from node_modules is not wanted.
function pinned(lock, installed = null) {
  const out = {};
  for (const [p, info] of Object.entries(lock?.packages ?? {})) {
    if (!p.startsWith('node_modules/') || (installed && info.optional && !(p in installed))) continue;
    out[p] = `${info.version} ${info.integrity ?? ''}`;
  }
  return out;
}

const have = pinned(readJson(path.join(dir, 'node_modules', '.package-lock.json')));
const wanted = pinned(readJson(path.join(dir, 'package-lock.json')), have);
const upToDate = Object.keys(wanted).length > 0 &&
  JSON.stringify(Object.entries(wanted).sort()) === JSON.stringify(Object.entries(have).sort());
if (upToDate) {
  console.log('tests/browser/node_modules matches package-lock.json');
  process.exit(0);
}
console.log('tests/browser: running npm ci');
const npm = process.env.NPM || 'npm';
// --ignore-scripts: vnu-jar's install script would fetch a Java runtime; Debian's is used instead.
const r = spawnSync(npm, ['ci', '--no-audit', '--no-fund', '--ignore-scripts'], {
  cwd: dir,
  stdio: 'inherit',
  env: { ...process.env, PUPPETEER_SKIP_DOWNLOAD: '1' },
});
if (r.error) { console.error(r.error.message); process.exit(1); }
process.exit(r.status ?? 1);
