// The names the box's script shares with the simulator: its cookies, the key under which it counts the
// visit's pages in session storage, its triggers, its events, the reasons the page gives for the fields of
// a provider's form that the box does not send, and the analytics tools the box tells (as the option words
// them), with whether it waits for the visitor's consent. The modern preview page carries them in its
// head, as <script type="application/json" id="tindlewick-names">, and the simulator spells none of
// them: its words are keyed by them. A modern page without them, or with a name the simulator has no words
// for, is a fault that the simulator shows rather than papers over. The classic page carries none; its one
// cookie is the classic style's for good, as the classic output is.
export const NAMES_ID = 'tindlewick-names';

const LISTS = ['triggers', 'events', 'unsent', 'analytics'];
// The roles the simulator reads by name; a page may name more cookies, which it then follows too.
const ROLES = { cookies: ['shown', 'subscribed'], session: ['views'] };

export const NO_NAMES = Object.freeze({
  cookies: {},
  session: {},
  triggers: [],
  events: [],
  unsent: [],
  analytics: [],
  waitsForConsent: false,
});
export const CLASSIC_NAMES = Object.freeze({ ...NO_NAMES, cookies: { classic: 'Zo_Cookie' } });

const isName = (value) => typeof value === 'string' && value !== '';

// The names `doc` carries, as { names }, or what is wrong with them, as { fault }.
export function namesIn(doc) {
  const element = doc.getElementById(NAMES_ID);
  if (!element) return { fault: `the page carries no #${NAMES_ID}` };
  let names;
  try {
    names = JSON.parse(element.textContent);
  } catch (error) {
    return { fault: `#${NAMES_ID} is not JSON: ${error.message}` };
  }
  for (const [group, roles] of Object.entries(ROLES)) {
    const named = names?.[group];
    if (typeof named !== 'object' || named === null || !Object.values(named).every(isName))
      return { fault: `#${NAMES_ID} has no "${group}" of names` };
    const missing = roles.find((role) => !Object.hasOwn(named, role));
    if (missing) return { fault: `#${NAMES_ID} names no ${group}.${missing}` };
  }
  const list = LISTS.find((key) => !Array.isArray(names[key]) || !names[key].every(isName));
  if (list) return { fault: `#${NAMES_ID} has no list of "${list}"` };
  if (typeof names.waitsForConsent !== 'boolean')
    return { fault: `#${NAMES_ID} does not say whether the box waits for consent` };
  return { names };
}

// The names of the page the server now serves, read before the visitor sees it: a new visitor forgets the
// cookies that the new page's box writes, even where an older page of another style has none of them.
export async function namesOfServedPage(style) {
  if (style !== 'modern') return { names: CLASSIC_NAMES };
  const response = await fetch('preview.htm', { cache: 'no-store' });
  if (!response.ok) return { fault: `the page could not be read (${response.status})` };
  return namesIn(new DOMParser().parseFromString(await response.text(), 'text/html'));
}

// The page's names that the simulator has no words for: for each list, a table keyed by its names.
export function unworded(names, words) {
  return LISTS.flatMap((list) =>
    names[list].filter((name) => !Object.hasOwn(words[list], name)).map((name) => `${list}: ${name}`),
  );
}
