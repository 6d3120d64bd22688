// Every option of the program as one row: its name on the command line, its key in the ini file, the
// window's control, its kind (with a number's range or a choice's words), its help and the rules it takes
// part in. The command line builds its parser, --help and refusals from the rows, the ini file reads and
// writes by them, the Modern options window binds its controls by them, and the core checks ranges by
// them. The default is not here: it is the value DefaultPopupSettings() opens with, so it is written once.
#pragma once

#include "generator/box_names.h"
#include "generator/popup.h"
#include "generator/problem.h"

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tindlewick {

enum class OptionKind {
    Text,        // any text
    WholeNumber, // an int within [least, most]
    Choice,      // one of its words
    Switch,      // on or off: a flag on the command line, a check box in the window
    Colour,      // CSS colour text, checked by the core
    List,        // repeatable, with a shape of its own (hidden fields, asked fields)
    File,        // a file or folder of this computer, read or written by the command line
};

// A word of a choice and what it stands for: `number` for an enumeration, `text` for a text field.
struct OptionChoice {
    std::string_view word;
    int number = 0;
    std::string_view text{};
};

// Where the row's value is kept. monostate: in no field of the settings (the command line's own).
using OptionField =
    std::variant<std::monostate, std::string PopupSettings::*, PopupTrigger PopupSettings::*,
                 PopupFrequency PopupSettings::*, PopupStyle PopupSettings::*, double PopupSettings::*,
                 std::string ModernOptions::*, int ModernOptions::*, bool ModernOptions::*,
                 SubmitTarget ModernOptions::*, BoxDirection ModernOptions::*, BoxLayout ModernOptions::*,
                 BoxCorner ModernOptions::*, std::size_t ModernOptions::*>;

// The rules an option takes part in.
enum OptionRule : unsigned {
    kAnyStyle = 0,
    kModernOnly = 1u << 0,   // refused with --style classic
    kProviderOnly = 1u << 1, // needs a provider: --action or --provider-form
    kOwnCode = 1u << 2,      // the command line and the window read it with code of their own
};

struct OptionRow {
    std::string_view name{};    // "scroll": --scroll on the command line, the name in --list-options
    std::string_view iniKey{};  // its key in the [modern] group of the ini file; empty: not kept
    std::string_view control{}; // the object name of its control in the window; empty: none
    OptionKind kind = OptionKind::Text;
    std::string_view valueName{}; // what --help shows for its value ("TEXT", "N"); empty for a switch
    std::string_view help{};      // what it does, without the style, range and default (added from the row)
    OptionField field{};
    unsigned rules = kAnyStyle;
    // A whole number: its range and unit, an example, and the problem the core reports out of range.
    int least = 0;
    int most = 0;
    std::string_view unit{}; // "pixels"
    int example = 0;
    std::optional<Problem::Kind> outOfRange{};
    // A value below the range's least that means something of its own (the pause as the frequency's).
    std::optional<int> special{};
    std::string_view specialMeaning{};
    std::span<const OptionChoice> choices{};
    // Given only with this option (its name), and why, worded after the option and its value.
    std::string_view needs{};
    std::string_view needsWhy{};
    // Refused when this option is given too.
    std::string_view notWith{};
    // The first project format that keeps it (generator/project.h): files of older formats lack it and read
    // as its opening value. A new row takes a new format.
    int sinceFormat = 1;
};

namespace option_rows {
// The box's script takes the first three as they are: one spelling (box_names.h).
inline constexpr OptionChoice kTriggers[] = {{box_names::kEntry, int(PopupTrigger::Entry)},
                                             {box_names::kExit, int(PopupTrigger::Exit)},
                                             {box_names::kBoth, int(PopupTrigger::EntryAndExit)},
                                             {"none", int(PopupTrigger::None)}};
inline constexpr OptionChoice kFrequencies[] = {{"every-time", int(PopupFrequency::EveryTime)},
                                                {"once-per-session", int(PopupFrequency::OncePerSession)},
                                                {"weekly", int(PopupFrequency::Weekly)}};
inline constexpr OptionChoice kStyles[] = {{"classic", int(PopupStyle::Classic)},
                                           {"modern", int(PopupStyle::Modern)}};
inline constexpr OptionChoice kMethods[] = {{"post", 0, "post"}, {"get", 0, "get"}};
// The browser's default encoding is kept as no enctype at all.
inline constexpr OptionChoice kEncodings[] = {{"multipart/form-data", 0, "multipart/form-data"},
                                              {"text/plain", 0, "text/plain"},
                                              {"application/x-www-form-urlencoded", 0, ""}};
inline constexpr OptionChoice kSubmitTargets[] = {{"new-tab", int(SubmitTarget::NewTab)},
                                                  {"same-window", int(SubmitTarget::SameWindow)},
                                                  {"hidden-frame", int(SubmitTarget::HiddenFrame)}};
inline constexpr OptionChoice kDirections[] = {{"auto", int(BoxDirection::Auto)},
                                               {"ltr", int(BoxDirection::LeftToRight)},
                                               {"rtl", int(BoxDirection::RightToLeft)}};
// The box's shapes; a phone takes any but inline, which is a place in the page rather than a shape.
inline constexpr OptionChoice kLayouts[] = {{"modal", int(BoxLayout::Modal)},
                                            {"corner", int(BoxLayout::Corner)},
                                            {"bar-top", int(BoxLayout::BarTop)},
                                            {"bar-bottom", int(BoxLayout::BarBottom)},
                                            {"inline", int(BoxLayout::Inline)}};
inline constexpr std::span<const OptionChoice> kPhoneLayouts{kLayouts, 4};
inline constexpr OptionChoice kCorners[] = {{"end", int(BoxCorner::End)}, {"start", int(BoxCorner::Start)}};
// The analytics tools the box can tell, by the globals their snippets define; auto: whichever is there.
inline constexpr OptionChoice kAnalyticsTools[] = {{"ga4"},    {"gtm"},   {"plausible"}, {"matomo"},
                                                   {"fathom"}, {"umami"}, {"auto"}};
inline constexpr OptionChoice kPrints[] = {{"head"}, {"body"}, {"button"}, {"page"}, {"policy"}, {"all"}};
} // namespace option_rows

namespace option_rows {
using PS = PopupSettings;
using MO = ModernOptions;

// In the order --help lists them.
inline constexpr OptionRow kAll[] = {
    {.name = "message",
     .control = "strMessage",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the message (classic style: in the confirm box); LF and CR+LF line breaks both become CR+LF; "
             "default the main window's message",
     .field = &PS::strMessage,
     .rules = kOwnCode},
    {.name = "message-file",
     .kind = OptionKind::File,
     .valueName = "FILE",
     .help = "read the message from FILE (UTF-8); '-' reads standard input",
     .rules = kOwnCode,
     .notWith = "message"},
    {.name = "email",
     .control = "strEmail",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the address that receives the subscriptions",
     .field = &PS::strEmail},
    {.name = "subject",
     .control = "strSubject",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the subject of the subscription mail",
     .field = &PS::strSubject},
    {.name = "button-text",
     .control = "strButtonText",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the subscribe button's caption",
     .field = &PS::strButtonText},
    {.name = "color",
     .control = "intDColor",
     .kind = OptionKind::Colour,
     .valueName = "TEXT",
     .help = "the button's colour (modern style: a CSS colour)",
     .field = &PS::intDColor},
    {.name = "hover-color",
     .control = "intMColor",
     .kind = OptionKind::Colour,
     .valueName = "TEXT",
     .help = "the button's colour under the mouse pointer (modern style: a CSS colour)",
     .field = &PS::intMColor},
    {.name = "action",
     .iniKey = "action",
     .control = "strAction",
     .kind = OptionKind::Text,
     .valueName = "URL",
     .help = "the e-mail provider's form address (http or https); default: mail to --email",
     .field = &MO::action,
     .rules = kModernOnly | kProviderOnly, // it makes the provider on the command line, and greys with it
     .notWith = "provider-form"},
    {.name = "email-field",
     .iniKey = "emailField",
     .control = "strEmailField",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the name of the provider's e-mail field",
     .field = &MO::emailField,
     .rules = kModernOnly | kProviderOnly,
     .notWith = "provider-form"},
    {.name = "thanks",
     .iniKey = "thanks",
     .control = "strThanks",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "what the box says once the visitor has subscribed; default: what happens next on the chosen "
             "route",
     .field = &MO::thanks,
     .rules = kModernOnly},
    {.name = "box-color",
     .iniKey = "boxColor",
     .control = "strBoxColor",
     .kind = OptionKind::Colour,
     .valueName = "TEXT",
     .help = "the box's background (a CSS colour)",
     .field = &MO::boxColor,
     .rules = kModernOnly},
    {.name = "box-text-color",
     .iniKey = "boxTextColor",
     .control = "strBoxTextColor",
     .kind = OptionKind::Colour,
     .valueName = "TEXT",
     .help = "the box's text colour (a CSS colour), in a contrast of at least 4.5:1 to --box-color",
     .field = &MO::boxTextColor,
     .rules = kModernOnly},
    {.name = "lang",
     .iniKey = "lang",
     .control = "cboLanguage",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the box's language as a BCP 47 tag, such as de or pt-BR: its lang, its direction and the "
             "default of its fixed texts; default: the page's language, with English texts",
     .field = &MO::lang,
     .rules = kModernOnly},
    {.name = "heading",
     .iniKey = "heading",
     .control = "strHeading",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the box's heading; default: --button-text",
     .field = &MO::heading,
     .rules = kModernOnly},
    {.name = "email-label",
     .iniKey = "emailLabel",
     .control = "strEmailLabel",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the e-mail field's label; default: in the --lang language",
     .field = &MO::emailLabel,
     .rules = kModernOnly},
    {.name = "submit-caption",
     .iniKey = "submitCaption",
     .control = "strSubmitCaption",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the box's submit button's caption; default: --button-text",
     .field = &MO::submitCaption,
     .rules = kModernOnly},
    {.name = "close-name",
     .iniKey = "closeName",
     .control = "strCloseName",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the close button's name for screen readers; default: in the --lang language",
     .field = &MO::closeName,
     .rules = kModernOnly},
    {.name = "optional-mark",
     .iniKey = "optionalMark",
     .control = "strOptionalMark",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "what follows the label of a field the visitor may leave empty; default: in the --lang "
             "language, such as (optional)",
     .field = &MO::optionalMark,
     .rules = kModernOnly},
    {.name = "dont-show-again-text",
     .iniKey = "neverAgainText",
     .control = "strNeverAgainText",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the caption of the box's button for not seeing it again; default: in the --lang language, "
             "such as Don't show this again",
     .field = &MO::neverAgainText,
     .rules = kModernOnly,
     .needs = "dont-show-again",
     .needsWhy = "is the caption of the button --dont-show-again puts in the box"},
    {.name = "trigger",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "when the pop-up opens: on entry after --delay, on exit intent, both, or (modern style) none, "
             "leaving it to --scroll, --time, --page-views and --open-link",
     .field = &PS::trigger,
     .choices = option_rows::kTriggers},
    {.name = "frequency",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "how often a visitor sees it",
     .field = &PS::frequency,
     .choices = option_rows::kFrequencies},
    {.name = "delay",
     .control = "intTime",
     .kind = OptionKind::Text,
     .valueName = "SECONDS",
     .help = "seconds before the pop-up opens, such as 5 or 2.5 (a period before a fraction)",
     .field = &PS::intTime,
     .rules = kOwnCode},
    {.name = "style",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "classic: a confirm box started from the <body> tag; modern: an in-page box",
     .field = &PS::style,
     .choices = option_rows::kStyles},
    {.name = "hidden",
     .iniKey = "hiddenFields",
     .control = "grdHiddenFields",
     .kind = OptionKind::List,
     .valueName = "NAME=VALUE",
     .help = "a field the provider's form posts as it is (a list id, an empty spam trap); repeatable",
     .rules = kModernOnly | kProviderOnly | kOwnCode,
     .notWith = "provider-form"},
    {.name = "exit-sensitivity",
     .iniKey = "exitSensitivity",
     .control = "intExitSensitivity",
     .kind = OptionKind::WholeNumber,
     .valueName = "PIXELS",
     .help = "how near the top edge leaving the page counts as exit intent",
     .field = &MO::exitSensitivity,
     .rules = kModernOnly,
     .least = 0,
     .most = 200,
     .unit = "pixels",
     .example = 20,
     .outOfRange = Problem::Kind::ExitSensitivityOutOfRange},
    {.name = "files",
     .iniKey = "separateFiles",
     .control = "chkSeparateFiles",
     .kind = OptionKind::File,
     .valueName = "FOLDER",
     .help = "write the box's script and style sheet into FOLDER as two files for your site (named by their "
             "content), load them from the snippets with integrity checks and no inline code, for a site "
             "whose Content-Security-Policy allows no 'unsafe-inline'; --print all or policy then shows the "
             "policy the site needs",
     .field = &MO::separateFiles,
     .rules = kModernOnly | kOwnCode},
    {.name = "files-path",
     .iniKey = "filesPath",
     .control = "strFilesPath",
     .kind = OptionKind::Text,
     .valueName = "PATH",
     .help = "the folder of your site the two files are put in, as a path from its top",
     .field = &MO::filesPath,
     .rules = kModernOnly,
     .needs = "files",
     .needsWhy = "says where the files of --files go on the site"},
    {.name = "dir",
     .iniKey = "direction",
     .control = "intDirection",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "which way the box's text runs; auto: as --lang's language is written",
     .field = &MO::direction,
     .rules = kModernOnly,
     .choices = option_rows::kDirections},
    {.name = "scroll",
     .iniKey = "scrollPercent",
     .control = "intScrollPercent",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "also open the box once the visitor has read this percentage of the page (0: not on scrolling)",
     .field = &MO::scrollPercent,
     .rules = kModernOnly,
     .least = 0,
     .most = 100,
     .unit = "percent",
     .example = 50,
     .outOfRange = Problem::Kind::ScrollPercentOutOfRange},
    {.name = "time",
     .iniKey = "visibleSeconds",
     .control = "intVisibleSeconds",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "also open the box after this many seconds on the page, counted while its tab is visible (0: "
             "not by time)",
     .field = &MO::visibleSeconds,
     .rules = kModernOnly,
     .least = 0,
     .most = 3600,
     .unit = "seconds",
     .example = 30,
     .outOfRange = Problem::Kind::VisibleSecondsOutOfRange},
    {.name = "page-views",
     .iniKey = "pageViews",
     .control = "intPageViews",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "also open the box from the N-th page of the visit on (pages of the site viewed in one browser "
             "session; 0: not by page views)",
     .field = &MO::pageViews,
     .rules = kModernOnly,
     .least = 0,
     .most = 100,
     .unit = "page views",
     .example = 3,
     .outOfRange = Problem::Kind::PageViewsOutOfRange},
    {.name = "open-link",
     .iniKey = "openLink",
     .control = "strOpenLink",
     .kind = OptionKind::Text,
     .valueName = "FRAGMENT",
     .help = "a click on any link to #FRAGMENT on the page opens the box, like the button, whatever "
             "--frequency says; such as --open-link subscribe",
     .field = &MO::openLink,
     .rules = kModernOnly},
    {.name = "min-width",
     .iniKey = "minWidth",
     .control = "intMinWidth",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "the triggers open the box only in a window at least this wide (0: any width)",
     .field = &MO::minWidth,
     .rules = kModernOnly,
     .least = 0,
     .most = 10000,
     .unit = "pixels",
     .example = 768,
     .outOfRange = Problem::Kind::MinWidthOutOfRange},
    {.name = "max-width",
     .iniKey = "maxWidth",
     .control = "intMaxWidth",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "the triggers open the box only in a window at most this wide (0: any width)",
     .field = &MO::maxWidth,
     .rules = kModernOnly,
     .least = 0,
     .most = 10000,
     .unit = "pixels",
     .example = 767,
     .outOfRange = Problem::Kind::MaxWidthOutOfRange},
    {.name = "pause-after-close",
     .iniKey = "pauseAfterClose",
     .control = "intPauseAfterClose",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "once the box was shown and closed without a sign-up, the triggers leave it closed this many "
             "days (0: until the browser session ends), in place of what --frequency says",
     .field = &MO::pauseAfterClose,
     .rules = kModernOnly,
     .least = 0,
     .most = kLongestPause,
     .unit = "days",
     .example = 7,
     .outOfRange = Problem::Kind::PauseAfterCloseOutOfRange,
     .special = kPauseAsFrequency,
     .specialMeaning = "as --frequency says"},
    {.name = "pause-after-subscribe",
     .iniKey = "pauseAfterSubscribe",
     .control = "intPauseAfterSubscribe",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "once the visitor has subscribed, the triggers leave the box closed this many days (0: until "
             "the browser session ends)",
     .field = &MO::pauseAfterSubscribe,
     .rules = kModernOnly,
     .least = 0,
     .most = kLongestPause,
     .unit = "days",
     .example = 365,
     .outOfRange = Problem::Kind::PauseAfterSubscribeOutOfRange},
    {.name = "dont-show-again",
     .iniKey = "neverAgain",
     .control = "chkNeverAgain",
     .kind = OptionKind::Switch,
     .help = "a \"Don't show this again\" button in the box, which counts as a sign-up for "
             "--pause-after-subscribe",
     .field = &MO::neverAgain,
     .rules = kModernOnly},
    {.name = "layout",
     .iniKey = "layout",
     .control = "intLayout",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "the box's shape: modal, a dialog over a dimmed page; corner, a panel at a bottom corner; "
             "bar-top or bar-bottom, a bar across the page; inline, the form in the page where its snippet "
             "is pasted, always shown (no trigger, memory or close button)",
     .field = &MO::layout,
     .rules = kModernOnly,
     .choices = option_rows::kLayouts},
    {.name = "corner",
     .iniKey = "corner",
     .control = "intCorner",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "the bottom corner the corner layout takes: at the end of the box's lines (the right in "
             "left-to-right text) or at their start",
     .field = &MO::corner,
     .rules = kModernOnly,
     .choices = option_rows::kCorners},
    {.name = "phone-layout",
     .iniKey = "phoneLayout",
     .control = "intPhoneLayout",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "the box's shape in a window narrower than --phone-width, any of --layout's but inline; search "
             "engines rank down pages that a dialog covers on a phone, and accept a bar",
     .field = &MO::phoneLayout,
     .rules = kModernOnly,
     .choices = option_rows::kPhoneLayouts},
    {.name = "phone-width",
     .iniKey = "phoneWidth",
     .control = "intPhoneWidth",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "below this window width the box takes --phone-layout (0: --layout at every width)",
     .field = &MO::phoneWidth,
     .rules = kModernOnly,
     .least = 0,
     .most = 10000,
     .unit = "pixels",
     .example = 640,
     .outOfRange = Problem::Kind::PhoneWidthOutOfRange},
    {.name = "teaser",
     .iniKey = "teaser",
     .control = "chkTeaser",
     .kind = OptionKind::Switch,
     .help = "once the visitor closes the box without subscribing, a small tab at its edge brings it back "
             "for the rest of the page view",
     .field = &MO::teaser,
     .rules = kModernOnly},
    {.name = "teaser-text",
     .iniKey = "teaserText",
     .control = "strTeaserText",
     .kind = OptionKind::Text,
     .valueName = "TEXT",
     .help = "the tab's caption; default: in the --lang language, such as Subscribe",
     .field = &MO::teaserText,
     .rules = kModernOnly,
     .needs = "teaser",
     .needsWhy = "is the caption of the tab --teaser adds"},
    {.name = "analytics",
     .iniKey = "analytics",
     .control = "lstAnalytics",
     .kind = OptionKind::Text,
     .valueName = "LIST",
     .help = "tell the site's analytics when the box is shown, closed without a sign-up, sent, turned away "
             "with --dont-show-again and opened from --teaser, through the tool the site already has: ga4 "
             "(gtag), gtm (dataLayer), plausible, matomo (_paq), fathom or umami, several joined by commas, "
             "or auto for whichever of them is on the page",
     .field = &MO::analytics,
     .rules = kModernOnly,
     .choices = option_rows::kAnalyticsTools,
     .sinceFormat = 2},
    {.name = "wait-for-consent",
     .iniKey = "waitForConsent",
     .control = "chkWaitForConsent",
     .kind = OptionKind::Switch,
     .help = "store no cookie and tell no analytics until the page calls tindlewick.consent() (or "
             "--consent-cookie says yes); until then the box remembers only within the page view",
     .field = &MO::waitForConsent,
     .rules = kModernOnly,
     .sinceFormat = 2},
    {.name = "consent-cookie",
     .iniKey = "consentCookie",
     .control = "strConsentCookie",
     .kind = OptionKind::Text,
     .valueName = "NAME[=TEXT]",
     .help = "the site's consent cookie that says yes: present, or with TEXT in its value, such as "
             "CookieConsent=statistics:true",
     .field = &MO::consentCookie,
     .rules = kModernOnly,
     .needs = "wait-for-consent",
     .needsWhy = "names the cookie that ends --wait-for-consent",
     .sinceFormat = 2},
    {.name = "email-position",
     .iniKey = "emailPosition",
     .kind = OptionKind::WholeNumber,
     .valueName = "N",
     .help = "how many of the --hidden fields come before the e-mail field, as in the provider's form",
     .field = &MO::emailPosition,
     .rules = kModernOnly | kProviderOnly | kOwnCode,
     .notWith = "provider-form"},
    {.name = "method",
     .iniKey = "method",
     .control = "intMethod",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "how the provider's form sends, as its method says",
     .field = &MO::method,
     .rules = kModernOnly | kProviderOnly,
     .choices = option_rows::kMethods,
     .notWith = "provider-form"},
    {.name = "enctype",
     .iniKey = "enctype",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "how the provider's form encodes what it sends, as its enctype says",
     .field = &MO::enctype,
     .rules = kModernOnly | kProviderOnly,
     .choices = option_rows::kEncodings,
     .notWith = "provider-form"},
    {.name = "submit",
     .iniKey = "submit",
     .control = "intSubmitTarget",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "where the visitor sees the provider's answer; hidden-frame keeps the visitor on the page, but "
             "nobody can then know whether the provider took the address",
     .field = &MO::submitTarget,
     .rules = kModernOnly | kProviderOnly,
     .choices = option_rows::kSubmitTargets},
    // The pasted form's box is outlined by the form reader itself, not by the checks of the options.
    {.name = "provider-form",
     .kind = OptionKind::File,
     .valueName = "FILE",
     .help = "read the action, the e-mail field and the hidden fields from the sign-up form (HTML, UTF-8) "
             "your e-mail provider gives you to paste into your site, with its method, encoding and where "
             "it shows its answer; '-' reads standard input; replaces --action, --email-field, --hidden, "
             "--email-position, --method and --enctype, and --submit overrides where the answer is shown",
     .rules = kModernOnly | kOwnCode},
    {.name = "ask",
     .iniKey = "formFields",
     .control = "lstFormFields",
     .kind = OptionKind::List,
     .valueName = "NAME",
     .help = "ask the visitor for the --provider-form field NAME too, besides the e-mail address and the "
             "fields the form requires; may be given more than once",
     .rules = kModernOnly | kOwnCode,
     .needs = "provider-form",
     .needsWhy = "names a field of the provider's form"},
    {.name = "print",
     .kind = OptionKind::Choice,
     .valueName = "WORD",
     .help = "what to write to standard output",
     .rules = kOwnCode,
     .choices = option_rows::kPrints},
    {.name = "project",
     .kind = OptionKind::File,
     .valueName = "FILE",
     .help = "start from the pop-up kept in FILE, a project the program saved (or --save-project wrote); "
             "the options given as well override its settings",
     .rules = kOwnCode},
    {.name = "save-project",
     .kind = OptionKind::File,
     .valueName = "FILE",
     .help = "write the settings as a project to FILE, for the program or --project, and nothing else: no "
             "snippets, no files of --files",
     .rules = kOwnCode,
     .notWith = "print"},
};
} // namespace option_rows

inline constexpr std::span<const OptionRow> kOptions = option_rows::kAll;

// The row of that name; a name no row has fails the build where it is constant.
constexpr const OptionRow& OptionNamed(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name)
            return row;
    throw std::logic_error("no option of that name");
}

