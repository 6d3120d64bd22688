// The names the modern box's script and this program share: the cookies and the session storage key the
// box remembers in, the triggers it opens by, the events it tells the page of, and why the box sends
// nothing for a field. They are spelt here only: modern.cpp fills them into the templates' slots
// ({{shownCookie|js}}...), and the preview page carries them for its simulator (BuildModernPage), so the
// script, the program and the simulator cannot read one name two ways. Renaming one changes what visitors'
// browsers have stored, and what pages listening for the box's events hear.
#pragma once

#include <initializer_list>
#include <string_view>

namespace tindlewick::box_names {

// Cookies (a showing remembered; a sign-up or "Don't show this again") and the session storage key that
// counts the visit's page views.
inline constexpr std::string_view kShownCookie = "tindlewick_shown";
inline constexpr std::string_view kSubscribedCookie = "tindlewick_subscribed";
inline constexpr std::string_view kViewsKey = "tindlewick_views";

// The main window's triggers as the script's options name them.
inline constexpr std::string_view kEntry = "entry";
inline constexpr std::string_view kExit = "exit";
inline constexpr std::string_view kBoth = "both";

// What opened the box, as its open event says (besides entry and exit).
inline constexpr std::string_view kScrollUp = "scroll-up";   // exit intent on a touch screen
inline constexpr std::string_view kTabReturn = "tab-return"; // the same
inline constexpr std::string_view kScroll = "scroll";
inline constexpr std::string_view kTime = "time";
inline constexpr std::string_view kPageViews = "page-views";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kApi = "api";       // window.tindlewick.open()
inline constexpr std::string_view kTeaser = "teaser"; // the tab that brings the closed box back

inline constexpr std::string_view kReportedTriggers[] = {
    kEntry, kExit, kScrollUp, kTabReturn, kScroll, kTime, kPageViews, kLink, kButton, kApi, kTeaser};

// The box's events go out from its host as kEventPrefix and the event's own name: tindlewick-open...
inline constexpr std::string_view kEventPrefix = "tindlewick-";
inline constexpr std::string_view kOpenEvent = "open";
inline constexpr std::string_view kCloseEvent = "close";
inline constexpr std::string_view kSubscribeEvent = "subscribe";
inline constexpr std::string_view kNeverEvent = "never"; // "Don't show this again"
inline constexpr std::string_view kArmedEvent = "armed"; // exit intent starts watching

inline constexpr std::string_view kEvents[] = {kOpenEvent, kCloseEvent, kSubscribeEvent, kNeverEvent,
                                               kArmedEvent};

// Why the box sends nothing for a field of the provider's form, for the preview's simulator to word.
inline constexpr std::string_view kUnticked = "unticked";     // a checkbox left unticked
inline constexpr std::string_view kUnchosen = "unchosen";     // radio buttons or a list with nothing chosen
inline constexpr std::string_view kUnsendable = "unsendable"; // a file input, a button...

inline constexpr std::string_view kUnsentReasons[] = {kUnticked, kUnchosen, kUnsendable};

// Lower-case letters, digits, - and _ only: a name reads the same in a script's string, a template
// literal, JSON, a cookie and an event's type, and needs no escape in any of them.
constexpr bool IsPlainName(std::string_view name) {
    if (name.empty())
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

static_assert(
    [] {
        for (const std::string_view name : {kShownCookie,    kSubscribedCookie,
                                            kViewsKey,       kEntry,
                                            kExit,           kBoth,
                                            kScrollUp,       kTabReturn,
                                            kScroll,         kTime,
                                            kPageViews,      kLink,
                                            kButton,         kApi,
                                            kTeaser,         kEventPrefix,
                                            kOpenEvent,      kCloseEvent,
                                            kSubscribeEvent, kNeverEvent,
                                            kArmedEvent,     kUnticked,
                                            kUnchosen,       kUnsendable})
            if (!IsPlainName(name))
                return false;
        return true;
    }(),
    "a shared name holds a character other than a-z, 0-9, - and _");

} // namespace tindlewick::box_names
