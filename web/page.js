// The web edition's page: a form control for each option of the option table (as
// `tindlewick-snippets --list-options json` gives it), the snippets the core builds from them, a preview
// in a sandboxed frame and project files. The page words its own labels; ranges, defaults, rules and
// refusals come from the table and the core, so they are the command line's.

// Options the page takes in its own way: the message is typed, a project is opened and saved with the
// buttons at the top, and every snippet is shown.
const HANDLED_APART = ["message-file", "print", "project", "save-project"];

// Each option's label and the group it is shown in, in the table's words' order within a group.
const GROUPS = [
  ["pop-up", "Your pop-up"],
  ["opens", "When it opens"],
  ["box", "The box (modern style)"],
  ["words", "The box's words"],
  ["provider", "Your e-mail provider"],
  ["analytics", "Analytics and consent"],
  ["files", "Your site's files"]
];
const LABELS = {
  message: ["pop-up", "Message"],
  email: ["pop-up", "Your e-mail address"],
  subject: ["pop-up", "Subject of the mail"],
  "button-text": ["pop-up", "Button caption"],
  color: ["pop-up", "Button colour"],
  "hover-color": ["pop-up", "Button colour under the pointer"],
  style: ["pop-up", "Style"],
  trigger: ["opens", "Opens"],
  delay: ["opens", "Delay in seconds"],
  frequency: ["opens", "How often"],
  "exit-sensitivity": ["opens", "Exit-intent margin"],
  scroll: ["opens", "Also open after reading (percent of the page)"],
  time: ["opens", "Also open after (seconds on the page)"],
  "page-views": ["opens", "Also open from this page of the visit on"],
  "open-link": ["opens", "Links that open it (#fragment)"],
  "min-width": ["opens", "Only in windows at least"],
  "max-width": ["opens", "Only in windows at most"],
  "pause-after-close": ["opens", "Pause after a close (days)"],
  "pause-after-subscribe": ["opens", "Pause after a sign-up (days)"],
  "dont-show-again": ["opens", "Offer \u201cDon't show this again\u201d"],
  layout: ["box", "Shape"],
  corner: ["box", "Corner"],
  "phone-layout": ["box", "Shape on phones"],
  "phone-width": ["box", "Phones: windows narrower than"],
  teaser: ["box", "A tab brings it back after a close"],
  "box-color": ["box", "Background"],
  "box-text-color": ["box", "Text colour"],
  lang: ["words", "Language (such as de or pt-BR)"],
  dir: ["words", "Text direction"],
  heading: ["words", "Heading"],
  "email-label": ["words", "E-mail field's label"],
  "submit-caption": ["words", "Submit button's caption"],
  "close-name": ["words", "Close button's name for screen readers"],
  "optional-mark": ["words", "Mark of an optional field"],
  "dont-show-again-text": ["words", "\u201cDon't show this again\u201d caption"],
  "teaser-text": ["words", "Tab's caption"],
  thanks: ["words", "Thanks after a sign-up"],
  "provider-form": ["provider", "Your provider's sign-up form (HTML)"],
  ask: ["provider", "Also ask the visitor for"],
  action: ["provider", "Form address"],
  "email-field": ["provider", "E-mail field's name"],
  hidden: ["provider", "Hidden fields, one NAME=VALUE a line"],
  "email-position": ["provider", "Hidden fields before the e-mail field"],
  method: ["provider", "Method"],
  enctype: ["provider", "Encoding"],
  submit: ["provider", "The provider's answer shows"],
  analytics: ["analytics", "Tell my analytics"],
  "wait-for-consent": ["analytics", "Wait for the visitor's consent"],
  "consent-cookie": ["analytics", "Consent cookie (NAME or NAME=TEXT)"],
  files: ["files", "Keep the box's script and style sheet in two files"],
  "files-path": ["files", "Folder of the two files on your site"]
};
// Choices in words; a word missing here is shown as the table has it.
const CHOICE_WORDS = {
  style: { classic: "Classic: a confirm box", modern: "Modern: a box in the page" },
  trigger: {
    entry: "When the page opens",
    exit: "When the visitor is leaving",
    both: "Both",
    none: "Only as the options below say"
  },
  frequency: { "every-time": "Every time", "once-per-session": "Once a session", weekly: "Once a week" },
  layout: {
    modal: "Dialog over the page",
    corner: "Panel in a corner",
    "bar-top": "Bar at the top",
    "bar-bottom": "Bar at the bottom",
    inline: "In the page, where the button goes"
  },
  "phone-layout": {
    modal: "Dialog over the page",
    corner: "Panel in a corner",
    "bar-top": "Bar at the top",
    "bar-bottom": "Bar at the bottom"
  },
  corner: { end: "At the end of the lines", start: "At their start" },
  dir: { auto: "As the language is written", ltr: "Left to right", rtl: "Right to left" },
  method: { post: "POST", get: "GET" },
  submit: {
    "new-tab": "In a new tab",
    "same-window": "In the same window",
    "hidden-frame": "Nowhere (the visitor stays)"
  },
  analytics: {
    ga4: "Google Analytics 4",
    gtm: "Google Tag Manager",
    plausible: "Plausible",
    matomo: "Matomo",
    fathom: "Fathom",
    umami: "Umami",
    auto: "Whichever is on the page"
  }
};
// Where the table's help speaks of the command line itself (files, standard input, repeating an option),
// the page says it in its own terms.
const HELP = {
  message:
    "What the pop-up says (classic style: in the confirm box); line breaks are kept; default the program's opening message",
  files:
    "The box's script and style sheet as two files for your site (named by their content), loaded from the snippets with integrity checks and no inline code, for a site whose Content-Security-Policy allows no 'unsafe-inline'; the policy the site needs is shown with the snippets",
  "provider-form":
    "The sign-up form (HTML) your e-mail provider gives you to paste into your site: the box posts what it posts, with its address, e-mail field, hidden fields, method and encoding; it replaces the options below, but where the answer shows",
  ask: "Fields of your provider's form the box asks for too, besides the e-mail address and the fields the form requires",
  hidden: "Fields the provider's form posts as they are (a list id, an empty spam trap), one a line",
  "open-link":
    "A click on any link to #FRAGMENT on the page opens the box, like the button, whatever \u201cHow often\u201d says; such as subscribe"
};

