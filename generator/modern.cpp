#include "generator/modern.h"

#include "generator/ascii_text.h"
#include "generator/box_names.h"
#include "generator/css_color.h"
#include "generator/escape.h"
#include "generator/languages.h"
#include "generator/options.h"
#include "generator/site_files.h"
#include "generator/template.h"
#include "generator/templates.h"
#include "generator/web_address.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace tindlewick {
namespace {

// The ranges are the option table's.
constexpr int kLargestExitSensitivity = OptionNamed("exit-sensitivity").most;
constexpr int kLargestScrollPercent = OptionNamed("scroll").most;
constexpr int kLargestVisibleSeconds = OptionNamed("time").most;
constexpr int kMostPageViews = OptionNamed("page-views").most;
constexpr int kLargestWidth = OptionNamed("max-width").most;
static_assert(OptionNamed("min-width").most == kLargestWidth, "the widths share one range");

// The name of the box's e-mail input in a mail to the site owner.
constexpr std::string_view kMailEmailField = "email";

// A malformed slot in any template (unclosed, without a context, an unknown context) fails the build.
static_assert(
    [] {
        for (const templates::NamedTemplate& named : templates::kAll)
            if (TemplateSyntaxFault(named.text))
                return false;
        return true;
    }(),
    "a template holds a malformed slot: {{ without }} on its line, no |context, an unknown context or a bad "
    "name");

// The blanks are worded apart from the rest, as they are the likeliest slip in a pasted address.
std::optional<Problem> actionProblem(std::string_view action) {
    if (action.empty())
        return std::nullopt;
    if (action.find(' ') != std::string_view::npos || HasControlCharacters(action))
        return Problem{Problem::Kind::ActionHasBlanks, std::string(action), {}};
    if (!IsWebAddress(action))
        return Problem{Problem::Kind::ActionNotWebAddress, std::string(action), {}};
    return std::nullopt;
}

void checkFields(const ModernOptions& modern, std::vector<Problem>& problems) {
    if (modern.emailField.empty())
        problems.push_back({Problem::Kind::EmailFieldNameEmpty, {}, {}});
    else if (HasControlCharacters(modern.emailField))
        problems.push_back({Problem::Kind::EmailFieldNameHasControls, modern.emailField, {}});
    for (const HiddenField& field : modern.hiddenFields) {
        if (field.name.empty())
            problems.push_back({Problem::Kind::HiddenFieldNameEmpty, {}, field.value});
        else if (HasControlCharacters(field.name))
            problems.push_back({Problem::Kind::HiddenFieldNameHasControls, field.name, {}});
    }
}

void checkBoxColors(const ModernOptions& modern, std::vector<Problem>& problems) {
    const std::optional<CssColor> background = ParseCssColor(modern.boxColor);
    const std::optional<CssColor> text = ParseCssColor(modern.boxTextColor);
    if (!background)
        problems.push_back({Problem::Kind::BoxColorNotCss, modern.boxColor, {}});
    if (!text)
        problems.push_back({Problem::Kind::BoxTextColorNotCss, modern.boxTextColor, {}});
    if (!background || !text)
        return;
    if (const double ratio = ContrastRatio(*text, *background); ratio < kLeastTextContrast)
        problems.push_back({Problem::Kind::BoxContrastTooLow, modern.boxTextColor, ContrastRatioText(ratio),
                            modern.boxColor});
}

// The colour as written into the style sheet; a refused one is left to the default look.
std::string_view colorText(const std::string& typed, std::string_view fallback) {
    return ParseCssColor(typed) ? Trimmed(typed) : fallback;
}

std::string_view textColorOn(const std::string& typed) {
    const std::optional<CssColor> color = ParseCssColor(typed);
    return !color || DarkTextReads(*color) ? "#000000" : "#FFFFFF";
}

// Without a provider, the form mails the address like the classic style does.
std::string formAction(const PopupSettings& s) {
    if (!s.modern.action.empty())
        return actionProblem(s.modern.action) ? std::string() : s.modern.action;
    std::string mailto = "mailto:";
    AppendMailtoAddress(mailto, s.strEmail);
    mailto += "?subject=";
    AppendMailtoSubject(mailto, s.strSubject);
    std::string url;
    AppendValidUrl(url, mailto);
    return url;
}

std::string_view triggerName(PopupTrigger trigger) {
    return trigger == PopupTrigger::Entry  ? box_names::kEntry
           : trigger == PopupTrigger::Exit ? box_names::kExit
                                           : box_names::kBoth;
}

// A link's fragment as the script compares it: without the # people often type first.
std::string_view linkFragment(const ModernOptions& modern) {
    std::string_view fragment = modern.openLink;
    if (fragment.starts_with('#'))
        fragment.remove_prefix(1);
    return fragment;
}

// Letters, digits and -._~ only: a fragment the browser gives back as written, in any link's hash.
bool isSimpleFragment(std::string_view fragment) {
    return !fragment.empty() && std::all_of(fragment.begin(), fragment.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~';
    });
}

bool inRange(int value, int largest) {
    return value > 0 && value <= largest;
}

// A pause out of range is left out, as if not chosen (the check refuses it).
bool pauseChosen(const ModernOptions& m) {
    return m.pauseAfterClose >= 0 && m.pauseAfterClose <= kLongestPause;
}

int pauseAfterSubscribe(const ModernOptions& m) {
    return m.pauseAfterSubscribe >= 0 && m.pauseAfterSubscribe <= kLongestPause ? m.pauseAfterSubscribe
                                                                                : kDefaultPauseAfterSubscribe;
}

// The box's shapes: its layout, and the phone's where it differs; a form in the page has no other. A phone
// width out of range is left out, as if not chosen (the check refuses it).
constexpr int kLargestPhoneWidth = OptionNamed("phone-width").most;

bool phoneLayoutChosen(const ModernOptions& m) {
    return m.layout != BoxLayout::Inline && m.phoneLayout != BoxLayout::Inline && m.phoneLayout != m.layout &&
           inRange(m.phoneWidth, kLargestPhoneWidth);
}

