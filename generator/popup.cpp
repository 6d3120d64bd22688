#include "generator/popup.h"

#include "generator/escape.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace tindlewick {
namespace {

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += kCrLf;
}

void appendLines(std::string& out, std::initializer_list<std::string_view> lines) {
    for (const auto line : lines)
        appendLine(out, line);
}

// Cookie functions and the confirm logic that honours the cookie.
void appendCookieBlock(std::string& out) {
    appendLines(out, {
        "function JS_Set_Cookie_Val(name, value, expire)",
        "{",
        "    document.cookie = name + \"=\" + escape(value) + ((expire == null) ? \"\" : (\"; expires=\" + "
        "expire.toGMTString()))",
        "}",
        "",
        "function JS_Get_Cookie_Val(Name)",
        "{",
        "    var search = Name + \"=\";",
        "    if (document.cookie.length > 0)",
        "    {",
        "        offset = document.cookie.indexOf(search);",
        "        if (offset != -1) ",
        "        {",
        "            offset += search.length;end = document.cookie.indexOf(\";\",offset);",
        "            if (end == -1)",
        "                end = document.cookie.length;",
        "            return unescape(document.cookie.substring(offset, end));",
        "        }",
        "    }",
        "}",
        "",
        "function JS_Is_Old_User()",
        "{",
        "    var Value=\"Zo_Cookie\";",
        "    JS_Set_Cookie_Val(\"Zo_Cookie\",Value,expdate);",
        "}",
        "",
        "function JS_Confirm()",
        "{",
        "    if (navigator.appVersion.indexOf(\"AOL\") == -1)",
        "    {",
        "        var GetIt=JS_Get_Cookie_Val(\"Zo_Cookie\");",
        "        if(GetIt==null)",
        "        {",
        "            if (confirm(msgstr))",
        "            {",
        "                JS_Is_Old_User();",
        "                document.OptinForm.button.click();",
        "            } ",
        "            else",
        "            {",
        "                JS_Is_Old_User();",
        "            }",
        "        }",
        "    }",
        "}",
        "",
        "function JS_Kill()",
        "{",
        "    JS_Set_Cookie_Val(\"Zo_Responder\",null,null);",
        "}",
        "",
    });
}

void appendPlainConfirmBlock(std::string& out) {
    appendLines(out, {
        "function JS_Confirm()",
        "{",
        "            if (confirm(msgstr))",
        "            {",
        "                document.OptinForm.button.click();",
        "            } ",
        "}",
        "",
        "",
    });
}

// The form and button writer. Each setting passes the escapers of its layers, innermost first: the
// mailto URL or the inline handler's string, the HTML attribute, then the document.write string.
void appendShowButtonBlock(std::string& out, const PopupSettings& s) {
    const auto inWriteString = [](std::string_view text) { return EscapeJsString(text, LineBreaks::Exact); };
    const auto inHandlerString = [&](std::string_view color) {
        return inWriteString(EscapeHtmlAttribute(EscapeJsString(color, LineBreaks::Exact)));
    };

    appendLines(out, {"function ShowButton()", "{"});
    out += "document.write(\"<FORM NAME='OptinForm' METHOD='post'ACTION='mailto:";
    out += inWriteString(EscapeHtmlAttribute(EscapeMailtoAddress(s.strEmail)));
    out += "?subject=";
    out += inWriteString(EscapeHtmlAttribute(EscapeMailtoSubject(s.strSubject)));
    appendLine(out, "' ENCTYPE='text/plain'>\");");

    out += "document.write(\"<INPUT TYPE='submit' NAME='button' VALUE='";
    out += inWriteString(EscapeHtmlAttribute(s.strButtonText));
    out += "' onMouseOver=\\\"this.style.backgroundColor = '";
    out += inHandlerString(s.intMColor);
    out += "'\\\" onMouseOut=\\\"this.style.backgroundColor = '";
    out += inHandlerString(s.intDColor);
    appendLine(out, "'\\\">\");");

    appendLine(out, "document.write(\"</FORM>\");");
    out += "OptinForm.button.style.backgroundColor = '";
    out += EscapeJsString(s.intDColor, LineBreaks::Exact);
    appendLine(out, "'");
    appendLines(out, {"}", ""});
}

} // namespace

std::string DefaultMessage() {
    return "Subscribe Today and :\r\n"
           "\r\n"
           " * Get \"FREE\" Product Updates   \r\n"
           " * Weekly News Letter!    \r\n"
           "\r\n"
           "Click OK to 'subscribe' now!\r\n";
}

std::string DefaultEmail() { return "yourname@example.com"; }

std::string DefaultDelayText() { return "0"; }

PopupSettings DefaultPopupSettings() {
    PopupSettings s;
    s.strMessage = DefaultMessage();
    s.strEmail = DefaultEmail();
    s.strSubject = "Subscribe Me";
    s.strButtonText = "Subscribe Me Now!";
    s.intDColor = "#CCCCCC";
    s.intMColor = "#FF0000";
    return s;
}

std::string MillisecondText(double milliseconds) {
    if (milliseconds == 0)
        return " 0";
    if (!std::isfinite(milliseconds)) // refused by ParseDelay; written as JavaScript would print it
        return std::isnan(milliseconds) ? " NaN" : (milliseconds < 0 ? "-Infinity" : " Infinity");
    std::string out = milliseconds < 0 ? "-" : " ";

    // Round to 15 significant digits, then lay the digits out without an exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(milliseconds));
    const std::string_view formatted(buffer);
    const auto e = formatted.find('e');
    std::string digits;
    for (const char c : formatted.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = std::stoi(std::string(formatted.substr(e + 1)));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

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

void BuildJavaScript(const PopupSettings& settings, GeneratorState& state) {
    if (settings.frequency == PopupFrequency::Weekly)
        state.intDays = 7;

    std::string out;
    out.reserve(2048 + settings.strMessage.size() * 2);
    appendLine(out, "<Script language=\"JavaScript\">");
    out += "var msgstr='";
    out += EscapeMessage(settings.strMessage);
    appendLine(out, "';");

    if (settings.frequency == PopupFrequency::OncePerSession) {
        appendLine(out, "var expdate = null;");
    } else {
        appendLine(out, "var today = new Date();");
        out += "var expdate = new Date(today.getTime() + ";
        out += std::to_string(state.intDays);
        appendLine(out, " * 24 * 60 * 60 * 1000);");
    }

    if (settings.frequency == PopupFrequency::EveryTime)
        appendPlainConfirmBlock(out);
    else
        appendCookieBlock(out);

    appendShowButtonBlock(out, settings);

    if (settings.intTime != 0) {
        appendLine(out, "function winTimer() {");
        out += "self.setTimeout('JS_Confirm()', ";
        out += MillisecondText(settings.intTime * 1000);
        appendLine(out, ")");
        appendLines(out, {"}", ""});
    }

    appendLine(out, "var counted=0;");
    out += "</Script>    ";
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

std::string OpeningCall(double intTime) { return intTime != 0 ? "winTimer();" : "JS_Confirm();"; }

std::string BuildBodyTag(PopupTrigger trigger, double intTime) {
    const std::string call = OpeningCall(intTime);
    switch (trigger) {
    case PopupTrigger::Entry:
        return "<body onload=\"javascript:" + call + "\">";
    case PopupTrigger::Exit:
        return "<body onunload=\"javascript:" + call + "\">";
    case PopupTrigger::EntryAndExit:
        break;
    }
    return "<body onload=\"javascript:" + call + "\" onunload=\"javascript:JS_Confirm();\">";
}

} // namespace tindlewick
