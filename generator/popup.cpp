/*
 * Builds the classic pop-up's three snippets and a few helpers for the modern options.
 * BuildSnippets sends the modern style to BuildModernSnippets; otherwise it clears the modern-only
 * state and fills the button block, the head script and the body tag. The head script is put
 * together in a fixed order: the message variable, the expiry date, one of two confirm blocks
 * picked by frequency, the form writer, then an optional timer. The body tag and the script test
 * the same delay, so winTimer is defined exactly when the tag calls it. GeneratorState::intDays is
 * shared between builds: a Weekly build sets it and later builds read it.
 */
#include "generator/popup.h"

#include "generator/escape.h"
#include "generator/milliseconds.h"
#include "generator/modern.h"
#include "generator/options.h"

#include <charconv>
#include <cmath>

namespace tindlewick {
namespace {

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += kCrLf;
}

// Cookie functions and the confirm logic that honours the cookie.
constexpr std::string_view kCookieBlock =
    "function JS_Set_Cookie_Val(name, value, expire)\r\n"
    "{\r\n"
    "    document.cookie = name + \"=\" + escape(value) + ((expire == null) ? \"\" : (\"; expires=\" + "
    "expire.toGMTString()))\r\n"
    "}\r\n"
    "\r\n"
    "function JS_Get_Cookie_Val(Name)\r\n"
    "{\r\n"
    "    var search = Name + \"=\";\r\n"
    "    if (document.cookie.length > 0)\r\n"
    "    {\r\n"
    "        offset = document.cookie.indexOf(search);\r\n"
    "        if (offset != -1) \r\n"
    "        {\r\n"
    "            offset += search.length;end = document.cookie.indexOf(\";\",offset);\r\n"
    "            if (end == -1)\r\n"
    "                end = document.cookie.length;\r\n"
    "            return unescape(document.cookie.substring(offset, end));\r\n"
    "        }\r\n"
    "    }\r\n"
    "}\r\n"
    "\r\n"
    "function JS_Is_Old_User()\r\n"
    "{\r\n"
    "    var Value=\"Zo_Cookie\";\r\n"
    "    JS_Set_Cookie_Val(\"Zo_Cookie\",Value,expdate);\r\n"
    "}\r\n"
    "\r\n"
    "function JS_Confirm()\r\n"
    "{\r\n"
    "    if (navigator.appVersion.indexOf(\"AOL\") == -1)\r\n"
    "    {\r\n"
    "        var GetIt=JS_Get_Cookie_Val(\"Zo_Cookie\");\r\n"
    "        if(GetIt==null)\r\n"
    "        {\r\n"
    "            if (confirm(msgstr))\r\n"
    "            {\r\n"
    "                JS_Is_Old_User();\r\n"
    "                document.OptinForm.button.click();\r\n"
    "            } \r\n"
    "            else\r\n"
    "            {\r\n"
    "                JS_Is_Old_User();\r\n"
    "            }\r\n"
    "        }\r\n"
    "    }\r\n"
    "}\r\n"
    "\r\n"
    "function JS_Kill()\r\n"
    "{\r\n"
    "    JS_Set_Cookie_Val(\"Zo_Responder\",null,null);\r\n"
    "}\r\n"
    "\r\n";

// Used for EveryTime: with no cookie test, the confirm box shows on every trigger and expdate is
// never read.
constexpr std::string_view kPlainConfirmBlock = "function JS_Confirm()\r\n"
                                                "{\r\n"
                                                "            if (confirm(msgstr))\r\n"
                                                "            {\r\n"
                                                "                document.OptinForm.button.click();\r\n"
                                                "            } \r\n"
                                                "}\r\n"
                                                "\r\n"
                                                "\r\n";

// The form and button writer. Each setting passes the escapers of its layers, innermost first: the
// mailto URL or the inline handler's string, the HTML attribute, then the document.write string.
void appendShowButtonBlock(std::string& out, const PopupSettings& s) {
    // Scratch buffers reused for each setting. Each setting's escaping is done in them before the
    // result is appended to `out`.
    std::string inner, middle; // reused from one setting to the next
    const auto writeString = [&](std::string_view text) { AppendJsString(out, text, LineBreaks::Exact); };
    // One escaping layer, then the document.write string layer: the button caption goes through
    // the HTML attribute escaper, then AppendJsString.
    const auto throughOne = [&](std::string_view text, auto layer) {
        inner.clear();
        layer(inner, text);
        writeString(inner);
    };
    // Two layers, then the document.write string. For example, strEmail goes through
    // AppendMailtoAddress, then AppendHtmlAttribute, then AppendJsString.
    const auto throughTwo = [&](std::string_view text, auto first, auto second) {
        inner.clear();
        first(inner, text);
        middle.clear();
        second(middle, inner);
        writeString(middle);
    };
    // The innermost layer for the colours, which sit inside the single-quoted string of an inline
    // handler.
    const auto js = [](std::string& to, std::string_view text) {
        AppendJsString(to, text, LineBreaks::Exact);
    };

    out +=
        "function ShowButton()\r\n{\r\ndocument.write(\"<FORM NAME='OptinForm' METHOD='post'ACTION='mailto:";
    throughTwo(s.strEmail, AppendMailtoAddress, AppendHtmlAttribute);
    out += "?subject=";
    throughTwo(s.strSubject, AppendMailtoSubject, AppendHtmlAttribute);
    out += "' ENCTYPE='text/plain'>\");\r\n";

    out += "document.write(\"<INPUT TYPE='submit' NAME='button' VALUE='";
    throughOne(s.strButtonText, AppendHtmlAttribute);
    out += "' onMouseOver=\\\"this.style.backgroundColor = '";
    // The hover colour passes three escapers in turn: the handler's JS string, the HTML attribute,
    // then the document.write string.
    throughTwo(s.intMColor, js, AppendHtmlAttribute);
    out += "'\\\" onMouseOut=\\\"this.style.backgroundColor = '";
    throughTwo(s.intDColor, js, AppendHtmlAttribute);
    out += "'\\\">\");\r\n";

    // This statement is plain script, not markup, so the default colour below needs only the JS
    // string escaper. This is one reason intDColor is counted twice in the size estimate.
    out += "document.write(\"</FORM>\");\r\nOptinForm.button.style.backgroundColor = '";
    AppendJsString(out, s.intDColor, LineBreaks::Exact);
    out += "'\r\n}\r\n\r\n";
}

std::string classicMessage() {
    return "Subscribe Today and :\r\n"
           "\r\n"
           " * Get \"FREE\" Product Updates   \r\n"
           " * Weekly News Letter!    \r\n"
           "\r\n"
           "Click OK to 'subscribe' now!\r\n";
}

// "winTimer();" for a delay other than 0, else "JS_Confirm();".
std::string_view openingCall(double intTime) {
    // For example, 2.5 gives "winTimer();", which waits before calling JS_Confirm, and 0 calls
    // JS_Confirm at once.
    return intTime != 0 ? "winTimer();" : "JS_Confirm();";
}

// Only the opening handler uses the delay; an exit handler calls JS_Confirm directly. For example,
// EntryAndExit with a delay of 3 gives <body onload="javascript:winTimer();"
// onunload="javascript:JS_Confirm();">, and Exit with a delay of 0 gives <body
// onunload="javascript:JS_Confirm();">.
std::string buildBodyTag(PopupTrigger trigger, double intTime) {
    std::string tag;
    tag.reserve(80);
    if (trigger == PopupTrigger::None) // the modern style's: no entry, no exit
        return "<body>";
    tag += trigger == PopupTrigger::Exit ? "<body onunload=\"javascript:" : "<body onload=\"javascript:";
    tag += openingCall(intTime);
    tag += trigger == PopupTrigger::EntryAndExit ? "\" onunload=\"javascript:JS_Confirm();\">" : "\">";
    return tag;
}

} // namespace