bool usesLayout(const ModernOptions& m, BoxLayout layout) {
    return m.layout == layout || (phoneLayoutChosen(m) && m.phoneLayout == layout);
}

// Whether the script chooses among shapes at all: the modal box alone is the one it always had.
bool layoutCode(const ModernOptions& m) {
    return m.layout != BoxLayout::Modal || phoneLayoutChosen(m);
}

bool nonModalChosen(const ModernOptions& m) {
    return usesLayout(m, BoxLayout::Corner) || usesLayout(m, BoxLayout::BarTop) ||
           usesLayout(m, BoxLayout::BarBottom);
}

bool teaserChosen(const ModernOptions& m) {
    return m.teaser && m.layout != BoxLayout::Inline;
}

// A layout as the script and the style sheet's classes name it: the command line's word.
std::string_view layoutWord(BoxLayout layout) {
    for (const OptionChoice& choice : option_rows::kLayouts)
        if (choice.number == int(layout))
            return choice.word;
    throw std::logic_error("a layout without a word");
}

// The inline side the corner panel and the teaser take.
std::string_view cornerSide(const ModernOptions& m) {
    return m.corner == BoxCorner::Start ? "16px auto" : "auto 16px";
}

// The media query of the widths chosen (a refused one is left out, as if not chosen); empty for none.
std::string widthsQuery(const ModernOptions& m) {
    const bool least = inRange(m.minWidth, kLargestWidth);
    const bool most = inRange(m.maxWidth, kLargestWidth);
    if (least && most && m.minWidth > m.maxWidth)
        return {};
    std::string query;
    if (least)
        query = "(min-width: " + std::to_string(m.minWidth) + "px)";
    if (most)
        query += (least ? " and " : "") + ("(max-width: " + std::to_string(m.maxWidth) + "px)");
    return query;
}

// The link's option line, where a link opens the box; a form in the page takes it too.
Markup linkOption(const ModernOptions& m) {
    return isSimpleFragment(linkFragment(m))
               ? FillTemplate(templates::kOptionLinkJs, {{"fragment", linkFragment(m)}})
               : Markup();
}

Markup moreOptions(const ModernOptions& m) {
    Markup lines;
    if (inRange(m.scrollPercent, kLargestScrollPercent))
        lines += FillTemplate(templates::kOptionScrollJs, {{"percent", double(m.scrollPercent)}});
    if (inRange(m.visibleSeconds, kLargestVisibleSeconds))
        lines += FillTemplate(templates::kOptionSecondsJs, {{"seconds", double(m.visibleSeconds)}});
    if (inRange(m.pageViews, kMostPageViews))
        lines += FillTemplate(templates::kOptionPageViewsJs, {{"views", double(m.pageViews)}});
    lines += linkOption(m);
    if (const std::string query = widthsQuery(m); !query.empty())
        lines += FillTemplate(templates::kOptionWidthsJs, {{"query", query}});
    if (pauseChosen(m))
        lines += FillTemplate(templates::kOptionPauseAfterCloseJs, {{"days", double(m.pauseAfterClose)}});
    if (layoutCode(m))
        lines += FillTemplate(templates::kOptionLayoutJs, {{"layout", layoutWord(m.layout)}});
    if (phoneLayoutChosen(m))
        lines += FillTemplate(templates::kOptionPhoneLayoutJs, {{"phoneLayout", layoutWord(m.phoneLayout)},
                                                                {"phoneWidth", double(m.phoneWidth)}});
    return lines;
}

// The code of the triggers chosen besides entry and exit, each its own template.
Markup moreTriggers(const ModernOptions& m) {
    Markup code;
    if (inRange(m.scrollPercent, kLargestScrollPercent))
        code += FillTemplate(templates::kScrollJs, {{"scroll", box_names::kScroll}});
    if (inRange(m.visibleSeconds, kLargestVisibleSeconds))
        code += FillTemplate(templates::kTimeOnPageJs, {{"time", box_names::kTime}});
    if (inRange(m.pageViews, kMostPageViews))
        code += FillTemplate(templates::kPageViewsJs,
                             {{"viewsKey", box_names::kViewsKey},
                              {"storeViews", FillTemplate(m.waitForConsent ? templates::kPageViewsHoldJs
                                                                           : templates::kPageViewsStoreJs,
                                                          {{"viewsKey", box_names::kViewsKey}})},
                              {"pageViews", box_names::kPageViews}});
    return code;
}

// The script's options take the frequency as the command line words it.
std::string frequencyName(const PopupSettings& s) {
    return OptionText(OptionNamed("frequency"), s);
}

// A snippet does not end with a line end; the template files do, as files should.
std::string snippet(Markup filled) {
    std::string text = filled.release();
    if (text.ends_with(kCrLf))
        text.resize(text.size() - kCrLf.size());
    return text;
}

bool providerRoute(const PopupSettings& s) {
    return !s.modern.action.empty();
}

bool asksMore(const PopupSettings& s) {
    return providerRoute(s) && std::any_of(s.modern.formFields.begin(), s.modern.formFields.end(), IsAsked);
}

// The subscribe buttons' colours as written: the page's button and the box's own have the same.
struct ButtonColors {
    std::string_view color, textColor, hoverColor, hoverTextColor;
};

ButtonColors buttonColors(const PopupSettings& s) {
    return {colorText(s.intDColor, kDefaultColor), textColorOn(s.intDColor),
            colorText(s.intMColor, kDefaultHoverColor), textColorOn(s.intMColor)};
}

// The box's colours as written: a refused one is left to the default, and a pair whose text would not
// read gives way to the opening pair whole, as the page would otherwise show it unreadable.
std::pair<std::string_view, std::string_view> boxColors(const ModernOptions& modern) {
    const std::string_view background = colorText(modern.boxColor, kDefaultBoxColor);
    const std::string_view text = colorText(modern.boxTextColor, kDefaultBoxTextColor);
    if (ContrastRatio(*ParseCssColor(text), *ParseCssColor(background)) < kLeastTextContrast)
        return {kDefaultBoxColor, kDefaultBoxTextColor};
    return {background, text};
}

