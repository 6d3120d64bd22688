#include "generator/popup.h"

#include "generator/escape.h"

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
    std::string inner, middle; // reused from one setting to the next
    const auto writeString = [&](std::string_view text) { AppendJsString(out, text, LineBreaks::Exact); };
    const auto throughOne = [&](std::string_view text, auto layer) {
        inner.clear();
        layer(inner, text);
        writeString(inner);
    };
    const auto throughTwo = [&](std::string_view text, auto first, auto second) {
        inner.clear();
        first(inner, text);
        middle.clear();
        second(middle, inner);
        writeString(middle);
    };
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
    throughTwo(s.intMColor, js, AppendHtmlAttribute);
    out += "'\\\" onMouseOut=\\\"this.style.backgroundColor = '";
    throughTwo(s.intDColor, js, AppendHtmlAttribute);
    out += "'\\\">\");\r\n";

    out += "document.write(\"</FORM>\");\r\nOptinForm.button.style.backgroundColor = '";
    AppendJsString(out, s.intDColor, LineBreaks::Exact);
    out += "'\r\n}\r\n\r\n";
}

std::string defaultMessage() {
    return "Subscribe Today and :\r\n"
           "\r\n"
           " * Get \"FREE\" Product Updates   \r\n"
           " * Weekly News Letter!    \r\n"
           "\r\n"
           "Click OK to 'subscribe' now!\r\n";
}

// Whole milliseconds below 10^15 are their own digits, already at most 15 of them.
bool isShortWhole(double magnitude) {
    return magnitude < 1e15 && magnitude == std::floor(magnitude);
}

// Digits of a magnitude rounded to 15 significant digits, without trailing zeros, and the power of ten
// of the first digit.
std::pair<std::string, int> significantDigits(double magnitude) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string_view formatted(buffer, static_cast<std::size_t>(end - buffer));
    const auto e = formatted.find('e');
    std::string digits;
    for (const char c : formatted.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const auto exponentText = formatted.substr(e + (formatted[e + 1] == '+' ? 2 : 1));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent};
}

// The delay in milliseconds as written into the timer call: a blank before values of 0 or more,
// 15 significant digits, a period as decimal separator, no exponent, no trailing zeros.
std::string millisecondText(double milliseconds) {
    if (milliseconds == 0)
        return " 0";
    if (!std::isfinite(milliseconds)) // refused by ParseDelay; written as JavaScript would print it
        return std::isnan(milliseconds) ? " NaN" : (milliseconds < 0 ? "-Infinity" : " Infinity");
    std::string out = milliseconds < 0 ? "-" : " ";
    const double magnitude = std::fabs(milliseconds);
    if (isShortWhole(magnitude)) {
        out += std::to_string(static_cast<long long>(magnitude));
        return out;
    }
    const auto [digits, exponent] = significantDigits(magnitude);
    const int digitCount = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= digitCount) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - digitCount), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

// "winTimer();" for a delay other than 0, else "JS_Confirm();".
std::string_view openingCall(double intTime) {
    return intTime != 0 ? "winTimer();" : "JS_Confirm();";
}

std::string buildBodyTag(PopupTrigger trigger, double intTime) {
    std::string tag;
    tag.reserve(80);
    tag += trigger == PopupTrigger::Exit ? "<body onunload=\"javascript:" : "<body onload=\"javascript:";
    tag += openingCall(intTime);
    tag += trigger == PopupTrigger::EntryAndExit ? "\" onunload=\"javascript:JS_Confirm();\">" : "\">";
    return tag;
}

} // namespace

std::string DefaultDelayText() {
    return "0";
}

PopupSettings DefaultPopupSettings() {
    PopupSettings s;
    s.strMessage = defaultMessage();
    s.strEmail = "yourname@example.com";
    s.strSubject = "Subscribe Me";
    s.strButtonText = "Subscribe Me Now!";
    s.intDColor = "#CCCCCC";
    s.intMColor = "#FF0000";
    return s;
}

void BuildJavaScript(const PopupSettings& settings, GeneratorState& state) {
    if (settings.frequency == PopupFrequency::Weekly)
        state.intDays = 7;

    std::string out;
    const std::size_t settingsSize = settings.strMessage.size() + settings.strEmail.size() +
                                     settings.strSubject.size() + settings.strButtonText.size() +
                                     2 * settings.intDColor.size() + settings.intMColor.size();
    out.reserve(kCookieBlock.size() + 1024 + 2 * settingsSize);
    out += "<Script language=\"JavaScript\">\r\nvar msgstr='";
    AppendJsString(out, settings.strMessage, LineBreaks::AsNewline);
    appendLine(out, "';");

    if (settings.frequency == PopupFrequency::OncePerSession) {
        appendLine(out, "var expdate = null;");
    } else {
        out += "var today = new Date();\r\nvar expdate = new Date(today.getTime() + ";
        out += std::to_string(state.intDays);
        appendLine(out, " * 24 * 60 * 60 * 1000);");
    }

    out += settings.frequency == PopupFrequency::EveryTime ? kPlainConfirmBlock : kCookieBlock;

    appendShowButtonBlock(out, settings);

    if (settings.intTime != 0) {
        out += "function winTimer() {\r\nself.setTimeout('JS_Confirm()', ";
        out += millisecondText(settings.intTime * 1000);
        out += ")\r\n}\r\n\r\n";
    }

    out += "var counted=0;\r\n</Script>    ";
    state.strScript = std::move(out);
}

std::string BuildButtonCode() {
    std::string out = "<script language='JavaScript'>";
    out += kCrLf;
    out += "ShowButton();";
    out += kCrLf;
    out += "</script>";
    return out;
}

void BuildSnippets(const PopupSettings& settings, GeneratorState& state) {
    state.strButtonCode = BuildButtonCode();
    BuildJavaScript(settings, state);
    state.strBodyTag = buildBodyTag(settings.trigger, settings.intTime);
}

} // namespace tindlewick
