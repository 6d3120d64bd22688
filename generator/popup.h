// How settings become snippets: the main window (or the command line) fills a PopupSettings, and
// BuildSnippets turns it into the three snippets in a GeneratorState: the head script (BuildJavaScript),
// the body tag for the trigger and delay, and the fixed button block. Every setting is passed through
// the escaper of the context it lands in (escape.h), so ordinary text comes out as typed while quotes,
// line breaks and markup cannot break the page. Lines end with CR+LF and no snippet ends with a line end.
#pragma once

#include "generator/languages.h"
#include "generator/problem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tindlewick {

inline constexpr std::string_view kCrLf = "\r\n";

// None leaves out both, for a modern box opened only by the triggers of its options (or the button).
enum class PopupTrigger { Entry, Exit, EntryAndExit, None };
enum class PopupFrequency { EveryTime, OncePerSession, Weekly };

// Classic: a confirm() box started from the body tag, with a mailto: form. Modern: an in-page dialog
// with an e-mail field that posts to the user's e-mail provider (or, without one, to the address).
enum class PopupStyle { Classic, Modern };

// A field the provider's sign-up form wants posted as it is (a list id, an empty spam trap).
struct HiddenField {
    std::string name;
    std::string value;
    friend bool operator==(const HiddenField&, const HiddenField&) = default;
};

// Where the provider's answer to a sign-up is shown.
enum class SubmitTarget {
    NewTab,     // a new tab, as the provider's own embed often does: the visitor sees the answer
    SameWindow, // the provider's answer replaces the page
    HiddenFrame // a frame nobody sees: the visitor stays, and nobody can know what the provider answered
};

// A field people fill in on the provider's form, besides the e-mail address. The box asks for it when the
// form requires it or the site owner chose to; otherwise it sends what the untouched form sends for it.
enum class FormFieldKind {
    Text,       // an input people type into (type text, tel, number, url, date ...)
    TextArea,   // a text area
    Checkbox,   // one checkbox, such as a consent
    Radio,      // a group of radio buttons of one name
    Select,     // a drop-down list or list box
    Unsendable, // file, colour and range inputs, which the box cannot ask as the form does
};

// A stretch of a field's wording, and the web address (http or https) it links to, if any.
struct WordingPart {
    std::string text;
    std::string link;
    friend bool operator==(const WordingPart&, const WordingPart&) = default;
};

// One choice of a radio group or a select.
struct FieldChoice {
    std::string value;
    std::string label;
    bool chosen = false; // chosen in the untouched form
    friend bool operator==(const FieldChoice&, const FieldChoice&) = default;
};

struct FormField {
    FormFieldKind kind = FormFieldKind::Text;
    std::string name{};
    std::string label{};                // as the form shows it, blanks folded and no asterisk; may be empty
    std::vector<WordingPart> wording{}; // a checkbox's label with its links; its text is `label`
    std::string type = "text";          // a text input's type; a checkbox's value is in `value`
    std::string value{};                // a checkbox's value ("on" when it has none)
    std::vector<FieldChoice> choices{}; // a radio group's buttons or a select's options, in order
    bool multiple = false;              // a select that takes several choices
    bool required = false;    // required, aria-required="true", or a "required" class on it or its label
    bool asked = false;       // the site owner chose to ask it; a required field is asked anyway
    std::size_t position = 0; // how many hidden fields, and the e-mail input, come before it
    std::vector<std::string> untouched{}; // what the untouched form sends under its name, in order
    friend bool operator==(const FormField&, const FormField&) = default;
};

// Whether the box asks for the field: the form requires it or the site owner chose it, and the box can ask
// it.
bool IsAsked(const FormField& field);

// The box's opening colours, written as its style sheet always had them.
inline constexpr std::string_view kDefaultBoxColor = "#ffffff";
inline constexpr std::string_view kDefaultBoxTextColor = "#1a1a1a";

// Where on the site the box's separate files are served from, unless the site owner says otherwise.
inline constexpr std::string_view kDefaultFilesPath = "/";

// How long the triggers leave the box closed, in days. The pause after closing may instead follow the main
// window's frequency; browsers keep a cookie no longer than 400 days, so no pause is longer.
inline constexpr int kPauseAsFrequency = -1;
inline constexpr int kDefaultPauseAfterSubscribe = 365;
inline constexpr int kLongestPause = 400;

// The box's shape. Modal covers the page with a backdrop; the others leave the page usable: a panel at a
// bottom corner, a bar across the top or the bottom, or the form in the page where its snippet is pasted.
enum class BoxLayout { Modal, Corner, BarTop, BarBottom, Inline };
// Which bottom corner the corner panel takes: the end of a line of the box's text, or its start.
enum class BoxCorner { End, Start };
// Below this window width (CSS pixels) the box opens in its phone layout.
inline constexpr int kDefaultPhoneWidth = 640;