// The page's rules: its button and the scroll lock. The box's own style goes into its shadow root.
Markup pageStyleSheet(const PopupSettings& s) {
    const ButtonColors button = buttonColors(s);
    return FillTemplate(templates::kPageCss, {{"color", button.color},
                                              {"textColor", button.textColor},
                                              {"hoverColor", button.hoverColor},
                                              {"hoverTextColor", button.hoverTextColor}});
}

// Each shape's rules, for the shapes chosen only.
Markup layoutStyle(const PopupSettings& s) {
    const ModernOptions& m = s.modern;
    Markup rules;
    if (m.layout == BoxLayout::Inline)
        return FillTemplate(templates::kLayoutInlineCss, {{"inline", layoutWord(BoxLayout::Inline)}});
    if (usesLayout(m, BoxLayout::Corner))
        rules += FillTemplate(templates::kLayoutCornerCss, {{"side", cornerSide(m)}});
    for (const auto& [layout, insetBlock] :
         {std::pair<BoxLayout, std::string_view>{BoxLayout::BarTop, "0 auto"},
          std::pair<BoxLayout, std::string_view>{BoxLayout::BarBottom, "auto 0"}})
        if (usesLayout(m, layout))
            rules += FillTemplate(templates::kLayoutBarCss,
                                  {{"layout", layoutWord(layout)}, {"insetBlock", insetBlock}});
    if (nonModalChosen(m))
        rules += FillTemplate(templates::kNonModalCss, {});
    if (teaserChosen(m)) {
        const ButtonColors button = buttonColors(s);
        rules += FillTemplate(templates::kTeaserCss, {{"side", cornerSide(m)},
                                                      {"textColor", button.textColor},
                                                      {"color", button.color},
                                                      {"hoverTextColor", button.hoverTextColor},
                                                      {"hoverColor", button.hoverColor},
                                                      {"barTop", layoutWord(BoxLayout::BarTop)}});
    }
    return rules;
}

// The fields take the box's background, so that their text, in the box's text colour, reads as well.
// Every rule is scoped to the box, so that the one style sheet file serves the page and the shadow root.
Markup boxStyleSheet(const PopupSettings& s) {
    const ButtonColors button = buttonColors(s);
    const auto [background, text] = boxColors(s.modern);
    return FillTemplate(templates::kBoxCss, {{"boxColor", background},
                                             {"boxTextColor", text},
                                             {"color", button.color},
                                             {"textColor", button.textColor},
                                             {"hoverColor", button.hoverColor},
                                             {"hoverTextColor", button.hoverTextColor}}) +
           (asksMore(s) ? FillTemplate(templates::kFieldsCss, {}) : Markup()) +
           (s.modern.neverAgain ? FillTemplate(templates::kNeverAgainCss, {}) : Markup()) + layoutStyle(s);
}

// What the box says once its form is sent, unless the site owner wrote their own.
std::string_view nextStep(const PopupSettings& s) {
    return s.modern.thanks.empty() ? DefaultThanks(s.modern) : std::string_view(s.modern.thanks);
}

// The main window's trigger as an option, left out with its code from a box that only the other triggers
// open (--trigger none).
Markup triggerOption(PopupTrigger trigger) {
    if (trigger == PopupTrigger::None)
        return {};
    return FillTemplate(templates::kOptionTriggerJs, {{"trigger", triggerName(trigger)},
                                                      {"entry", box_names::kEntry},
                                                      {"exit", box_names::kExit},
                                                      {"both", box_names::kBoth}});
}

// Whether a showing is remembered, and for how many days: by the frequency, or by the pause after closing
// where one is chosen.
Markup limitedShowing(const ModernOptions& m) {
    return FillTemplate(pauseChosen(m) ? templates::kLimitedByPauseJs : templates::kLimitedByFrequencyJs, {});
}

Markup rememberShown(const ModernOptions& m) {
    return FillTemplate(pauseChosen(m) ? templates::kRememberByPauseJs : templates::kRememberByFrequencyJs,
                        {{"shownCookie", box_names::kShownCookie}});
}

Markup neverAgainCode(const ModernOptions& m) {
    if (!m.neverAgain)
        return {};
    return FillTemplate(templates::kNeverAgainJs, {{"subscribedCookie", box_names::kSubscribedCookie},
                                                   {"pauseAfterSubscribe", double(pauseAfterSubscribe(m))},
                                                   {"neverEvent", box_names::kNeverEvent}});
}

bool exitChosen(PopupTrigger trigger) {
    return trigger == PopupTrigger::Exit || trigger == PopupTrigger::EntryAndExit;
}

Markup exitIntent(PopupTrigger trigger) {
    if (!exitChosen(trigger))
        return {};
    return FillTemplate(templates::kExitIntentJs, {{"exit", box_names::kExit},
                                                   {"scrollUp", box_names::kScrollUp},
                                                   {"tabReturn", box_names::kTabReturn},
                                                   {"armedEvent", box_names::kArmedEvent}});
}

Markup shadowRootCode() {
    return FillTemplate(templates::kShadowRootJs, {{"eventPrefix", box_names::kEventPrefix}});
}

// How the box shows: modal alone as it always did, or in the shape chosen for the window's width.
Markup chooseLayout(const ModernOptions& m) {
    if (phoneLayoutChosen(m))
        return FillTemplate(templates::kChooseLayoutJs, {});
    return layoutCode(m) ? FillTemplate(templates::kOneLayoutJs, {}) : Markup();
}

Markup showCode(const ModernOptions& m) {
    if (!layoutCode(m))
        return FillTemplate(templates::kShowModalJs, {{"openEvent", box_names::kOpenEvent}});
    return FillTemplate(templates::kShowByLayoutJs,
                        {{"modal", layoutWord(BoxLayout::Modal)}, {"openEvent", box_names::kOpenEvent}});
}