const SNIPPETS = [
  ["head", "Paste this code in between the <HEAD> tags of your document:"],
  ["button", "Paste this code anywhere on your web page where you want the button:"],
  ["body", "Paste this code as the <BODY> tag:"],
  ["policy", "Your site's Content-Security-Policy must allow:"]
];

const $ = (id) => document.getElementById(id);
const form = $("settings");
const state = {
  rows: [],
  byName: new Map(),
  opening: {}, // the values a new pop-up starts from
  base: null, // the project text the values are kept against
  baseValues: {},
  fields: [], // the provider's form as read in
  fieldsFromProject: false, // read from a project rather than from a pasted form
  built: null,
  version: 0,
  fileName: ""
};

function element(tag, attributes = {}, ...children) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === false || value === undefined || value === null) continue;
    if (name === "text") made.textContent = value;
    else made.setAttribute(name, value === true ? "" : value);
  }
  made.append(...children);
  return made;
}

// The table's help speaks of options as the command line names them; the page names its labels.
const helpWords = (help) =>
  (help.charAt(0).toUpperCase() + help.slice(1)).replace(/--([a-z][a-z-]*)/g, (whole, name) =>
    LABELS[name] ? `\u201c${LABELS[name][1]}\u201d` : whole
  );

function rangeWords(row) {
  const words = [];
  if (row.kind === "whole-number" && row.most > 0) words.push(`${row.least} to ${row.most} ${row.unit}`);
  if (row.special !== undefined) words.push(`${row.special}: ${helpWords(row.specialMeaning)}`);
  if (row.default !== undefined && row.default !== "" && row.kind !== "switch") {
    const shown = CHOICE_WORDS[row.name]?.[row.default] ?? row.default;
    words.push(`default ${shown}`);
  }
  if (row.rules.modernOnly) words.push("modern style");
  if (row.rules.needs) words.push(`with \u201c${LABELS[row.rules.needs]?.[1] ?? row.rules.needs}\u201d`);
  return words.join("; ");
}