// What only the modern style uses.
struct ModernOptions {
    std::string action;               // the provider's form address (http or https); empty: mail to strEmail
    std::string emailField = "email"; // the name the provider gives the e-mail input
    std::vector<HiddenField> hiddenFields; // all else the provider's form sends, in its order
    std::size_t emailPosition = 0;         // how many hidden fields come before the e-mail input
    std::string method = "post";           // "post" or "get", as the provider's form sends
    std::string enctype;                   // "multipart/form-data", or empty for the browser's default
    std::vector<FormField> formFields;     // the fields people fill in on the provider's form, in its order
    SubmitTarget submitTarget = SubmitTarget::NewTab;
    std::string thanks; // what the box says once the form is sent; empty: what happens next on its route
    int exitSensitivity = 20; // pixels from the top edge within which leaving counts as exit intent
    // Triggers besides the main window's entry and exit, and the window widths at which a trigger may open
    // the box; each at 0 (or empty) is not chosen, and the box's script then holds none of its code.
    int scrollPercent = 0;  // open once the visitor has read this share of the page, 1 to 100
    int visibleSeconds = 0; // open after this many seconds on the page with its tab visible
    int pageViews = 0;      // open from the N-th page view of the visit (the browser's session) on
    std::string openLink{}; // a fragment, such as "subscribe": a click on a link to it opens the box
    int minWidth = 0;       // in CSS pixels, from...
    int maxWidth = 0;       // ...and to
    // How long the triggers leave the box closed once it was shown and not answered with a sign-up, and once
    // it was (or the visitor asked not to see it again), in days; 0: the browser session.
    int pauseAfterClose = kPauseAsFrequency;
    int pauseAfterSubscribe = kDefaultPauseAfterSubscribe;
    bool neverAgain = false; // a "Don't show this again" button in the box, which counts as a sign-up
    // The box's shape, and below `phoneWidth` (0: at no width) the shape it takes on a phone; inline is
    // the page's own and has none. A teaser is a tab that brings the box back once closed unanswered.
    BoxLayout layout = BoxLayout::Modal;
    BoxCorner corner = BoxCorner::End;
    BoxLayout phoneLayout = BoxLayout::BarBottom;
    int phoneWidth = kDefaultPhoneWidth;
    bool teaser = false;
    std::string teaserText{};                       // empty: the language's own
    std::string boxColor{kDefaultBoxColor};         // the box's background: colour text as typed
    std::string boxTextColor{kDefaultBoxTextColor}; // its text, which must read on that background
    // The box's language and words. Empty words take their default: the button's caption for the heading
    // and the submit button, the language's own for the rest (generator/languages.h).
    std::string lang{}; // a BCP 47 tag as typed; empty: the page's language, English words, no lang written
    BoxDirection direction = BoxDirection::Auto;
    std::string heading{};
    std::string emailLabel{};
    std::string submitCaption{};
    std::string closeName{};
    std::string optionalMark{};   // after the label of a field the visitor may leave empty
    std::string neverAgainText{}; // the "Don't show this again" button's caption
    // The box's script and style sheet as two files of the site's own instead of inline code, for a site
    // whose Content-Security-Policy allows no inline script or style; `filesPath` is the folder on the
    // site they are served from, a path from its top ("/", "/assets/").
    bool separateFiles = false;
    std::string filesPath{kDefaultFilesPath};
    // The site's analytics tools the box tells what it does, as words of the option table joined by commas
    // ("ga4,plausible", or "auto": whichever is on the page); empty: none. With `waitForConsent` the box
    // stores and tells nothing until the visitor agrees: through its consent() call, or the site's cookie
    // `consentCookie` ("NAME" or "NAME=TEXT", the cookie's value holding TEXT) where one is named.
    std::string analytics{};
    bool waitForConsent = false;
    std::string consentCookie{};
    friend bool operator==(const ModernOptions&, const ModernOptions&) = default;
};

// The options with every field that only a provider uses (its address, fields, method, encoding and where
// its answer shows) at its opening value: what a box that mails the site owner is built from. Those fields
// are the option table's rows with kProviderOnly (generator/options.h), and the form's lists.
ModernOptions WithoutProvider(ModernOptions options);

// Takes the hidden field at `index` out, keeping the e-mail input and the form's fields where they stand
// among those that stay.
void RemoveHiddenField(ModernOptions& options, std::size_t index);