Markup teaserCode(const ModernOptions& m) {
    using namespace box_names;
    if (!teaserChosen(m))
        return {};
    return FillTemplate(templates::kTeaserJs, {{"teaser", kTeaser},
                                               {"eventPrefix", kEventPrefix},
                                               {"openEvent", kOpenEvent},
                                               {"closeEvent", kCloseEvent},
                                               {"neverEvent", kNeverEvent}});
}

// The analytics tools the option names, as typed between its commas, blanks around them dropped.
std::vector<std::string_view> analyticsWords(std::string_view list) {
    std::vector<std::string_view> words;
    if (list.empty())
        return words;
    for (std::size_t start = 0;;) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string_view word = list.substr(start, comma - start);
        while (!word.empty() && (word.front() == ' ' || word.front() == '\t'))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == ' ' || word.back() == '\t'))
            word.remove_suffix(1);
        words.push_back(word);
        if (comma == list.size())
            return words;
        start = comma + 1;
    }
}

bool analyticsChosen(const ModernOptions& m) {
    return !m.analytics.empty();
}

struct AnalyticsTool {
    std::string_view word;
    std::string_view code;
};
inline constexpr AnalyticsTool kAnalyticsToolCode[] = {{"ga4", templates::kAnalyticsGa4Js},
                                                       {"gtm", templates::kAnalyticsGtmJs},
                                                       {"plausible", templates::kAnalyticsPlausibleJs},
                                                       {"matomo", templates::kAnalyticsMatomoJs},
                                                       {"fathom", templates::kAnalyticsFathomJs},
                                                       {"umami", templates::kAnalyticsUmamiJs}};

bool autoAnalytics(const ModernOptions& m) {
    const std::vector<std::string_view> words = analyticsWords(m.analytics);
    return std::find(words.begin(), words.end(), "auto") != words.end();
}

bool toolChosen(const ModernOptions& m, std::string_view tool) {
    const std::vector<std::string_view> words = analyticsWords(m.analytics);
    return autoAnalytics(m) || std::find(words.begin(), words.end(), tool) != words.end();
}

// The tools the box tells, in the table's order: the preview page names them for its simulator.
std::vector<std::string> toldTools(const ModernOptions& m) {
    std::vector<std::string> tools;
    for (const AnalyticsTool& tool : kAnalyticsToolCode)
        if (toolChosen(m, tool.word))
            tools.emplace_back(tool.word);
    return tools;
}

// Each tool's code only where it is chosen; auto takes them all, and tells a dataLayer only where no gtag
// feeds it already.
Markup analyticsTools(const ModernOptions& m) {
    const bool all = autoAnalytics(m);
    Markup tools;
    for (const AnalyticsTool& tool : kAnalyticsToolCode) {
        if (!toolChosen(m, tool.word))
            continue;
        if (tool.word == "gtm")
            tools += FillTemplate(
                tool.code,
                {{"unlessGtag", all ? Markup::Fixed("typeof window.gtag !== \"function\" &&") : Markup()}});
        else
            tools += FillTemplate(tool.code, {});
    }
    return tools;
}

Markup analyticsCode(const ModernOptions& m) {
    using namespace box_names;
    if (!analyticsChosen(m))
        return {};
    return FillTemplate(
        templates::kAnalyticsJs,
        {{"hold", m.waitForConsent ? FillTemplate(templates::kAnalyticsHoldJs, {}) : Markup()},
         {"tools", analyticsTools(m)},
         {"eventPrefix", kEventPrefix},
         {"openEvent", kOpenEvent},
         {"teaser", kTeaser},
         {"closeEvent", kCloseEvent},
         {"subscribeEvent", kSubscribeEvent},
         {"neverEvent", kNeverEvent}});
}

// The consent's name and the text its value holds, as the option gives them ("NAME" or "NAME=TEXT").
std::pair<std::string_view, std::string_view> consentCookieParts(std::string_view cookie) {
    const std::size_t equals = cookie.find('=');
    if (equals == std::string_view::npos)
        return {cookie, {}};
    return {cookie.substr(0, equals), cookie.substr(equals + 1)};
}

// Waiting for consent; the form in the page stores nothing, so holds only what it would tell.
Markup consentCode(const ModernOptions& m, bool stores) {
    if (!m.waitForConsent)
        return {};
    Markup lists = stores ? FillTemplate(templates::kConsentHeldListJs, {}) : Markup();
    Markup flush = stores ? FillTemplate(templates::kConsentStoreHeldJs, {}) : Markup();
    if (analyticsChosen(m)) {
        lists += FillTemplate(templates::kConsentWaitingListJs, {});
        flush += FillTemplate(templates::kAnalyticsFlushJs, {});
    }
    // The visit's page count, kept in session storage, waits for the yes too.
    if (stores && inRange(m.pageViews, kMostPageViews)) {
        lists += FillTemplate(templates::kConsentLaterListJs, {});
        flush += FillTemplate(templates::kConsentStoreLaterJs, {});
    }
    const auto [name, text] = consentCookieParts(m.consentCookie);
    Markup consented = name.empty()
                           ? FillTemplate(templates::kConsentByCallJs, {})
                           : FillTemplate(templates::kConsentCookieJs,
                                          {{"name", std::string(name)}, {"text", std::string(text)}});
    return FillTemplate(templates::kConsentJs,
                        {{"lists", lists}, {"consented", consented}, {"flush", flush}});
}

Markup consentApi(const ModernOptions& m) {
    return m.waitForConsent ? FillTemplate(templates::kConsentApiJs, {}) : Markup();
}

Markup openLinkCode(const ModernOptions& m) {
    return isSimpleFragment(linkFragment(m))
               ? FillTemplate(templates::kOpenLinkJs, {{"link", box_names::kLink}})
               : Markup();
}

// A form in the page has a script of its own: no trigger, memory or close.
Markup inlineScript(const PopupSettings& s) {
    using namespace box_names;
    return FillTemplate(templates::kInlineJs, {{"moreOptions", linkOption(s.modern)},
                                               {"thanks", nextStep(s)},
                                               {"shadowRoot", shadowRootCode()},
                                               {"subscribeEvent", kSubscribeEvent},
                                               {"openEvent", kOpenEvent},
                                               {"inline", layoutWord(BoxLayout::Inline)},
                                               {"button", kButton},
                                               {"openLink", openLinkCode(s.modern)},
                                               {"consent", consentCode(s.modern, false)},
                                               {"analytics", analyticsCode(s.modern)},
                                               {"consentApi", consentApi(s.modern)},
                                               {"api", kApi}});
}

