// How the command line words what went wrong: one line each, naming the option and the value at fault.
// (The window words the same problems in ui/problem_text.cpp, in the user's language.)
#pragma once

#include "generator/problem.h"
#include "generator/project.h"
#include "provider/provider_form.h"

#include <string>
#include <string_view>

namespace tindlewick::cli {

// A value as an error line shows it, in single quotes. Control characters and bytes that are not
// UTF-8 become escapes (\n, \xFF), so that the line stays one line and shows what was given.
std::string Quoted(std::string_view value);

// A core problem with the value of `option`, such as
// "--delay 'abc' is not a number of seconds; use digits with a period for a fraction, ...".
std::string ProblemLine(std::string_view option, const Problem& problem);

// A problem found in what `value` names, such as the form in a file:
// "--provider-form 'form.html' holds no form; ...".
std::string ProblemLine(std::string_view option, std::string_view value, const Problem& problem);

// Why the project file `path` was not read, naming its line and key:
// "--project 'site.tindlewick' line 12: layout 'diagonal' is not one of modal, corner, ...".
std::string ProjectLine(std::string_view path, const ProjectProblem& problem);

// What the box does with a field of the provider's form, after what names the form:
// "--provider-form 'form.html': "First name" ('FNAME') is required by the form; the box asks for it".
std::string FormFieldLine(std::string_view given, const FormField& field);

// The option that gave the value a settings problem is about ("--scroll"), from its row in
// generator/problem_kinds.h; empty for none.
std::string OptionOf(const Problem& problem);

} // namespace tindlewick::cli
