// Where each kind of problem belongs: the command-line option whose value it is about (cli/) and the
// Modern options control that is outlined for it (ui/), one row per kind. The wording is not here: each
// kind has a sentence in ui/problem_text.cpp and a line in cli/problem_line.cpp, switches without a
// default, so that the compiler (-Wswitch) names both places for a new kind.
#pragma once

#include "generator/problem.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace tindlewick {

struct ProblemKindRow {
    Problem::Kind kind;
    std::string_view option;  // "--delay"; empty where no option gives the value (the page's path)
    std::string_view control; // the object name in ui/modern_options_window.ui; empty for none
};

// In the order of Problem::Kind, one row each (checked below). The form reader's problems are shown
// beside the pasted form by the reader itself, and the button's colours and the delay are the main
// window's: no Modern options control.
inline constexpr ProblemKindRow kProblemKinds[] = {
    {Problem::Kind::DelayEmpty, "--delay", {}},
    {Problem::Kind::DelayNotANumber, "--delay", {}},
    {Problem::Kind::DelayTooLong, "--delay", {}},
    {Problem::Kind::PageNotWritten, {}, {}},
    {Problem::Kind::ColorNotCss, "--color", {}},
    {Problem::Kind::HoverColorNotCss, "--hover-color", {}},
    {Problem::Kind::ActionNotWebAddress, "--action", "strAction"},
    {Problem::Kind::ActionHasBlanks, "--action", "strAction"},
    {Problem::Kind::EmailFieldNameEmpty, "--email-field", "strEmailField"},
    {Problem::Kind::EmailFieldNameHasControls, "--email-field", "strEmailField"},
    {Problem::Kind::HiddenFieldNameHasControls, "--hidden", "grdHiddenFields"},
    {Problem::Kind::HiddenFieldNameEmpty, "--hidden", "grdHiddenFields"},
    {Problem::Kind::ExitSensitivityOutOfRange, "--exit-sensitivity", "intExitSensitivity"},
    {Problem::Kind::ProviderFormNoForm, "--provider-form", {}},
    {Problem::Kind::ProviderFormSeveralForms, "--provider-form", {}},
    {Problem::Kind::ProviderFormNoEmailInput, "--provider-form", {}},
    {Problem::Kind::ProviderFormActionNotWebAddress, "--provider-form", {}},
    {Problem::Kind::ProviderFormTooLarge, "--provider-form", {}},
    {Problem::Kind::ProviderFormFrameEmbed, "--provider-form", {}},
    {Problem::Kind::ProviderFormScriptEmbed, "--provider-form", {}},
    {Problem::Kind::ProviderFormPlaceholderAction, "--provider-form", {}},
    {Problem::Kind::BoxColorNotCss, "--box-color", "strBoxColor"},
    {Problem::Kind::BoxTextColorNotCss, "--box-text-color", "strBoxTextColor"},
    // The text colour is the one people change to make the text read; the line names the background too.
    {Problem::Kind::BoxContrastTooLow, "--box-text-color", "strBoxTextColor"},
    {Problem::Kind::FilesPathNotSitePath, "--files-path", "strFilesPath"},
    {Problem::Kind::SiteFileNotWritten, "--files", {}},
    {Problem::Kind::LanguageTagMalformed, "--lang", "cboLanguage"},
    {Problem::Kind::ScrollPercentOutOfRange, "--scroll", "intScrollPercent"},
    {Problem::Kind::VisibleSecondsOutOfRange, "--time", "intVisibleSeconds"},
    {Problem::Kind::PageViewsOutOfRange, "--page-views", "intPageViews"},
    {Problem::Kind::MinWidthOutOfRange, "--min-width", "intMinWidth"},
    {Problem::Kind::MaxWidthOutOfRange, "--max-width", "intMaxWidth"},
    {Problem::Kind::WidthsCrossed, "--max-width", "intMaxWidth"},
    {Problem::Kind::LinkFragmentNotSimple, "--open-link", "strOpenLink"},
    {Problem::Kind::PauseAfterCloseOutOfRange, "--pause-after-close", "intPauseAfterClose"},
    {Problem::Kind::PauseAfterSubscribeOutOfRange, "--pause-after-subscribe", "intPauseAfterSubscribe"},
};

namespace problem_kinds_detail {

constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < std::size(kProblemKinds); ++i)
        if (kProblemKinds[i].kind != static_cast<Problem::Kind>(i))
            return false;
    return true;
}

// Whether the enumeration has an enumerator of that value: the compilers name it in the function's
// signature, where a value without one shows as a cast, "(tindlewick::Problem::Kind)19".
template <Problem::Kind kind> constexpr bool IsEnumerator() {
    const std::string_view signature = __PRETTY_FUNCTION__;
    return signature.find("(tindlewick::Problem::Kind)") == std::string_view::npos;
}

} // namespace problem_kinds_detail

static_assert(problem_kinds_detail::InKindOrder(),
              "kProblemKinds: one row per kind, in the enumeration's order");
static_assert(
    problem_kinds_detail::IsEnumerator<static_cast<Problem::Kind>(std::size(kProblemKinds) - 1)>() &&
        !problem_kinds_detail::IsEnumerator<static_cast<Problem::Kind>(std::size(kProblemKinds))>(),
    "kProblemKinds: a Problem::Kind without its row (add it at the end)");

constexpr const ProblemKindRow& RowOf(Problem::Kind kind) {
    return kProblemKinds[static_cast<std::size_t>(kind)];
}

} // namespace tindlewick
