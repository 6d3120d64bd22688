// TindlewickWeb: the web edition's face for its page, its tests and power users. build(options) takes an
// object keyed by the option table's names (those `tindlewick-snippets --list-options json` prints) and
// gives what the command line gives for the same options: {head, button, body, page, policy, files, notes,
// fields (the provider's form as read in), problems}. The core (tindlewick-core.js, loaded before this
// file in a page) reads the options with the command line's own code, so its refusals are the command
// line's lines. read(text) turns a project file into the same option values.
//
//   provider-form   the provider's form as text (not a file's name)
//   files           true: the box's script and style sheet as two files, named by their SHA-384 digests,
//                   which the browser's Web Crypto computes; they come back in `files`
//   project         a project file's text to start from, as --project FILE
//   hidden, ask     an array for an option given more than once
//   a switch        true to give it
// `page` is the preview page's bytes (a Uint8Array): the classic page is ISO-8859-1.
(function expose(root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory(require("./tindlewick-core.js"));
  else root.TindlewickWeb = factory(root.TindlewickCore);
})(typeof self !== "undefined" ? self : this, (TindlewickCore) => {
  let core = null;
  const loaded = () => (core ??= TindlewickCore());
  // Where the module's own file system holds what the options name.
  const FORM = "/provider-form.html";
  const FILES = "/site-files";
  const PROJECT = "/project.tindlewick";

  const strings = (module, args) => {
    const vector = new module.Strings();
    for (const arg of args) vector.push_back(arg);
    return vector;
  };
  const run = (module, args, digests) => {
    const vector = strings(module, args);
    try {
      return module.run(vector, digests);
    } finally {
      vector.delete();
    }
  };

  async function options() {
    const module = await loaded();
    return JSON.parse(run(module, ["--list-options", "json"], null).text);
  }

  function argumentsOf(module, given) {
    const args = [];
    for (const [name, value] of Object.entries(given)) {
      if (value === undefined || value === false || value === null) continue;
      if (name === "provider-form") {
        module.FS.writeFile(FORM, String(value));
        args.push(`--${name}`, FORM);
      } else if (name === "project") {
        module.FS.writeFile(PROJECT, String(value));
        args.push("--project", PROJECT);
      } else if (name === "files") {
        args.push("--files", FILES);
      } else if (value === true) {
        args.push(`--${name}`);
      } else {
        for (const one of [value].flat()) args.push(`--${name}`, String(one));
      }
    }
    return args;
  }

  async function sha384(text) {
    const digest = await crypto.subtle.digest("SHA-384", new TextEncoder().encode(text));
    return [...new Uint8Array(digest)];
  }

  async function build(given = {}) {
    const module = await loaded();
    const args = argumentsOf(module, given);
    let built = run(module, args, null);
    if (built.problem !== undefined) return { problems: [built.problem] };
    // The files are named by their digests, which Web Crypto gives later: the first build says which bytes
    // are digested, the second takes their digests.
    if (built.digested.length > 0) {
      const digests = new Map();
      for (const bytes of built.digested) digests.set(bytes, await sha384(bytes));
      built = run(module, args, digests);
    }
    const { head, button, body, page, policy, files, notes, fields } = built;
    return { head, button, body, page: new Uint8Array(page), policy, files, notes, fields, problems: [] };
  }

  // The options as a project file's text, the same file the program and --save-project write; or the line
  // that refuses them.
  async function project(given = {}) {
    const module = await loaded();
    const saved = run(module, [...argumentsOf(module, given), "--save-project", "/saved.tindlewick"], null);
    return saved.problem !== undefined
      ? { problems: [saved.problem] }
      : { text: saved.project, problems: [] };
  }

  // A project file's text as option values the page's controls take ({name: text}, the hidden fields as
  // NAME=VALUE) and its form's fields; or the line that refuses it, naming the file as `name`.
  async function read(text, name = "project.tindlewick") {
    const module = await loaded();
    const reading = module.readProject(String(text), String(name));
    return reading.problem !== undefined
      ? { problems: [reading.problem] }
      : { values: reading.values, fields: reading.fields, problems: [] };
  }

  return { build, options, project, read };
});