std::string DefaultDelayText() {
    return "0";
}

std::string DefaultMessage(PopupStyle style) {
    if (style == PopupStyle::Classic)
        return classicMessage();
    return "Subscribe today and:\r\n"
           "\r\n"
           " * Get \"FREE\" product updates\r\n"
           " * Read our weekly newsletter\r\n"
           "\r\n"
           "Enter your e-mail address to subscribe.";
}

// An Unsendable field is never asked, even when the form marks it required.
bool IsAsked(const FormField& field) {
    return (field.required || field.asked) && field.kind != FormFieldKind::Unsendable;
}

// An index past the end is ignored. For example, with hidden fields a,b,c,d and emailPosition 2,
// the combined order is a,b,email,c,d. Removing index 3 (d) gives place 4, so a form field at
// position 5 moves to 4, and emailPosition stays 2.
void RemoveHiddenField(ModernOptions& options, std::size_t index) {
    if (index >= options.hiddenFields.size())
        return;
    // Where the field stands among the hidden fields and the e-mail input together.
    const std::size_t place = index < options.emailPosition ? index : index + 1;
    // `place` has to be worked out before emailPosition changes, because it depends on the old
    // value.
    options.hiddenFields.erase(options.hiddenFields.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < options.emailPosition)
        --options.emailPosition;
    // A field at exactly `place` stood before the removed item, so it keeps its position.
    for (FormField& field : options.formFields)
        if (field.position > place)
            --field.position;
}

