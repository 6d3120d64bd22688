// Seeded inputs for the suites that generate their settings: the same inputs on
// every run unless TINDLEWICK_SEED says otherwise, so a failure can be replayed.
//   TINDLEWICK_SEED=<n>[,<n>...]  replays those seeds
//   TINDLEWICK_SEED=clock         explores with a new seed (printed by the suite)

/** The seeds to run: the environment's, else `defaults`. */
export function seedsFromEnv(defaults) {
  const wanted = (process.env.TINDLEWICK_SEED ?? '').trim();
  if (wanted === '') return defaults.map((s) => s >>> 0);
  if (wanted === 'clock') return [(Date.now() ^ (process.pid << 16)) >>> 0];
  return wanted.split(',').map((t) => {
    if (!/^\s*\d+\s*$/.test(t)) throw new Error(`TINDLEWICK_SEED: "${t}" is not "clock" or a number`);
    return Number(t) >>> 0;
  });
}

/** The one seed of a suite that runs a single seed. */
export function seedFromEnv(fallback) {
  const seeds = seedsFromEnv([fallback]);
  if (seeds.length !== 1) throw new Error(`TINDLEWICK_SEED: this suite replays one seed, got ${seeds.length}`);
  return seeds[0];
}

/** mulberry32: small, seedable, good enough to spread test inputs. */
export function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** JSON with every non-ASCII or control character as a \u escape, so inputs read unambiguously. */
export const show = (v) => JSON.stringify(v).replace(/[^\x20-\x7e]/g,
  (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
