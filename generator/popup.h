// How settings become snippets: the main window (or the command line) fills a PopupSettings;
// BuildJavaScript turns it into the head script in GeneratorState::strScript, BuildBodyTag gives the
// body tag for the trigger and delay, and BuildButtonCode the fixed button block. Every setting is
// passed through the escaper of the context it lands in (escape.h), so ordinary text comes out as
// typed while quotes, line breaks and markup cannot break the page. Lines end with CR+LF and no
// snippet ends with a line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tindlewick {

inline constexpr std::string_view kCrLf = "\r\n";

enum class PopupTrigger { Entry, Exit, EntryAndExit };
enum class PopupFrequency { EveryTime, OncePerSession, Weekly };

struct PopupSettings {
    std::string strMessage;
    std::string strEmail;
    std::string strSubject;
    std::string strButtonText;
    std::string intDColor;
    std::string intMColor;
    PopupTrigger trigger = PopupTrigger::Entry;
    PopupFrequency frequency = PopupFrequency::EveryTime;
    double intTime = 0; // seconds; 0 means no delay
};

struct GeneratorState {
    std::string strScript;
    std::string strButtonCode;
    std::string strBodyTag;
    std::int16_t intDays = 0; // set to 7 by a Weekly build and never back
};

// The values the main window opens with.
std::string DefaultMessage();
std::string DefaultEmail();
std::string DefaultDelayText();
PopupSettings DefaultPopupSettings();

// Replaces state.strScript with the head script; a Weekly build sets state.intDays to 7.
void BuildJavaScript(const PopupSettings& settings, GeneratorState& state);

// The fixed three-line block that draws the subscribe button.
std::string BuildButtonCode();

// "winTimer();" for a delay other than 0, else "JS_Confirm();".
std::string OpeningCall(double intTime);

std::string BuildBodyTag(PopupTrigger trigger, double intTime);

// The delay in milliseconds as written into the timer call: a blank before values of 0 or more,
// 15 significant digits, a period as decimal separator, no exponent, no trailing zeros.
std::string MillisecondText(double milliseconds);

} // namespace tindlewick