// The main window's values at the moment of a generation. Each field carries the object name of the
// control it is read from, so the names tell the control, not always the type.
struct PopupSettings {
    std::string strMessage; // line breaks as CR+LF
    std::string strEmail;
    std::string strSubject;
    std::string strButtonText;
    std::string intDColor; // colour text as typed (such as "#CCCCCC"), not a number
    std::string intMColor; // colour text as typed, not a number
    PopupTrigger trigger = PopupTrigger::Entry;
    PopupFrequency frequency = PopupFrequency::EveryTime;
    double intTime = 0; // the delay in seconds, fractions allowed; 0 means no delay
    PopupStyle style = PopupStyle::Classic;
    ModernOptions modern;
    friend bool operator==(const PopupSettings&, const PopupSettings&) = default;
};

// The settings typed as one line of text, each by the object name of the main window's box it is read
// from (the window finds its boxes by these names; the fuzzer fills each). The message, several lines,
// stands apart.
struct LineSetting {
    std::string_view box;
    std::string PopupSettings::*field;
};
inline constexpr LineSetting kLineSettings[] = {
    {"strEmail", &PopupSettings::strEmail},           {"strSubject", &PopupSettings::strSubject},
    {"strButtonText", &PopupSettings::strButtonText}, {"intDColor", &PopupSettings::intDColor},
    {"intMColor", &PopupSettings::intMColor},
};

// A file the snippets load from the site: its name (named by its content), the path it is served at,
// and its bytes.
struct SiteFile {
    std::string name;
    std::string path;
    std::string bytes;
    friend bool operator==(const SiteFile&, const SiteFile&) = default;
};

// The three snippets of the latest build. The fields keep the classic names; in the modern style the head
// snippet is a style sheet and the third is pasted just before </body> instead of replacing <body>.
struct GeneratorState {
    std::string strScript;     // the head snippet
    std::string strButtonCode; // the button block
    std::string strBodyTag;    // the body tag, or the box and its script in the modern style
    std::string previewNotes;  // modern: what the preview page tells its simulator of fields left unsent
    // Modern: what the preview page tells its simulator of the box's analytics and consent: the tools it
    // tells (auto: every one) and whether it waits for the visitor's consent.
    std::vector<std::string> analyticsTools;
    bool waitsForConsent = false;
    // Modern, with separate files: the files to put on the site at the paths the snippets load them from,
    // and what the site's Content-Security-Policy must allow for the box. Empty otherwise.
    std::vector<SiteFile> siteFiles;
    std::string contentSecurityPolicy;
    std::int16_t intDays = 0; // set to 7 by a Weekly build and never back
    PopupStyle style = PopupStyle::Classic;
};

// The button's opening colours, which the modern style also falls back on for a colour it refuses.
inline constexpr std::string_view kDefaultColor = "#CCCCCC";
inline constexpr std::string_view kDefaultHoverColor = "#FF0000";

// The values the main window opens with.
PopupSettings DefaultPopupSettings();

// The message a style opens with: the classic one asks for OK, which the modern box does not have.
std::string DefaultMessage(PopupStyle style);
std::string DefaultDelayText();

// The fixed three-line block that draws the subscribe button.
std::string BuildButtonCode();

// Replaces state.strScript with the head script; a Weekly build sets state.intDays to 7.
void BuildJavaScript(const PopupSettings& settings, GeneratorState& state);

// What the settings' style cannot use: nothing for the classic style, which writes every setting as
// typed; for the modern style colours that are not CSS colours, box colours whose text does not read on
// its background, an action that is not a web address, empty field names and an exit sensitivity out of
// range.
std::vector<Problem> CheckPopupSettings(const PopupSettings& settings);

// The modern options alone, as the window checks them while they are typed: the action, the field
// names, the exit sensitivity and the box's colours.
std::vector<Problem> CheckModernOptions(const ModernOptions& modern);

// A SHA-384 digest of some bytes. The core has no hash of its own: a build of separate files names them
// and proves them (integrity) with the caller's.
using Sha384Digest = std::array<unsigned char, 48>;
using Sha384Function = std::function<Sha384Digest(std::string_view)>;
// What the modern box says once its form is sent when the site owner wrote no thanks: what happens next
// on its route (a mail, or where the provider's answer shows), in its language.
std::string_view DefaultThanks(const ModernOptions& modern);

// All three snippets for the settings in their style: the button block, the head snippet, then the
// third. Settings that CheckPopupSettings refuses are never written into a page: a refused colour or
// action is left out, and box colours that do not contrast enough give way to the opening pair.
// Separate files need `sha384` (std::invalid_argument without it).
void BuildSnippets(const PopupSettings& settings, GeneratorState& state, const Sha384Function& sha384 = {});

} // namespace tindlewick