const OptionRow* FindOption(std::string_view name);

// The row whose control has that object name, or none.
const OptionRow* OptionOfControl(std::string_view control);

// The value as the command line writes it: a choice's word, a number, "true" or "false", or the text;
// empty for a row of no field.
std::string OptionText(const OptionRow& row, const PopupSettings& settings);

// Sets the field from text in the form OptionText writes; false, and nothing changed, for text not of that
// form (not a whole number, not one of the words, not "true" or "false"). The range is not checked here:
// the core's checks report it.
bool SetOptionText(const OptionRow& row, PopupSettings& settings, std::string_view text);

// Puts the row's value in `from` into `to`; nothing for a row of no field.
void CopyOptionValue(const OptionRow& row, const PopupSettings& from, PopupSettings& to);

// A whole number within the row's range, its special value included.
bool InOptionRange(const OptionRow& row, int value);

// The row's value in DefaultPopupSettings(), as OptionText writes it.
std::string OptionDefault(const OptionRow& row);

// The number rows' range problems, in the table's order.
void CheckOptionRanges(const PopupSettings& settings, std::vector<Problem>& problems);

// The whole table as JSON: name, ini key, control, kind, range, unit, default, choices, rules, help.
std::string OptionsJson();

std::string_view OptionKindName(OptionKind kind);

} // namespace tindlewick