function describedControl(row, control) {
  const id = `option-${row.name}`;
  control.id = id;
  control.name = row.name;
  control.dataset.option = row.name;
  const help = element("p", { class: "help", id: `${id}-help` }, HELP[row.name] ?? helpWords(row.help));
  const range = rangeWords(row);
  if (range) help.append(element("span", { class: "range", text: ` (${range})` }));
  control.setAttribute("aria-describedby", `${id}-help`);
  return help;
}

function choiceList(row, multiple) {
  const group = element("fieldset", {
    class: "option choices",
    id: `option-${row.name}`,
    "data-option": row.name
  });
  group.append(element("legend", { text: LABELS[row.name][1] }));
  for (const word of row.choices ?? []) {
    const box = element("input", { type: "checkbox", name: row.name, value: word });
    box.addEventListener("change", () => {
      if (word === "auto" && box.checked) {
        for (const other of group.querySelectorAll("input")) if (other !== box) other.checked = false;
      }
      updateRules();
    });
    group.append(element("label", {}, box, ` ${CHOICE_WORDS[row.name]?.[word] ?? word}`));
  }
  const help = element("p", { class: "help", id: `option-${row.name}-help`, text: helpWords(row.help) });
  group.setAttribute("aria-describedby", help.id);
  group.append(help);
  group.dataset.multiple = multiple;
  return group;
}

// One row's control, labelled and described by its help, range and default.
function optionControl(row) {
  const label = LABELS[row.name][1];
  if (row.name === "analytics") return choiceList(row, true);
  if (row.name === "ask") {
    const group = element("fieldset", { class: "option choices", id: "option-ask", "data-option": "ask" });
    group.append(
      element("legend", { text: label }),
      element("div", { id: "ask-fields" }),
      element("p", { class: "help", id: "option-ask-help", text: HELP.ask })
    );
    group.setAttribute("aria-describedby", "option-ask-help");
    return group;
  }
  let control;
  if (row.kind === "switch" || row.name === "files") {
    control = element("input", { type: "checkbox" });
    const help = describedControl(row, control);
    return element("div", { class: "option switch" }, element("label", {}, control, ` ${label}`), help);
  }
  if (row.kind === "choice") {
    control = element("select");
    for (const word of row.choices) {
      control.append(element("option", { value: word, text: CHOICE_WORDS[row.name]?.[word] ?? word }));
    }
  } else if (row.kind === "whole-number") {
    control = element("input", {
      type: "number",
      step: 1,
      min: row.special ?? row.least,
      max: row.most > 0 ? row.most : undefined,
      inputmode: "numeric"
    });
  } else if (row.name === "message" || row.name === "provider-form" || row.kind === "list") {
    control = element("textarea", { rows: row.name === "provider-form" ? 6 : 4, spellcheck: "false" });
  } else {
    control = element("input", { type: "text", spellcheck: "false" });
    if (row.name === "delay") control.setAttribute("inputmode", "decimal");
  }
  if (row.name === "message") control.removeAttribute("spellcheck");
  const help = describedControl(row, control);
  const box = element(
    "div",
    { class: "option" },
    element("label", { for: control.id, text: label }),
    control
  );
  if (row.name === "provider-form") {
    const open = element("button", { type: "button", id: "open-form", text: "Open the form's file\u2026" });
    const file = element("input", {
      type: "file",
      id: "form-file",
      accept: ".html,.htm,.txt,text/html",
      hidden: true
    });
    open.addEventListener("click", () => file.click());
    file.addEventListener("change", () => readFormFile(file));
    box.append(open, file);
  }
  box.append(help);
  return box;
}

function buildForm() {
  const groups = new Map();
  // The first two groups are what every pop-up needs; the others open when wanted.
  for (const [index, [key, title]] of GROUPS.entries()) {
    const summary = element("summary", { id: `group-${key}`, text: title });
    const set = element("div", { role: "group", "aria-labelledby": summary.id });
    form.append(element("details", { class: `group group-${key}`, open: index < 2 }, summary, set));
    groups.set(key, set);
  }
  // In the order of LABELS, which puts what is chosen first (the style, the provider's form) first; a row the
  // page has no words for yet still gets its control, at the end.
  const rows = settingRows();
  const named = Object.keys(LABELS).filter((name) => state.byName.has(name));
  for (const row of [
    ...named.map((name) => state.byName.get(name)),
    ...rows.filter((row) => !LABELS[row.name])
  ]) {
    const [group] = LABELS[row.name] ?? ["pop-up", row.name];
    groups.get(group).append(optionControl(row));
  }
  form.addEventListener("input", changed);
  form.addEventListener("change", changed);
}

