// How settings become snippets: the main window (or the command line) fills a PopupSettings, and
// BuildSnippets turns it into the three snippets in a GeneratorState: the head script (BuildJavaScript),
// the body tag for the trigger and delay, and the fixed button block. Every setting is passed through
// the escaper of the context it lands in (escape.h), so ordinary text comes out as typed while quotes,
// line breaks and markup cannot break the page. Lines end with CR+LF and no snippet ends with a line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tindlewick {

inline constexpr std::string_view kCrLf = "\r\n";

enum class PopupTrigger { Entry, Exit, EntryAndExit };
enum class PopupFrequency { EveryTime, OncePerSession, Weekly };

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
};

struct GeneratorState {
    std::string strScript;     // the head script
    std::string strButtonCode; // the button block
    std::string strBodyTag;    // the body tag
    std::int16_t intDays = 0;  // set to 7 by a Weekly build and never back
};

// The values the main window opens with.
PopupSettings DefaultPopupSettings();
std::string DefaultDelayText();

// The fixed three-line block that draws the subscribe button.
std::string BuildButtonCode();

// Replaces state.strScript with the head script; a Weekly build sets state.intDays to 7.
void BuildJavaScript(const PopupSettings& settings, GeneratorState& state);

// All three snippets for the settings: the button block, the head script, then the body tag.
void BuildSnippets(const PopupSettings& settings, GeneratorState& state);

} // namespace tindlewick
