// What went wrong, as data. The core never words a message: the window says it in the user's language
// and the command line on one line of its own, both from the kind, the text at fault and the limit.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tindlewick {

struct Problem {
    enum class Kind {
        DelayEmpty,      // text: the delay as typed (blanks only, or nothing)
        DelayNotANumber, // text: the delay as typed
        DelayTooLong,    // text: the delay as typed; limit: the largest delay in seconds, "2147483.647"
        PageNotWritten,  // text: the page's path; limit: the system's reason
        // The modern style's settings.
        ColorNotCss,                // text: the default colour as typed
        HoverColorNotCss,           // text: the mouse-over colour as typed
        ActionNotWebAddress,        // text: the action; not http:// or https:// and a host
        ActionHasBlanks,            // text: the action; it holds blanks or control characters
        EmailFieldNameEmpty,        // the e-mail field has no name
        EmailFieldNameHasControls,  // text: the e-mail field's name; it holds control characters
        HiddenFieldNameHasControls, // text: a hidden field's name; it holds control characters
        HiddenFieldNameEmpty,       // limit: the field's value, to tell it from others
        ExitSensitivityOutOfRange,  // text: the number; limit: the largest, "200" (the smallest is 0)
        // A provider's sign-up form, pasted or read from a file (provider/provider_form.h).
        ProviderFormNoForm,              // the text holds no form
        ProviderFormSeveralForms,        // limit: how many forms the text holds
        ProviderFormNoEmailInput,        // the form has no input the visitor's e-mail address goes in
        ProviderFormActionNotWebAddress, // text: the form's action as found (may be empty): not http(s)
        ProviderFormTooLarge,            // too large or too deeply nested to read within bounds
        // Embeds whose form is not in the text: the provider's page or script brings it in the browser.
        ProviderFormFrameEmbed,        // text: the host the frame loads its form from
        ProviderFormScriptEmbed,       // text: the host of the script that builds the form (may be empty)
        ProviderFormPlaceholderAction, // text: the form's action, which the provider's script replaces
        // The modern box's own colours.
        BoxColorNotCss,     // text: the box's background colour as typed
        BoxTextColorNotCss, // text: the box's text colour as typed
        BoxContrastTooLow,  // text: the text colour, other: the background, as typed; limit: the ratio they
                            // reach, rounded down, "4.47:1" (kLeastTextContrast in css_color.h is needed)
        // The box as separate files.
        FilesPathNotSitePath, // text: the folder on the site as typed; not a path from the site's top
        SiteFileNotWritten,   // text: the file's path on this computer; limit: the system's reason
        // The box's language.
        LanguageTagMalformed, // text: the tag as typed
        // When the box opens. text: the number; limit: the largest (the smallest is 0, not chosen).
        ScrollPercentOutOfRange,  // limit "100"
        VisibleSecondsOutOfRange, // limit "3600"
        PageViewsOutOfRange,      // limit "100"
        MinWidthOutOfRange,       // limit "10000"
        MaxWidthOutOfRange,       // limit "10000"
        WidthsCrossed,            // text: the greatest width, other: the least, both in range
        LinkFragmentNotSimple, // text: the fragment as typed; not letters, digits and -._~ (a # first goes)
        // How long the triggers leave the box closed. text: the days; limit: the most ("400").
        PauseAfterCloseOutOfRange,     // from -1, as the frequency says
        PauseAfterSubscribeOutOfRange, // from 0, the browser session
        // The box's shape.
        PhoneWidthOutOfRange, // text: the number; limit: the largest, "10000" (0: no phone layout)
        TeaserWithInline,     // a form in the page has no close button, so nothing for a tab to bring back
        PhoneLayoutInline,    // the phone layout is a shape the box takes on opening, which inline is not
        // The site's analytics and the visitor's consent.
        AnalyticsUnknownTool,    // text: the word as typed (may be empty: two commas); limit: the words
        AnalyticsAutoWithOthers, // text: the list as typed; auto tells whichever tool is on the page already
        ConsentCookieMalformed,  // text: the cookie as typed; not NAME or NAME=TEXT with a cookie's name
    };
    Kind kind;
    std::string text;    // what is at fault: the text as typed, or a path
    std::string limit;   // the limit it broke, or the system's reason; empty where the kind says it all
    std::string other{}; // where two values are at fault together, the second
};

// A value, or the problems that stood in its way: at least one, so a Result is never neither. Given an
// empty list of problems, the constructor throws std::invalid_argument.
template <typename T> class Result {
  public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Problem problem) : m_problems{std::move(problem)} {}
    Result(std::vector<Problem> problems) : m_problems(std::move(problems)) {
        if (m_problems.empty())
            throw std::invalid_argument("a Result without a value needs at least one problem");
    }

    bool ok() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    const std::vector<Problem>& problems() const { return m_problems; }
    const Problem& problem() const { return m_problems.front(); }

  private:
    std::optional<T> m_value;
    std::vector<Problem> m_problems;
};

} // namespace tindlewick