// The controls' values as option values: text, a switch's true or false, a list as an array.
function readControl(row) {
  if (row.name === "analytics") {
    return [...form.querySelectorAll('input[name="analytics"]:checked')].map((box) => box.value).join(",");
  }
  if (row.name === "ask")
    return [...form.querySelectorAll('input[name="ask"]:checked')].map((box) => box.value);
  const control = $(`option-${row.name}`);
  if (control.type === "checkbox") return control.checked;
  if (row.kind === "list") return control.value.split("\n").filter((line) => line.trim() !== "");
  return control.value;
}

function showValue(row, value) {
  if (row.name === "analytics") {
    const chosen = String(value ?? "").split(",");
    for (const box of form.querySelectorAll('input[name="analytics"]'))
      box.checked = chosen.includes(box.value);
    return;
  }
  if (row.name === "ask") return;
  const control = $(`option-${row.name}`);
  if (control.type === "checkbox") control.checked = value === true || value === "true";
  else if (row.kind === "list") control.value = (value ?? []).join("\n");
  else control.value = value ?? "";
}

function showAskFields() {
  const place = $("ask-fields");
  const asked = new Set(readControl(state.byName.get("ask")));
  place.replaceChildren();
  const askable = state.fields.filter((field) => !field.required);
  if (askable.length === 0) {
    place.append(
      element("p", {
        class: "help",
        text: state.fields.length
          ? "The form's other fields are all required: the box asks them anyway."
          : "Paste or open your provider's form to choose among its fields."
      })
    );
    return;
  }
  // A project keeps which fields it asks, and no option un-asks one: such a field stays chosen until the
  // form is pasted again.
  const kept = state.fieldsFromProject;
  for (const field of askable) {
    const box = element("input", { type: "checkbox", name: "ask", value: field.name });
    box.checked = asked.has(field.name) || field.asked;
    box.dataset.kept = String(kept && field.asked);
    box.disabled = kept && field.asked;
    const caption = `${field.label || field.name}${box.disabled ? " (asked in the project; paste the form again to choose anew)" : ""}`;
    place.append(element("label", {}, box, ` ${caption}`));
  }
}

// The rules of the table: modern-only options with the modern style, a provider's options with a
// provider, an option that needs another with it, and none beside the one it is not given with.
function updateRules() {
  const values = Object.fromEntries(settingRows().map((row) => [row.name, readControl(row)]));
  const given = (name) => {
    if (name === "provider-form") return values["provider-form"]?.trim() !== "" || state.fields.length > 0;
    const value = values[name];
    return Array.isArray(value)
      ? value.length > 0
      : value === true || (typeof value === "string" && value !== "");
  };
  const modern = values.style === "modern";
  const provider = given("provider-form") || given("action");
  for (const row of settingRows()) {
    const { modernOnly, providerOnly, needs, notWith } = row.rules;
    const off =
      (modernOnly && !modern) ||
      (providerOnly && !provider && row.name !== "action") ||
      (needs && !given(needs)) ||
      (notWith && given(notWith));
    const control = $(`option-${row.name}`);
    const box = control.closest(".option") ?? control;
    box.classList.toggle("off", Boolean(off));
    for (const input of box.querySelectorAll("input, select, textarea, button")) {
      input.disabled = Boolean(off) || input.dataset.kept === "true";
    }
    if (control.matches("input, select, textarea")) control.disabled = Boolean(off);
  }
  // "Whichever is on the page" stands alone.
  if (values.analytics === "auto") {
    for (const box of form.querySelectorAll('input[name="analytics"]:not([value="auto"])'))
      box.disabled = true;
  }
  return values;
}