Markup script(const PopupSettings& s) {
    using namespace box_names;
    if (s.modern.layout == BoxLayout::Inline)
        return inlineScript(s);
    return FillTemplate(
        templates::kBoxJs,
        {{"triggerOption", triggerOption(s.trigger)},
         {"frequency", frequencyName(s)},
         {"delay", s.intTime * 1000},
         {"exitOption",
          !exitChosen(s.trigger)
              ? Markup()
              : FillTemplate(templates::kOptionExitSensitivityJs,
                             {{"exitSensitivity",
                               double(std::clamp(s.modern.exitSensitivity, 0, kLargestExitSensitivity))}})},
         {"moreOptions", moreOptions(s.modern)},
         {"thanks", nextStep(s)},
         {"shadowRoot", shadowRootCode()},
         {"consent", consentCode(s.modern, true)},
         {"heldCookie", s.modern.waitForConsent ? FillTemplate(templates::kConsentHeldJs, {}) : Markup()},
         {"holdCookie", s.modern.waitForConsent ? FillTemplate(templates::kConsentHoldJs, {}) : Markup()},
         {"analytics", analyticsCode(s.modern)},
         {"consentApi", consentApi(s.modern)},
         {"chooseLayout", chooseLayout(s.modern)},
         {"show", showCode(s.modern)},
         {"limited", limitedShowing(s.modern)},
         {"subscribedCookie", kSubscribedCookie},
         {"shownCookie", kShownCookie},
         {"widths", widthsQuery(s.modern).empty() ? Markup() : FillTemplate(templates::kWidthsCheckJs, {})},
         {"rememberShown", rememberShown(s.modern)},
         {"closeEvent", kCloseEvent},
         {"pauseAfterSubscribe", double(pauseAfterSubscribe(s.modern))},
         {"subscribeEvent", kSubscribeEvent},
         {"button", kButton},
         {"escape", nonModalChosen(s.modern) ? FillTemplate(templates::kEscapeJs, {}) : Markup()},
         {"openLink", openLinkCode(s.modern)},
         {"neverAgain", neverAgainCode(s.modern)},
         {"teaser", teaserCode(s.modern)},
         {"entry", s.trigger == PopupTrigger::None
                       ? Markup()
                       : FillTemplate(templates::kEntryJs, {{"exit", kExit}, {"entry", kEntry}})},
         {"exitIntent", exitIntent(s.trigger)},
         {"moreTriggers", moreTriggers(s.modern)},
         {"api", kApi}});
}