// The provider's options are the option table's rows that go only with a provider; the lists of its form
// (hidden fields, the fields people fill in) have no value in the table and are emptied here.
ModernOptions WithoutProvider(ModernOptions options) {
    // The options are wrapped in a PopupSettings because SetOptionText writes into one. Rows whose
    // field is monostate hold no value and are skipped.
    PopupSettings settings;
    settings.modern = std::move(options);
    for (const OptionRow& row : kOptions)
        if ((row.rules & kProviderOnly) && !std::holds_alternative<std::monostate>(row.field))
            SetOptionText(row, settings, OptionDefault(row));
    settings.modern.hiddenFields.clear();
    settings.modern.formFields.clear();
    return std::move(settings.modern);
}

PopupSettings DefaultPopupSettings() {
    PopupSettings s;
    s.strMessage = classicMessage();
    s.strEmail = "yourname@example.com";
    s.strSubject = "Subscribe Me";
    s.strButtonText = "Subscribe Me Now!";
    s.intDColor = kDefaultColor;
    s.intMColor = kDefaultHoverColor;
    return s;
}

// The other frequencies leave intDays as it stands, so their expiry uses the value from the last
// Weekly build, or 0, which makes expdate the current moment.
void BuildJavaScript(const PopupSettings& settings, GeneratorState& state) {
    if (settings.frequency == PopupFrequency::Weekly)
        state.intDays = 7;

    std::string out;
    // intDColor is counted twice because it is written twice. The reserve doubles the total to
    // leave room for escaping.
    const std::size_t settingsSize = settings.strMessage.size() + settings.strEmail.size() +
                                     settings.strSubject.size() + settings.strButtonText.size() +
                                     2 * settings.intDColor.size() + settings.intMColor.size();
    out.reserve(kCookieBlock.size() + 1024 + 2 * settingsSize);
    out += "<Script language=\"JavaScript\">\r\nvar msgstr='";
    // The message uses LineBreaks::AsNewline, while the button settings below use Exact.
    AppendJsString(out, settings.strMessage, LineBreaks::AsNewline);
    appendLine(out, "';");

    if (settings.frequency == PopupFrequency::OncePerSession) {
        // A null expdate makes JS_Set_Cookie_Val write no expires attribute, so the cookie lasts
        // only for the browser session.
        appendLine(out, "var expdate = null;");
    } else {
        // For Weekly the expression is 7 * 24 * 60 * 60 * 1000 = 604800000 ms after the visit.
        out += "var today = new Date();\r\nvar expdate = new Date(today.getTime() + ";
        out += std::to_string(state.intDays);
        appendLine(out, " * 24 * 60 * 60 * 1000);");
    }

    // Only the cookie block reads expdate and sets the cookie that suppresses later prompts.
    out += settings.frequency == PopupFrequency::EveryTime ? kPlainConfirmBlock : kCookieBlock;

    appendShowButtonBlock(out, settings);

    // The delay is in seconds and may be fractional: 1.5 is passed as MillisecondText(1500).
    if (settings.intTime != 0) {
        out += "function winTimer() {\r\nself.setTimeout('JS_Confirm()', ";
        out += MillisecondText(settings.intTime * 1000);
        out += ")\r\n}\r\n\r\n";
    }

    // The script ends with trailing spaces and no line end, like every other snippet.
    out += "var counted=0;\r\n</Script>    ";
    state.strScript = std::move(out);
}

// This calls ShowButton, which the head script defines, so the head snippet has to come earlier in
// the page than this block.
std::string BuildButtonCode() {
    std::string out = "<script language='JavaScript'>";
    out += kCrLf;
    out += "ShowButton();";
    out += kCrLf;
    out += "</script>";
    return out;
}

std::vector<Problem> CheckPopupSettings(const PopupSettings& settings) {
    return settings.style == PopupStyle::Modern ? CheckModernSettings(settings) : std::vector<Problem>{};
}

// The classic style has no site files or policy, so these are emptied to drop anything a previous
// modern build left behind.
void BuildSnippets(const PopupSettings& settings, GeneratorState& state, const Sha384Function& sha384) {
    if (settings.style == PopupStyle::Modern) {
        BuildModernSnippets(settings, state, sha384);
        return;
    }
    state.siteFiles.clear();
    state.contentSecurityPolicy.clear();
    state.style = PopupStyle::Classic;
    state.strButtonCode = BuildButtonCode();
    BuildJavaScript(settings, state);
    state.strBodyTag = buildBodyTag(settings.trigger, settings.intTime);
}

} // namespace tindlewick
