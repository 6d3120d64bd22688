// The web edition's one entry: the arguments tindlewick-snippets takes, read by the same code, and what it
// would print, as a JavaScript object for the page's script: {head, button, body, page, policy, files,
// notes}, {project} for --save-project, or {problem}, the one line the command line would refuse them with.
// Files the options name (the message, the provider's form) are put in the module's own file system first by
// the page; the box's two files come back in `files`, named by a digest the page gives.
#include "cli/command_line.h"
#include "cli/problem_line.h"
#include "generator/number_text.h"
#include "generator/options.h"
#include "generator/popup.h"
#include "generator/project.h"
#include "preview/preview_page.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <string>
#include <vector>

using emscripten::val;
using namespace tindlewick;

namespace {

// The page computes SHA-384 with the browser's Web Crypto, which answers later: a first build asks for the
// files' bytes, a second gets their digests by those bytes.
Sha384Function digestsFrom(const val& digests, std::vector<std::string>& asked) {
    return [digests, &asked](std::string_view bytes) {
        Sha384Digest digest{};
        const std::string key(bytes);
        asked.push_back(key);
        if (digests.isUndefined() || digests.isNull())
            return digest;
        const val known = digests.call<val>("get", key);
        if (known.isUndefined())
            return digest;
        const std::vector<int> values = emscripten::vecFromJSArray<int>(known);
        for (std::size_t i = 0; i < digest.size() && i < values.size(); ++i)
            digest[i] = static_cast<unsigned char>(values[i]);
        return digest;
    };
}

// The provider's form as read in, for the page to offer its fields to ask: name, label, whether the form
// requires it and whether it is asked.
val fieldsOf(const PopupSettings& settings) {
    val fields = val::array();
    for (const FormField& field : settings.modern.formFields) {
        val one = val::object();
        one.set("name", field.name);
        one.set("label", field.label);
        one.set("required", field.required);
        one.set("asked", IsAsked(field));
        fields.call<void>("push", one);
    }
    return fields;
}

val run(const std::vector<std::string>& args, const val& digests) {
    val out = val::object();
    try {
        const auto command = cli::ReadCommandLine(args);
        if (const auto* text = std::get_if<cli::ShowText>(&command)) {
            out.set("text", text->text);
            return out;
        }
        const auto& request = std::get<cli::Request>(command);
        // --save-project: the project's text, for the page to offer as a file.
        if (!request.saveProject.empty()) {
            out.set("project", ProjectText(request.settings));
            return out;
        }
        GeneratorState state;
        std::vector<std::string> asked;
        BuildSnippets(request.settings, state, digestsFrom(digests, asked));
        out.set("head", state.strScript);
        out.set("button", state.strButtonCode);
        out.set("body", state.strBodyTag);
        // The classic page is ISO-8859-1: its bytes, not text.
        const std::string page = PreviewPageBytes(state);
        out.set("page", val::global("Uint8Array")
                            .new_(emscripten::typed_memory_view(
                                page.size(), reinterpret_cast<const unsigned char*>(page.data()))));
        out.set("policy", state.contentSecurityPolicy);
        val files = val::array();
        for (const SiteFile& file : state.siteFiles) {
            val one = val::object();
            one.set("name", file.name);
            one.set("path", file.path);
            one.set("bytes", file.bytes);
            files.call<void>("push", one);
        }
        out.set("files", files);
        val hashed = val::array();
        for (const std::string& bytes : asked)
            hashed.call<void>("push", bytes);
        out.set("digested", hashed);
        val notes = val::array();
        for (const std::string& note : request.notes)
            notes.call<void>("push", note);
        out.set("notes", notes);
        out.set("fields", fieldsOf(request.settings));
    } catch (const cli::UsageError& error) {
        out.set("problem", error.line);
    }
    return out;
}

// A project file's settings as the page's controls take them: each kept option's value as the command line
// writes it (a list as an array, the hidden fields as NAME=VALUE), and its form's fields; or the line that
// refuses the file, worded as the command line words it for `name`.
val readProject(const std::string& text, const std::string& name) {
    val out = val::object();
    const ProjectReading reading = ReadProject(text);
    if (const auto* problem = std::get_if<ProjectProblem>(&reading)) {
        out.set("problem", cli::ProjectLine(name, *problem));
        return out;
    }
    const auto& settings = std::get<PopupSettings>(reading);
    val values = val::object();
    for (const OptionRow& row : kOptions) {
        if (row.name == "hidden") {
            val hidden = val::array();
            for (const HiddenField& field : settings.modern.hiddenFields)
                hidden.call<void>("push", field.name + "=" + field.value);
            values.set(std::string(row.name), hidden);
        } else if (row.name == "message") {
            values.set("message", settings.strMessage);
        } else if (row.name == "delay") {
            values.set("delay", ShortestFixedText(settings.intTime));
        } else if (!std::holds_alternative<std::monostate>(row.field)) {
            values.set(std::string(row.name), OptionText(row, settings));
        }
    }
    out.set("values", values);
    out.set("fields", fieldsOf(settings));
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(tindlewick) {
    emscripten::register_vector<std::string>("Strings");
    emscripten::function("run", &run);
    emscripten::function("readProject", &readProject);
}