// Every word a tool's, auto alone; a consent cookie named as a cookie can be (a token: letters, digits and
// !#$%&'*+-.^_`|~), and a text without what would end its value.
void checkAnalytics(const ModernOptions& modern, std::vector<Problem>& problems) {
    const OptionRow& row = OptionNamed("analytics");
    const std::vector<std::string_view> words = analyticsWords(modern.analytics);
    std::string known;
    for (const OptionChoice& choice : row.choices)
        known += (known.empty() ? "" : ", ") + std::string(choice.word);
    for (const std::string_view word : words)
        if (std::none_of(row.choices.begin(), row.choices.end(),
                         [word](const OptionChoice& choice) { return choice.word == word; })) {
            problems.push_back({Problem::Kind::AnalyticsUnknownTool, std::string(word), known});
            break;
        }
    if (words.size() > 1 && std::find(words.begin(), words.end(), "auto") != words.end())
        problems.push_back({Problem::Kind::AnalyticsAutoWithOthers, modern.analytics, {}});
    const auto [name, text] = consentCookieParts(modern.consentCookie);
    const auto tokenCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    };
    const bool goodName = !name.empty() && std::all_of(name.begin(), name.end(), tokenCharacter);
    const bool goodText = std::none_of(text.begin(), text.end(), [](char c) {
        return c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (!modern.consentCookie.empty() && (!goodName || !goodText))
        problems.push_back({Problem::Kind::ConsentCookieMalformed, modern.consentCookie, {}});
}

// What involves more than one number's range, and the link; each range alone is the option table's.
void checkTriggers(const ModernOptions& modern, std::vector<Problem>& problems) {
    if (inRange(modern.minWidth, kLargestWidth) && inRange(modern.maxWidth, kLargestWidth) &&
        modern.minWidth > modern.maxWidth)
        problems.push_back({Problem::Kind::WidthsCrossed,
                            std::to_string(modern.maxWidth),
                            {},
                            std::to_string(modern.minWidth)});
    if (!modern.openLink.empty() && !isSimpleFragment(linkFragment(modern)))
        problems.push_back({Problem::Kind::LinkFragmentNotSimple, modern.openLink, {}});
}

// Where the provider's answer goes, and how the form is encoded; a mail is plain text.
Markup formAttributes(const PopupSettings& s) {
    if (!providerRoute(s))
        return Markup::Fixed(" enctype=\"text/plain\"");
    Markup attributes = s.modern.submitTarget == SubmitTarget::NewTab ? Markup::Fixed(" target=\"_blank\"")
                        : s.modern.submitTarget == SubmitTarget::SameWindow
                            ? Markup::Fixed(" target=\"_top\"")
                            : Markup::Fixed(" target=\"tindlewick-frame\"");
    if (s.modern.enctype == "multipart/form-data")
        attributes += Markup::Fixed(" enctype=\"multipart/form-data\"");
    else if (s.modern.enctype == "text/plain")
        attributes += Markup::Fixed(" enctype=\"text/plain\"");
    return attributes;
}

Markup attributeIf(bool on, Markup attribute) {
    return on ? attribute : Markup();
}

// A refused tag is left out, as a refused colour is: the box then speaks as if none were given.
std::string_view boxLanguage(const ModernOptions& modern) {
    return IsWellFormedLanguageTag(modern.lang) ? std::string_view(modern.lang) : std::string_view();
}

std::string_view orDefault(const std::string& typed, std::string_view fallback) {
    return typed.empty() ? fallback : std::string_view(typed);
}

// The box's lang and dir. With a language the direction is always written, so that a left-to-right box
// stays so on a right-to-left page; with neither, the box takes the page's, and the bytes stay as before.
Markup languageAttributes(const ModernOptions& modern) {
    const std::string_view lang = boxLanguage(modern);
    if (lang.empty() && modern.direction == BoxDirection::Auto)
        return {};
    const std::string_view dir = BoxIsRightToLeft(lang, modern.direction) ? "rtl" : "ltr";
    if (lang.empty())
        return FillTemplate(" dir=\"{{dir|attr}}\"", {{"dir", dir}});
    return FillTemplate(" lang=\"{{lang|attr}}\" dir=\"{{dir|attr}}\"", {{"lang", lang}, {"dir", dir}});
}

// What follows the label of a field the visitor may leave empty (the box's fields are mostly required),
// set off by a space where the language puts spaces between words.
std::string optionalMark(const ModernOptions& modern, const FormField& field) {
    if (field.required)
        return {};
    const BoxWords& words = WordsFor(boxLanguage(modern));
    return (words.markSpaced ? " " : "") + std::string(orDefault(modern.optionalMark, words.optionalMark));
}

// Words that stand between markup: a snippet of their own, as the template file ends its line.
Markup plainWords(std::string_view text) {
    return Markup::Built(snippet(FillTemplate(templates::kWordsHtml, {{"text", text}})));
}

// A checkbox's wording, its links kept as links (the reader keeps http and https ones only).
Markup wording(const FormField& field) {
    if (field.wording.empty())
        return plainWords(field.label.empty() ? std::string_view(field.name) : field.label);
    Markup markup;
    for (const WordingPart& part : field.wording)
        markup += part.link.empty()
                      ? plainWords(part.text)
                      : Markup::Built(snippet(FillTemplate(templates::kFieldLinkHtml,
                                                           {{"link", part.link}, {"text", part.text}})));
    return markup;
}

// A text input's type as the box writes it: one that takes typed text, else "text", so that no kept
// value can turn the question into a button or a hidden field.
std::string_view textInputType(std::string_view type) {
    for (const std::string_view typed : {"email", "tel", "url", "number", "search", "password", "date",
                                         "time", "datetime-local", "month", "week"})
        if (type == typed)
            return typed;
    return "text";
}

// The question the box asks for a field of the provider's form, as the form asks it: its label, its
// choices, the answer the untouched form gives, and whether an answer is required.
Markup askedField(const ModernOptions& modern, const FormField& field, int number) {
    const std::string optional = optionalMark(modern, field);
    const std::string id = "tindlewick-field-" + std::to_string(number);
    const std::string_view label = field.label.empty() ? std::string_view(field.name) : field.label;
    const Markup required = attributeIf(field.required, Markup::Fixed(" required"));
    const auto chosen = [&field](const std::string& value) {
        return std::find(field.untouched.begin(), field.untouched.end(), value) != field.untouched.end();
    };
    Markup choices;
    switch (field.kind) {
    case FormFieldKind::Text:
        return FillTemplate(templates::kFieldTextHtml, {{"id", id},
                                                        {"label", label},
                                                        {"optional", optional},
                                                        {"type", textInputType(field.type)},
                                                        {"name", field.name},
                                                        {"attributes", required}});
    case FormFieldKind::TextArea:
        return FillTemplate(templates::kFieldTextareaHtml,
                            {{"id", id},
                             {"label", label},
                             {"optional", optional},
                             {"name", field.name},
                             {"attributes", required},
                             {"text", field.untouched.empty() ? std::string() : field.untouched.front()}});
    case FormFieldKind::Checkbox:
        return FillTemplate(
            templates::kFieldCheckboxHtml,
            {{"name", field.name},
             {"value", field.value},
             {"attributes", required + attributeIf(!field.untouched.empty(), Markup::Fixed(" checked"))},
             {"wording", wording(field)}});
    case FormFieldKind::Radio:
        for (const FieldChoice& choice : field.choices)
            choices += FillTemplate(
                templates::kFieldRadioHtml,
                {{"name", field.name},
                 {"value", choice.value},
                 {"attributes", required + attributeIf(chosen(choice.value), Markup::Fixed(" checked"))},
                 {"label", choice.label.empty() ? choice.value : choice.label}});
        return FillTemplate(templates::kFieldRadioGroupHtml,
                            {{"label", label}, {"optional", optional}, {"choices", choices}});
    case FormFieldKind::Select:
        for (const FieldChoice& choice : field.choices)
            choices +=
                FillTemplate(templates::kFieldOptionHtml,
                             {{"value", choice.value},
                              {"attributes", attributeIf(chosen(choice.value), Markup::Fixed(" selected"))},
                              {"label", choice.label}});
        return FillTemplate(
            templates::kFieldSelectHtml,
            {{"id", id},
             {"label", label},
             {"optional", optional},
             {"name", field.name},
             {"attributes", required + attributeIf(field.multiple, Markup::Fixed(" multiple"))},
             {"choices", choices}});
    case FormFieldKind::Unsendable:
        break;
    }
    return {};
}

// The box's fields before and after its e-mail input, in the order of the provider's form: the hidden
// fields, and each field people fill in where it stands among them, asked or sent as the untouched form
// sends it. A field at position p stands before the p-th of the hidden fields and e-mail input together.
std::pair<Markup, Markup> boxFields(const ModernOptions& modern) {
    const std::vector<HiddenField>& hidden = modern.hiddenFields;
    const std::size_t emailAt = std::min(modern.emailPosition, hidden.size());
    const std::size_t places = hidden.size() + 1;
    Markup before;
    Markup after;
    int asked = 0;
    for (std::size_t place = 0; place <= places; ++place) {
        Markup& to = place <= emailAt ? before : after;
        for (const FormField& field : modern.formFields) {
            if (std::min(field.position, places) != place)
                continue;
            if (IsAsked(field)) {
                to += askedField(modern, field, ++asked);
                continue;
            }
            for (const std::string& value : field.untouched)
                to += FillTemplate(templates::kHiddenFieldHtml, {{"name", field.name}, {"value", value}});
        }
        if (place < places && place != emailAt) {
            const HiddenField& field = hidden[place < emailAt ? place : place - 1];
            to += FillTemplate(templates::kHiddenFieldHtml, {{"name", field.name}, {"value", field.value}});
        }
    }
    return {std::move(before), std::move(after)};
}

// How the box's style sheet and script reach the page: inline, or as the site's own files, loaded where
// the inline code would stand.
struct Code {
    Markup pageStyle; // the head snippet
    Markup boxStyle;  // in the box's shadow root
    Markup script;    // after the box
};

Code inlineCode(const PopupSettings& s) {
    return {FillTemplate(templates::kStyleHtml, {{"styleSheet", pageStyleSheet(s)}}),
            FillTemplate(templates::kStyleHtml, {{"styleSheet", boxStyleSheet(s)}}),
            FillTemplate(templates::kScriptHtml, {{"script", script(s)}})};
}

// The page's and the box's rules go into one file, loaded in the head and in the shadow root: the box's
// rules are scoped to it and the page's match nothing inside it.
Code separateFiles(const PopupSettings& s, GeneratorState& state, const Sha384Function& sha384) {
    if (!sha384)
        throw std::invalid_argument("separate files are named and proven by a SHA-384 digest");
    const std::string folder =
        FolderPath(IsSitePath(s.modern.filesPath) ? s.modern.filesPath : kDefaultFilesPath);
    const auto file = [&](Markup content, std::string_view extension) {
        std::string bytes = content.release();
        const Sha384Digest digest = sha384(bytes);
        const std::string name = ContentNamedFile(digest, extension);
        state.siteFiles.push_back({name, folder + name, std::move(bytes)});
        return std::pair{folder + name, IntegrityOf(digest)};
    };
    Markup sheet = pageStyleSheet(s);
    sheet += boxStyleSheet(s);
    const auto [sheetPath, sheetIntegrity] = file(std::move(sheet), ".css");
    const auto [scriptPath, scriptIntegrity] = file(script(s), ".js");
    state.contentSecurityPolicy =
        BoxContentSecurityPolicy(providerRoute(s) ? formAction(s) : std::string(),
                                 providerRoute(s) && s.modern.submitTarget == SubmitTarget::HiddenFrame);
    const Markup link =
        FillTemplate(templates::kStyleLinkHtml, {{"href", sheetPath}, {"integrity", sheetIntegrity}});
    return {link, link,
            FillTemplate(templates::kScriptLinkHtml, {{"href", scriptPath}, {"integrity", scriptIntegrity}})};
}

// The e-mail field's name and the hidden fields go to a provider only: a mail is addressed to the site
// owner, who reads the address in it. The hidden fields stand before and after the e-mail input as in the
// provider's form, so the box sends them in the same order.
std::string box(const PopupSettings& s, Markup style, Markup scriptCode) {
    const bool provider = providerRoute(s);
    auto [fieldsBefore, fieldsAfter] = provider ? boxFields(s.modern) : std::pair<Markup, Markup>();
    const std::string action = formAction(s);
    const BoxWords& words = WordsFor(boxLanguage(s.modern));
    const bool inPage = s.modern.layout == BoxLayout::Inline;
    return snippet(FillTemplate(
        templates::kBoxHtml,
        {{"shadowRoot", inPage ? Markup::Fixed(" shadowrootmode=\"open\"") : Markup()},
         {"style", std::move(style)},
         {"element", inPage ? Markup::Fixed("section") : Markup::Fixed("dialog")},
         {"layoutClass", inPage ? Markup::Fixed(" tindlewick-inline") : Markup()},
         {"language", languageAttributes(s.modern)},
         {"closeButton", inPage
                             ? Markup()
                             : FillTemplate(templates::kCloseButtonHtml,
                                            {{"closeName", orDefault(s.modern.closeName, words.closeName)}})},
         {"autofocus", inPage ? Markup() : Markup::Fixed(" autofocus")},
         {"teaser", teaserChosen(s.modern)
                        ? FillTemplate(templates::kTeaserHtml,
                                       {{"language", languageAttributes(s.modern)},
                                        {"caption", orDefault(s.modern.teaserText, words.teaser)}})
                        : Markup()},
         {"heading", orDefault(s.modern.heading, s.strButtonText)},
         {"message", s.strMessage},
         {"emailLabel", orDefault(s.modern.emailLabel, words.emailLabel)},
         {"submitCaption", orDefault(s.modern.submitCaption, s.strButtonText)},
         {"neverAgain", s.modern.neverAgain ? FillTemplate(templates::kNeverAgainHtml,
                                                           {{"caption", orDefault(s.modern.neverAgainText,
                                                                                  words.neverAgain)}})
                                            : Markup()},
         {"method", provider && s.modern.method == "get" ? "get" : "post"},
         {"action", action},
         {"formAttributes", formAttributes(s)},
         {"fieldsBefore", std::move(fieldsBefore)},
         {"emailField", provider ? std::string_view(s.modern.emailField) : kMailEmailField},
         {"fieldsAfter", std::move(fieldsAfter)},
         {"answerFrame", provider && s.modern.submitTarget == SubmitTarget::HiddenFrame
                             ? FillTemplate(templates::kAnswerFrameHtml, {})
                             : Markup()},
         {"script", std::move(scriptCode)}}));
}

// Why the box sends nothing for a field of the provider's form, for the preview's simulator to word; empty
// when it sends something (its answer, or what the untouched form sends).
std::string_view unsentReason(const FormField& field) {
    if (field.kind == FormFieldKind::Unsendable)
        return box_names::kUnsendable;
    if (IsAsked(field) || !field.untouched.empty())
        return {};
    return field.kind == FormFieldKind::Checkbox ? box_names::kUnticked : box_names::kUnchosen;
}

std::string previewNotes(const PopupSettings& s) {
    Markup notes;
    if (providerRoute(s))
        for (const FormField& field : s.modern.formFields)
            if (const std::string_view why = unsentReason(field); !why.empty())
                notes += FillTemplate(templates::kPreviewNoteHtml, {{"name", field.name}, {"why", why}});
    return notes.text().empty() ? std::string()
                                : FillTemplate(templates::kPreviewNotesHtml, {{"notes", notes}}).release();
}

// A JSON string of a shared name. The names are plain (box_names.h checks them), but the writer would
// keep any text inside its script element: < > & as \u escapes, so no "</" ends it.
void appendJsonString(std::string& out, std::string_view text) {
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <typename Names> void appendJsonList(std::string& out, const Names& names, std::string_view prefix) {
    out += '[';
    for (const std::string_view name : names) {
        if (out.back() != '[')
            out += ',';
        appendJsonString(out, std::string(prefix) + std::string(name));
    }
    out += ']';
}

// What the preview's simulator reads the box's doings by, written from box_names.h, so it cannot spell
// a name other than the box does; and the analytics tools the box tells, as the option words them.
std::string namesJson(const GeneratorState& state) {
    using namespace box_names;
    std::string json = "{\"cookies\":{\"shown\":";
    appendJsonString(json, kShownCookie);
    json += ",\"subscribed\":";
    appendJsonString(json, kSubscribedCookie);
    json += "},\"session\":{\"views\":";
    appendJsonString(json, kViewsKey);
    json += "},\"triggers\":";
    appendJsonList(json, kReportedTriggers, {});
    json += ",\"events\":";
    appendJsonList(json, kEvents, kEventPrefix);
    json += ",\"unsent\":";
    appendJsonList(json, kUnsentReasons, {});
    // What the box was built to tell and hold back: the simulator stands in for these tools and offers
    // the visitor's consent.
    json += ",\"analytics\":";
    appendJsonList(json, state.analyticsTools, {});
    json += state.waitsForConsent ? ",\"waitsForConsent\":true}" : ",\"waitsForConsent\":false}";
    return json;
}

} // namespace

std::vector<Problem> CheckModernSettings(const PopupSettings& s) {
    std::vector<Problem> problems;
    if (!ParseCssColor(s.intDColor))
        problems.push_back({Problem::Kind::ColorNotCss, s.intDColor, {}});
    if (!ParseCssColor(s.intMColor))
        problems.push_back({Problem::Kind::HoverColorNotCss, s.intMColor, {}});
    const std::vector<Problem> options = CheckModernOptions(s.modern);
    problems.insert(problems.end(), options.begin(), options.end());
    return problems;
}

// Only what is true on that route: a mail is not sent until the visitor sends it; a hidden frame never
// says what the provider answered.
std::string_view DefaultThanks(const ModernOptions& modern) {
    const BoxWords& words = WordsFor(boxLanguage(modern));
    if (modern.action.empty())
        return words.mailNext;
    switch (modern.submitTarget) {
    case SubmitTarget::NewTab:
        return words.newTabNext;
    case SubmitTarget::SameWindow:
        return words.sameWindowNext;
    case SubmitTarget::HiddenFrame:
        return words.hiddenFrameNext;
    }
    return {};
}

std::vector<Problem> CheckModernOptions(const ModernOptions& modern) {
    std::vector<Problem> problems;
    if (const std::optional<Problem> action = actionProblem(modern.action))
        problems.push_back(*action);
    if (!modern.action.empty()) // a mail to the site owner uses neither
        checkFields(modern, problems);
    PopupSettings ranged;
    ranged.modern = modern;
    CheckOptionRanges(ranged, problems);
    checkTriggers(modern, problems);
    checkBoxColors(modern, problems);
    if (modern.teaser && modern.layout == BoxLayout::Inline)
        problems.push_back({Problem::Kind::TeaserWithInline, {}, {}});
    if (modern.phoneLayout == BoxLayout::Inline)
        problems.push_back({Problem::Kind::PhoneLayoutInline, {}, {}});
    if (modern.separateFiles && !IsSitePath(modern.filesPath))
        problems.push_back({Problem::Kind::FilesPathNotSitePath, modern.filesPath, {}});
    if (!modern.lang.empty() && !IsWellFormedLanguageTag(modern.lang))
        problems.push_back({Problem::Kind::LanguageTagMalformed, modern.lang, {}});
    checkAnalytics(modern, problems);
    return problems;
}

void BuildModernSnippets(const PopupSettings& s, GeneratorState& state, const Sha384Function& sha384) {
    state.style = PopupStyle::Modern;
    state.siteFiles.clear();
    state.contentSecurityPolicy.clear();
    Code code = s.modern.separateFiles ? separateFiles(s, state, sha384) : inlineCode(s);
    state.strScript = snippet(std::move(code.pageStyle));
    state.strButtonCode = snippet(FillTemplate(templates::kButtonHtml, {{"caption", s.strButtonText}}));
    state.strBodyTag = box(s, std::move(code.boxStyle), std::move(code.script));
    state.previewNotes = previewNotes(s);
    state.analyticsTools = toldTools(s.modern);
    state.waitsForConsent = s.modern.waitForConsent;
}

std::string BuildModernPage(const GeneratorState& state) {
    const Markup pageStyle =
        state.siteFiles.empty() ? FillTemplate(templates::kStyleHtml,
                                               {{"styleSheet", FillTemplate(templates::kPreviewPageCss, {})}})
                                : Markup();
    return FillTemplate(templates::kPageHtml, {{"names", Markup::Built(namesJson(state))},
                                               {"pageStyle", pageStyle},
                                               {"head", Markup::Built(state.strScript)},
                                               {"button", Markup::Built(state.strButtonCode)},
                                               {"body", Markup::Built(state.strBodyTag)},
                                               {"notes", Markup::Built(state.previewNotes)}})
        .release();
}

} // namespace tindlewick
