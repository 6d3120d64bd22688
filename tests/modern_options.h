// The one place the tests name every field of ModernOptions: options with each field away from its
// opening value, and the command line that gives them. A new field stops this header compiling (the
// structured bindings below) until it has a value here and an option, and then the round trips through
// the window, the kept options and the command line (test_modern_style, test_cli) fail until it is
// carried everywhere.
#pragma once

#include "generator/popup.h"

#include <QString>
#include <QStringList>

#include <string>

// Every field changed, none to its opening value; a provider's form address, since the other provider
// fields are used only with one.
inline tindlewick::ModernOptions EveryModernOptionChanged() {
    tindlewick::ModernOptions options{
        .action = "https://list.example.com/s?u=1&id=2",
        .emailField = "EMAIL",
        .hiddenFields = {{"b_trap", ""}, {"list", "4\"2 & <x>"}, {"größe", "✓ 😀"}},
        .emailPosition = 1,
        .method = "get",
        .enctype = "multipart/form-data",
        .submitTarget = tindlewick::SubmitTarget::HiddenFrame,
        .thanks = "Merci, c'est noté ! 😀",
        .exitSensitivity = 35,
    };
    // Every field of ModernOptions, by name: a field added there and not here fails to compile.
    [[maybe_unused]] const auto& [action, emailField, hiddenFields, emailPosition, method, enctype,
                                  submitTarget, thanks, exitSensitivity] = options;
    return options;
}

// How many fields of `changed` are still at ModernOptions' opening value; 0 for EveryModernOptionChanged.
inline int ModernOptionsLeftAsOpened(const tindlewick::ModernOptions& changed) {
    const tindlewick::ModernOptions opened;
    const auto& [action, emailField, hiddenFields, emailPosition, method, enctype, submitTarget, thanks,
                 exitSensitivity] = changed;
    const auto& [action0, emailField0, hiddenFields0, emailPosition0, method0, enctype0, submitTarget0,
                 thanks0, exitSensitivity0] = opened;
    return (action == action0) + (emailField == emailField0) + (hiddenFields == hiddenFields0) +
           (emailPosition == emailPosition0) + (method == method0) + (enctype == enctype0) +
           (submitTarget == submitTarget0) + (thanks == thanks0) + (exitSensitivity == exitSensitivity0);
}

// The options of tindlewick-snippets that give `options`, field by field (--style modern not included).
inline QStringList ModernArguments(const tindlewick::ModernOptions& options) {
    const auto& [action, emailField, hiddenFields, emailPosition, method, enctype, submitTarget, thanks,
                 exitSensitivity] = options;
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QStringList args{"--action", text(action), "--email-field", text(emailField)};
    for (const tindlewick::HiddenField& field : hiddenFields)
        args << "--hidden" << text(field.name + "=" + field.value);
    args << "--email-position" << QString::number(emailPosition) << "--method" << text(method) << "--enctype"
         << (enctype.empty() ? QStringLiteral("application/x-www-form-urlencoded") : text(enctype));
    args << "--submit"
         << (submitTarget == tindlewick::SubmitTarget::NewTab       ? "new-tab"
             : submitTarget == tindlewick::SubmitTarget::SameWindow ? "same-window"
                                                                    : "hidden-frame");
    args << "--thanks" << text(thanks) << "--exit-sensitivity" << QString::number(exitSensitivity);
    return args;
}
