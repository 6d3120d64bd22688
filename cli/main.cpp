// tindlewick-snippets: the generator for people who script their sites.
#include "cli/command_line.h"
#include "cli/problem_line.h"
#include "digest/sha384.h"
#include "generator/popup.h"
#include "generator/project.h"
#include "preview/preview_page.h"

#include <cstdio>
#include <iostream>

using namespace tindlewick;

namespace {

// The box's separate files go into the folder --files names before anything is printed: snippets that
// load files which are not there would be no use.
void writeSiteFiles(const cli::Request& request, const GeneratorState& state) {
    // Without --files there is no folder to write to, so this step is skipped and the site files
    // are only listed in the printed text.
    if (request.filesFolder.empty())
        return;
    // Only the first problem becomes the error line. Throwing here stops main before anything
    // reaches standard output, so it exits with status 2.
    const std::vector<Problem> problems = WriteSiteFiles(request.filesFolder, state.siteFiles);
    if (!problems.empty())
        throw cli::UsageError{cli::ProblemLine("--files", problems.front())};
}

// --save-project writes the settings and nothing else.
void saveProject(const cli::Request& request) {
    // An empty reason means the file was replaced. Any other text is the cause, shown after the
    // quoted path.
    const std::string reason = ReplaceFile(request.saveProject, ProjectText(request.settings));
    if (!reason.empty())
        throw cli::UsageError{"--save-project " + cli::Quoted(request.saveProject) +
                              " cannot be written: " + reason};
}

// Builds every snippet, writes the site files first, then returns either the one part --print
// picked or all of them under headings.
std::string snippets(const cli::Request& request) {
    GeneratorState state;
    BuildSnippets(request.settings, state, Sha384);
    writeSiteFiles(request, state);
    switch (request.print) {
    case cli::Print::Head:
        return state.strScript;
    case cli::Print::Body:
        return state.strBodyTag;
    case cli::Print::Button:
        return state.strButtonCode;
    case cli::Print::Page:
        return PreviewPageBytes(state);
    case cli::Print::Policy:
        // Only the policy gets a newline added here. The other single parts are returned exactly
        // as built.
        return state.contentSecurityPolicy + "\n";
    case cli::Print::All:
        break;
    }
    // Where the third snippet goes depends on the style: the modern box is pasted before </body>,
    // while the other style replaces the page's <body> tag itself.
    const char* third = state.style == PopupStyle::Modern
                            ? "== Paste just before the </body> tag of your page:\n"
                            : "== Use as the page's <body> tag:\n";
    std::string out = "== Paste between the <head> and </head> tags of your page:\n" + state.strScript +
                      "\n\n" + third + state.strBodyTag +
                      "\n\n== Paste where the subscribe button should appear:\n" + state.strButtonCode + "\n";
    // The list of files and the Content-Security-Policy section appear only when the build
    // produced separate site files.
    if (!state.siteFiles.empty()) {
        out += "\n== Put these files in the folder " + request.settings.modern.filesPath + " of your site:\n";
        for (const SiteFile& file : state.siteFiles)
            out += file.name + "\n";
        out += "\n== Your site's Content-Security-Policy must allow (add these sources to its own "
               "directives):\n" +
               state.contentSecurityPolicy + "\n";
    }
    return out;
}

} // namespace

// Exit status is 0 on success, 2 for any UsageError and 1 when flushing standard output fails.
// Output is kept in `out` until all work is done, so an error leaves standard output empty.
int main(int argc, char** argv) {
    std::string out;
    try {
        // Skipping argv[0] leaves only the arguments after the program's name, as ReadCommandLine
        // expects.
        const auto command = cli::ReadCommandLine({argv + 1, argv + argc});
        const auto* show = std::get_if<cli::ShowText>(&command);
        if (show != nullptr) {
            out = show->text;
        } else {
            const auto& request = std::get<cli::Request>(command);
            // Notes are printed before the work begins, whether the run then saves a project or
            // prints snippets.
            for (const std::string& note : request.notes)
                std::cerr << cli::kProgram << ": " << note << '\n';
            // Saving a project replaces the snippets entirely: `out` stays empty, so nothing goes
            // to standard output.
            if (request.saveProject.empty())
                out = snippets(request);
            else
                saveProject(request);
        }
    } catch (const cli::UsageError& error) {
        std::cerr << cli::kProgram << ": " << error.line << '\n';
        return 2;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