const settingRows = () => state.rows.filter((row) => !HANDLED_APART.includes(row.name));

// A switch the kept project has on, turned off: no option says "off", so the project's own line does. The
// program writes a switch as "key = true"; a hand-made file may have blanks of its own.
const switchedOff = (project, name) =>
  project.replace(new RegExp(`^([ \\t]*${name}[ \\t]*=[ \\t]*)true[ \\t]*$`, "m"), "$1false");

// What to give the core: the project kept so far and every enabled control that says otherwise.
function currentOptions() {
  let project = state.base;
  const options = {};
  for (const row of settingRows()) {
    const control = $(`option-${row.name}`);
    if (control.disabled || control.closest(".off")) continue;
    const value = readControl(row);
    const before = state.baseValues[row.name];
    if (row.name === "provider-form") {
      if (value.trim() !== "") options["provider-form"] = value;
    } else if (row.kind === "switch" || row.name === "files") {
      if (value) options[row.name] = true;
      else if (before === "true") project = switchedOff(project, row.name);
    } else if (row.name === "ask") {
      if (value.length > 0) options.ask = value;
    } else if (Array.isArray(value)) {
      if (JSON.stringify(value) !== JSON.stringify(before ?? [])) options[row.name] = value;
    } else if (value !== String(before ?? "").replace(/\r\n/g, "\n")) {
      options[row.name] = value;
    }
  }
  return { project, ...options };
}

// Each style opens with a message of its own; a message left as one style opened it follows the style.
function followStyle() {
  const message = $("option-message");
  const style = $("option-style").value;
  const lines = (text) => text.replace(/\r\n/g, "\n");
  const untouched = Object.values(state.openingMessages).some((text) => lines(text) === message.value);
  if (untouched) message.value = lines(state.openingMessages[style]);
}

// Unsaved changes: the title says so, and leaving the page asks first, as the program does.
let unsaved = false;
function markUnsaved(on) {
  unsaved = on;
  document.title =
    on || state.fileName ? `${state.fileName || "Untitled"}${on ? " *" : ""} - Tindlewick` : "Tindlewick";
}
addEventListener("beforeunload", (event) => {
  if (unsaved) event.preventDefault();
});

let pending = null;
function changed(event) {
  markUnsaved(true);
  if (event?.type === "change" && event.target?.id === "option-style") followStyle();
  updateRules();
  clearTimeout(pending);
  pending = setTimeout(build, 200);
}

async function build() {
  const version = ++state.version;
  const options = currentOptions();
  const built = await TindlewickWeb.build(options);
  if (version !== state.version) return; // a newer change is on its way
  showProblems(built.problems);
  if (built.problems.length > 0) return;
  state.built = built;
  if (options["provider-form"] !== undefined) {
    state.fields = built.fields;
    state.fieldsFromProject = false;
    showAskFields();
  }
  showNotes(built.notes);
  showSnippets(built);
  showFiles(built.files);
  // The classic pop-up is the browser's confirm box, which holds this whole page while it is open: it is
  // shown when the visitor's buttons ask, not at each change.
  const classic = readControl(state.byName.get("style")) === "classic";
  $("classic-note").hidden = !classic;
  if (classic) $("page").removeAttribute("src");
  else showPreview();
}

function showProblems(problems) {
  const place = $("problems");
  place.replaceChildren();
  for (const control of form.querySelectorAll("[aria-invalid]")) control.removeAttribute("aria-invalid");
  for (const line of problems) {
    const item = element("p", { class: "problem", text: line });
    const named = /--([a-z][a-z-]*)/.exec(line)?.[1];
    const control = named && $(`option-${named}`);
    if (control) {
      control.setAttribute("aria-invalid", "true");
      const go = element("button", {
        type: "button",
        class: "go",
        text: `Go to \u201c${LABELS[named][1]}\u201d`
      });
      go.addEventListener("click", () =>
        (control.matches("fieldset") ? control.querySelector("input") : control)?.focus()
      );
      item.append(" ", go);
    }
    place.append(item);
  }
  $("snippets").classList.toggle("stale", problems.length > 0);
}

