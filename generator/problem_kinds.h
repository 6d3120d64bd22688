// Where each kind of problem belongs: the option whose value it is about, by its row's name in the option
// table (generator/options.h), which gives the command-line option (cli/) and the Modern options control
// that is outlined for it (ui/), one row per kind. The wording is not here: each kind has a sentence in
// ui/problem_text.cpp and a line in cli/problem_line.cpp, switches without a default, and a switch that
// leaves a kind out stops the build (-Werror=switch).
#pragma once

#include "generator/options.h"
#include "generator/problem.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace tindlewick {

struct ProblemKindRow {
    Problem::Kind kind;
    std::string_view
        option; // the option table's row; empty where no option gives the value (the page's path)
};

// In the order of Problem::Kind, one row each (checked below).
inline constexpr ProblemKindRow kProblemKinds[] = {
    {Problem::Kind::DelayEmpty, "delay"},
    {Problem::Kind::DelayNotANumber, "delay"},
    {Problem::Kind::DelayTooLong, "delay"},
    {Problem::Kind::PageNotWritten, {}},
    {Problem::Kind::ColorNotCss, "color"},
    {Problem::Kind::HoverColorNotCss, "hover-color"},
    {Problem::Kind::ActionNotWebAddress, "action"},
    {Problem::Kind::ActionHasBlanks, "action"},
    {Problem::Kind::EmailFieldNameEmpty, "email-field"},
    {Problem::Kind::EmailFieldNameHasControls, "email-field"},
    {Problem::Kind::HiddenFieldNameHasControls, "hidden"},
    {Problem::Kind::HiddenFieldNameEmpty, "hidden"},
    {Problem::Kind::ExitSensitivityOutOfRange, "exit-sensitivity"},
    {Problem::Kind::ProviderFormNoForm, "provider-form"},
    {Problem::Kind::ProviderFormSeveralForms, "provider-form"},
    {Problem::Kind::ProviderFormNoEmailInput, "provider-form"},
    {Problem::Kind::ProviderFormActionNotWebAddress, "provider-form"},
    {Problem::Kind::ProviderFormTooLarge, "provider-form"},
    {Problem::Kind::ProviderFormFrameEmbed, "provider-form"},
    {Problem::Kind::ProviderFormScriptEmbed, "provider-form"},
    {Problem::Kind::ProviderFormPlaceholderAction, "provider-form"},
    {Problem::Kind::BoxColorNotCss, "box-color"},
    {Problem::Kind::BoxTextColorNotCss, "box-text-color"},
    // The text colour is the one people change to make the text read; the line names the background too.
    {Problem::Kind::BoxContrastTooLow, "box-text-color"},
    {Problem::Kind::FilesPathNotSitePath, "files-path"},
    {Problem::Kind::SiteFileNotWritten, "files"},
    {Problem::Kind::LanguageTagMalformed, "lang"},
    {Problem::Kind::ScrollPercentOutOfRange, "scroll"},
    {Problem::Kind::VisibleSecondsOutOfRange, "time"},
    {Problem::Kind::PageViewsOutOfRange, "page-views"},
    {Problem::Kind::MinWidthOutOfRange, "min-width"},
    {Problem::Kind::MaxWidthOutOfRange, "max-width"},
    {Problem::Kind::WidthsCrossed, "max-width"},
    {Problem::Kind::LinkFragmentNotSimple, "open-link"},
    {Problem::Kind::PauseAfterCloseOutOfRange, "pause-after-close"},
    {Problem::Kind::PauseAfterSubscribeOutOfRange, "pause-after-subscribe"},
    {Problem::Kind::PhoneWidthOutOfRange, "phone-width"},
    {Problem::Kind::TeaserWithInline, "teaser"},
    {Problem::Kind::PhoneLayoutInline, "phone-layout"},
    {Problem::Kind::AnalyticsUnknownTool, "analytics"},
    {Problem::Kind::AnalyticsAutoWithOthers, "analytics"},
    {Problem::Kind::ConsentCookieMalformed, "consent-cookie"},
};

namespace problem_kinds_detail {

constexpr bool OptionsAreRows() {
    for (const ProblemKindRow& row : kProblemKinds)
        if (!row.option.empty() && (OptionNamed(row.option), false))
            return false;
    return true;
}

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

static_assert(problem_kinds_detail::OptionsAreRows(), "kProblemKinds: an option that is no row of kOptions");
static_assert(problem_kinds_detail::InKindOrder(),
              "kProblemKinds: one row per kind, in the enumeration's order");
static_assert(
    problem_kinds_detail::IsEnumerator<static_cast<Problem::Kind>(std::size(kProblemKinds) - 1)>() &&
        !problem_kinds_detail::IsEnumerator<static_cast<Problem::Kind>(std::size(kProblemKinds))>(),
    "kProblemKinds: a Problem::Kind without its row (add it at the end)");

constexpr const ProblemKindRow& RowOf(Problem::Kind kind) {
    return kProblemKinds[static_cast<std::size_t>(kind)];
}

// The option row a kind of problem is about, or none.
constexpr const OptionRow* OptionRowOf(Problem::Kind kind) {
    const std::string_view name = RowOf(kind).option;
    return name.empty() ? nullptr : &OptionNamed(name);
}

// The Modern options control outlined for a kind of problem; empty for none (the main window's options).
constexpr std::string_view ControlOf(Problem::Kind kind) {
    const OptionRow* row = OptionRowOf(kind);
    return row != nullptr && (row->rules & kModernOnly) ? row->control : std::string_view();
}

} // namespace tindlewick
