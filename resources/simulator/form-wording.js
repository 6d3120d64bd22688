// What a form sent, or would have sent, in the log's words: the address and method, each field in order,
// where the answer shows, and what the page says the box leaves out of the provider's form.

const wordsFor = (table, key) => (Object.hasOwn(table, key) ? table[key] : undefined);

export function mailText(action) {
  const [target, query = ''] = action.replace(/^mailto:/i, '').split('?');
  const decode = (text) => {
    try {
      return decodeURIComponent(text);
    } catch {
      return text;
    }
  };
  const subject = query.split('&').find((part) => /^subject=/i.test(part));
  const about = subject ? `, subject "${decode(subject.slice(8))}"` : '';
  return `The visitor's mail program would open, addressed to ${decode(target)}${about} (stopped here)`;
}

// A name or value as the log shows it: in quotes, with what cannot be seen or told apart escaped (line
// breaks, quotes, other spaces, invisible characters); other text, accents and all, as it is.
export function quoted(text) {
  const escaped = text.replace(/[\\"\p{C}\p{Z}]/gu, (character) => {
    if (character === ' ') return character;
    const named = { '\\': '\\\\', '"': '\\"', '\r': '\\r', '\n': '\\n', '\t': '\\t' }[character];
    return named ?? `\\u{${character.codePointAt(0).toString(16).toUpperCase()}}`;
  });
  return `"${escaped}"`;
}

// Field names as providers write them stand bare; any other is quoted, so that "=" and spaces cannot mislead.
const fieldName = (name) => (/^[\w.:[\]-]+$/.test(name) ? name : quoted(name));

const ANSWER_PLACES = {
  page: () => 'in the frame, in place of your page',
  window: () => 'in place of this whole window',
  'new-tab': () => 'in a new tab',
  'named-tab': (name) => `in a new tab named ${quoted(name)}`,
  frame: (name) => `in the frame ${quoted(name)} of the page`,
  'hidden-frame': (name) => `in a hidden frame of the page (${quoted(name)})`,
};

// Why the box sends nothing for a field of the provider's form, keyed by the reasons the page names
// ("unsent" among its names).
export const UNSENT_REASONS = {
  unticked: "a box left unticked in your provider's form, which the box does not ask",
  unchosen: "nothing is chosen in your provider's form, and the box does not ask it",
  unsendable: 'a file, colour or range field, which the box cannot send',
};

// The lines for a form, each with its kind for the log.
export function formLines(data) {
  const method = data.method.toUpperCase();
  let address = data.action;
  let query = '';
  if (URL.canParse(address)) {
    const url = new URL(address);
    url.hash = ''; // never sent
    if (method === 'GET') [query, url.search] = [url.search, '']; // a GET form puts its fields there instead
    address = url.href;
  }
  const how = `${method} ${address}${method === 'GET' ? '' : `, as ${data.enctype}`}`;
  const where = (wordsFor(ANSWER_PLACES, data.answer.where) ?? (() => data.answer.where))(data.answer.name);
  const value = (v) => (typeof v === 'string' ? quoted(v) : `the file ${quoted(v.file)}`);
  let headline = `Not sent to your provider (held in the preview): ${how}; the answer would show ${where}`;
  if (data.stoppedByPage) headline = `Your page's own script stopped the form: nothing was sent (${how})`;
  else if (data.real) headline = `Sent to your provider for real: ${how}; the answer shows ${where}`;
  return [
    [headline, 'answer'],
    ...data.entries.map(([name, v]) => [`${fieldName(name)} = ${value(v)}`, 'field']),
    ...(data.entries.length ? [] : [['No fields', 'field']]),
    ...(query
      ? [[`The address's own query ${quoted(query)} is not sent: a GET form replaces it`, 'note']]
      : []),
    ...data.notes.map((note) => [
      `Not sent: ${fieldName(note.name)} — ${wordsFor(UNSENT_REASONS, note.why) ?? 'no reason given'}`,
      'note',
    ]),
  ];
}

export function formAnswerText(answer) {
  return answer.where === 'hidden-frame'
    ? 'Your provider answered into a hidden frame of the page: the visitor does not see the answer'
    : `Your provider's answer is shown in the frame "${answer.name}" of the page`;
}