// The notes speak of the form by the file the command line read and of --ask: the page names its controls.
const noteWords = (note) =>
  helpWords(
    note
      .replace(/^--provider-form '[^']*': /, "")
      .replace(
        /add --ask '[^']*' to ask for it/,
        "choose it under \u201cAlso ask the visitor for\u201d to ask for it"
      )
  );

function showNotes(notes) {
  $("notes").replaceChildren(...notes.map((note) => element("li", { text: noteWords(note) })));
}

// The snippet as built: a text box's value has its CR+LF line breaks as LF only, so neither way copies it.
async function copy(text, button) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const exactly = (event) => {
      event.clipboardData.setData("text/plain", text);
      event.preventDefault();
    };
    document.addEventListener("copy", exactly, { once: true });
    document.execCommand("copy");
  }
  button.textContent = "Copied";
  $("copied").textContent = `Copied: ${button.closest(".snippet").querySelector("label").textContent}`;
  setTimeout(() => {
    button.textContent = "Copy Code";
    $("copied").textContent = "";
  }, 1500);
}

function showSnippets(built) {
  const place = $("snippets");
  place.replaceChildren();
  for (const [key, caption] of SNIPPETS) {
    if (key === "policy" && !built.policy) continue;
    const id = `snippet-${key}`;
    const lines = built[key].split("\n").length;
    const area = element("textarea", {
      id,
      readonly: true,
      rows: Math.min(Math.max(lines, 2), 10),
      spellcheck: "false"
    });
    area.value = built[key];
    const button = element("button", { type: "button", class: "copy", id: `copy-${key}`, text: "Copy Code" });
    button.setAttribute("aria-describedby", `${id}-caption`);
    button.addEventListener("click", () => copy(built[key], button));
    place.append(
      element(
        "div",
        { class: "snippet" },
        element("label", { for: id, id: `${id}-caption`, text: caption }),
        area,
        button
      )
    );
  }
}

function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = element("a", { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function showFiles(files) {
  const section = $("site-files");
  section.hidden = files.length === 0;
  $("file-list").replaceChildren(
    ...files.map((file) => {
      const button = element("button", { type: "button", class: "download", text: `Download ${file.name}` });
      const type = file.name.endsWith(".css") ? "text/css" : "text/javascript";
      button.addEventListener("click", () => download(file.name, file.bytes, type));
      return element("li", {}, button);
    })
  );
}

// ---- The preview: the core's preview page in a sandboxed frame, with the visitor's memory kept here.
const visitor = { cookies: [], session: {}, daysAhead: 0, waitsForConsent: false, opened: 0 };
const DAY = 86400000;

function rememberedNow() {
  const now = Date.now() + visitor.daysAhead * DAY;
  visitor.cookies = visitor.cookies.filter((cookie) => cookie.until === null || cookie.until > now);
  return { cookies: visitor.cookies.map(({ name, value }) => ({ name, value })), session: visitor.session };
}

// The box's two files, when it has them, cannot load from the site's folder in the frame: they go into the
// preview page itself, as the site would serve them.
function withFilesInline(bytes, files) {
  if (files.length === 0) return bytes;
  let text = new TextDecoder().decode(bytes);
  const escaped = (path) => path.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  for (const file of files) {
    const place = escaped(file.path);
    text = text
      .replaceAll(
        new RegExp(`<link rel="stylesheet" href="${place}"[^>]*>`, "g"),
        () => `<style>${file.bytes}</style>`
      )
      .replaceAll(
        new RegExp(`<script src="${place}"[^>]*></script>`, "g"),
        () => `<script>${file.bytes}</script>`
      );
  }
  return new TextEncoder().encode(text);
}

function previewBytes() {
  const bytes = withFilesInline(state.built.page, state.built.files);
  const text = Array.from(bytes, (byte) => String.fromCharCode(byte)).join("");
  // The shim's text is ASCII, so it goes into either page's encoding as it is.
  const remembered = JSON.stringify(rememberedNow()).replace(/[^\x20-\x7e]|</g, (c) => {
    return `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`;
  });
  const shim = `<script>(${String(TindlewickVisit)})(${remembered});</script>\n`;
  const head = /<head[^>]*>\r?\n?/i.exec(text);
  const at = head ? head.index + head[0].length : 0;
  return [bytes.slice(0, at), new TextEncoder().encode(shim), bytes.slice(at)];
}

// Where the site owner was when the preview loaded, given back when the box takes the focus by itself.
let before = null;
function rememberPlace() {
  const active = document.activeElement;
  before = {
    control: active && active !== $("page") ? active : null,
    outputs: document.querySelector(".outputs").scrollTop,
    x: scrollX,
    y: scrollY
  };
}
function giveFocusBack() {
  if (!before || document.activeElement !== $("page")) return;
  const { control, outputs, x, y } = before;
  control?.focus({ preventScroll: true });
  // Firefox brings the frame's focused field into view a moment later.
  const back = () => {
    document.querySelector(".outputs").scrollTop = outputs;
    scrollTo(x, y);
  };
  back();
  requestAnimationFrame(() => requestAnimationFrame(back));
}

let pageUrl = null;
function showPreview() {
  if (!state.built) return;
  rememberPlace();
  const classic = readControl(state.byName.get("style")) === "classic";
  const blob = new Blob(previewBytes(), { type: `text/html; charset=${classic ? "iso-8859-1" : "utf-8"}` });
  if (pageUrl) URL.revokeObjectURL(pageUrl);
  pageUrl = URL.createObjectURL(blob);
  $("page").src = pageUrl;
}

function log(text, kind = "event") {
  const list = $("log");
  list.append(element("li", { class: kind, text }));
  list.scrollTop = list.scrollHeight;
}

const EVENT_WORDS = {
  "tindlewick-open": (detail) =>
    `The box opened${detail?.trigger ? ` (by ${detail.trigger}${detail.layout ? `, as ${detail.layout}` : ""})` : ""}`,
  "tindlewick-close": (detail) =>
    detail?.subscribed ? "The box closed after the sign-up" : "The box closed",
  "tindlewick-subscribe": () => "The visitor subscribed",
  "tindlewick-never": () => "The visitor chose \u201cDon't show this again\u201d",
  "tindlewick-armed": () => null
};

function heard(report) {
  switch (report.tindlewickVisit) {
    case "start":
      log("The page loaded", "page");
      break;
    case "took-focus":
      giveFocusBack();
      break;
    case "names":
      visitor.waitsForConsent = report.waitsForConsent;
      $("give-consent").hidden = $("withhold-consent").hidden = !report.waitsForConsent;
      if (report.waitsForConsent)
        log("Waiting for the visitor's consent: nothing stored or told yet", "note");
      break;
    case "event": {
      if (report.name === "tindlewick-open") visitor.opened += 1;
      const words = (EVENT_WORDS[report.name] ?? (() => report.name))(report.detail);
      if (words) log(words);
      break;
    }
    case "cookie": {
      const until = report.days === null ? null : Date.now() + visitor.daysAhead * DAY + report.days * DAY;
      visitor.cookies = visitor.cookies.filter((cookie) => cookie.name !== report.name);
      if (report.days === null || report.days > 0)
        visitor.cookies.push({ name: report.name, value: report.value, until });
      log(
        report.days === null
          ? `The browser remembers ${report.name} until the session ends`
          : report.days > 0
            ? `The browser remembers ${report.name} for ${Math.round(report.days)} days`
            : `The browser forgets ${report.name}`,
        "memory"
      );
      break;
    }
    case "session":
      if (report.value === null) delete visitor.session[report.key];
      else visitor.session[report.key] = report.value;
      break;
    case "confirm":
      log(report.answer ? "The visitor pressed OK" : "The visitor pressed Cancel");
      break;
    case "form":
      if (/^mailto:/i.test(report.action)) {
        log(
          `The visitor's mail program would open, to ${report.action.replace(/^mailto:/i, "").split("?")[0]}`,
          "held"
        );
      } else {
        const fields = report.fields.map(([name, value]) => `${name}=${value}`).join(", ");
        log(`Held back: the form would send to ${report.action}: ${fields || "no fields"}`, "held");
      }
      break;
  }
}

function connectVisitor() {
  addEventListener("message", (event) => {
    if (event.source === $("page").contentWindow && event.data?.tindlewickVisit) heard(event.data);
  });
  const act = (name, words, before) =>
    $(name).addEventListener("click", () => {
      log(words, "action");
      before?.();
      if (name === "leave" || name.endsWith("consent")) {
        const message = { leave: "leave", "give-consent": "consent", "withhold-consent": "withhold" }[name];
        $("page").contentWindow?.postMessage({ tindlewickAct: message }, "*");
      } else {
        showPreview();
      }
    });
  act("reload", "Reload the page");
  act("new-visitor", "A new visitor: nothing remembered", () => {
    visitor.cookies = [];
    visitor.session = {};
    visitor.daysAhead = 0;
  });
  act("next-session", "The visitor comes back in a new session", () => {
    visitor.cookies = visitor.cookies.filter((cookie) => cookie.until !== null);
    visitor.session = {};
  });
  act("days-later", "The visitor comes back 8 days later", () => {
    visitor.daysAhead += 8;
    visitor.cookies = visitor.cookies.filter((cookie) => cookie.until !== null);
    visitor.session = {};
  });
  act("leave", "The pointer leaves the page through the top edge", () => {
    const opened = visitor.opened;
    setTimeout(() => visitor.opened === opened && log("No box opened", "note"), 800);
  });
  act("give-consent", "The visitor agrees in your consent banner");
  act("withhold-consent", "The visitor says no in your consent banner");
  for (const size of document.querySelectorAll('input[name="size"]')) {
    size.addEventListener("change", () => ($("window").dataset.size = size.value));
  }
}

// ---- Forms and projects read from files.
async function readFormFile(input) {
  const [file] = input.files;
  if (!file) return;
  $("option-provider-form").value = await file.text();
  input.value = "";
  changed();
}

function showValues(values) {
  for (const row of settingRows()) {
    if (row.name === "provider-form") $("option-provider-form").value = "";
    else showValue(row, values[row.name] ?? (row.kind === "switch" ? false : ""));
  }
}

async function openProject(input) {
  const [file] = input.files;
  input.value = "";
  if (!file) return;
  const text = await file.text();
  const read = await TindlewickWeb.read(text, file.name);
  if (read.problems.length > 0) {
    showProblems(read.problems);
    return;
  }
  state.base = text;
  state.baseValues = read.values;
  state.fields = read.fields;
  state.fieldsFromProject = true;
  state.fileName = file.name;
  $("project-name").textContent = file.name;
  markUnsaved(false);
  showValues(read.values);
  showAskFields();
  updateRules();
  await build();
}

async function saveProject() {
  const options = currentOptions();
  const saved = await TindlewickWeb.project(options);
  if (saved.problems.length > 0) {
    showProblems(saved.problems);
    return;
  }
  download(state.fileName || "pop-up.tindlewick", saved.text, "text/plain");
  markUnsaved(false);
}

// New and Open drop what was not saved only when the site owner says so.
const mayDiscard = () => !unsaved || confirm("Your changes to this pop-up are not saved. Discard them?");

function newProject() {
  if (!mayDiscard()) return;
  state.base = state.opening.text;
  state.baseValues = state.opening.values;
  state.fields = [];
  state.fieldsFromProject = false;
  state.fileName = "";
  $("project-name").textContent = "";
  markUnsaved(false);
  showValues(state.opening.values);
  showAskFields();
  updateRules();
  build();
}

async function start() {
  state.rows = await TindlewickWeb.options();
  state.byName = new Map(state.rows.map((row) => [row.name, row]));
  buildForm();
  const opening = await TindlewickWeb.project({});
  const read = await TindlewickWeb.read(opening.text);
  state.opening = { text: opening.text, values: read.values };
  const modern = await TindlewickWeb.read((await TindlewickWeb.project({ style: "modern" })).text);
  state.openingMessages = { classic: read.values.message, modern: modern.values.message };
  connectVisitor();
  $("new-project").addEventListener("click", newProject);
  $("open-project").addEventListener("click", () => mayDiscard() && $("project-file").click());
  $("project-file").addEventListener("change", () => openProject($("project-file")));
  $("save-project").addEventListener("click", saveProject);
  newProject();
  $("loading").hidden = true;
  document.documentElement.dataset.ready = "true";
}

start();
