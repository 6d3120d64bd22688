// Context escapers: each one makes a text safe for one place in the generated code, and leaves a text
// that holds nothing special for that place unchanged. A setting that lands inside several layers goes
// through the escaper of each layer, innermost first.
#pragma once

#include <string>
#include <string_view>

namespace tindlewick {

enum class LineBreaks {
    AsNewline, // CR+LF, a lone CR and a lone LF each become \n: one line break in the confirm box
    Exact      // CR becomes \r and LF becomes \n: the text keeps its characters
};

// A JavaScript string literal in single or double quotes inside a script element: backslash, both
// quotes, line breaks, U+2028/U+2029 and other control characters are escaped, and "</" and "<!" are
// broken up so the text can never end the script element or open a comment in it.
void AppendJsString(std::string& to, std::string_view text, LineBreaks lineBreaks);

// Text between HTML tags: &, < and > become character references. AsNewline writes every line break as
// CR+LF (the parser reads each as one LF); Exact keeps CR and LF as references, which the parser would
// otherwise turn into LF.
void AppendHtmlText(std::string& to, std::string_view text, LineBreaks lineBreaks);

// A quoted HTML attribute value (either quote): &, both quotes, CR and LF become character references.
// The classic button block's attributes sit inside script strings and keep < and > as typed.
void AppendHtmlAttribute(std::string& to, std::string_view text);

// The same in markup a site owner pastes, with < and > as references too: no tag-like text stands in
// it, even inside quotes.
void AppendMarkupAttribute(std::string& to, std::string_view text);

// What a URL attribute gets in place of an address that is not one of those below: it names nothing and
// runs nothing (a javascript: or data: address would), and reads as ours wherever it turns up.
inline constexpr std::string_view kUnsafeUrlPlaceholder = "about:invalid#tindlewick";

// An address a link, a form or a file may point to: http:, https: or mailto: (in any case) from its very
// first byte, a path from the site's top ("/assets/box.js"; not "//" or "/\", which name another host),
// or nothing (the page itself). Nothing may stand before the scheme, as browsers skip leading blanks
// and controls ("  javascript:"), and a path holds no tab or line break, which browsers drop ("/\t/host").
bool IsSafeUrl(std::string_view url);

// A URL in a quoted attribute value: the address if IsSafeUrl, else kUnsafeUrlPlaceholder, written as
// AppendMarkupAttribute writes text.
void AppendUrlAttribute(std::string& to, std::string_view url);

// A URL in a form's action: every ASCII byte a URL may not hold is percent-encoded, while what the
// mailto: escapers deliberately leave (blanks inside a subject, | ^ [ ] ...) is kept. Non-ASCII bytes
// stay: browsers encode them as UTF-8 themselves.
void AppendValidUrl(std::string& to, std::string_view url);

// A value in a CSS declaration inside a style element: bytes other than letters, digits, CSS white space
// (blank, tab, line breaks, form feed) and # % ( ) , . / + - are written as CSS escapes ("\3B "), so the
// text can never end the declaration, the rule or the element; a colour ParseCssColor accepts passes
// unchanged.
void AppendCssValue(std::string& to, std::string_view text);

// A number in a script: up to 15 significant digits, a period as decimal separator, no exponent.
void AppendJsNumber(std::string& to, double number);

// The address and the subject of a mailto: URL. Bytes that would end or change a URL part, or that a
// URL may not hold (controls, non-ASCII), are percent-encoded as UTF-8. Blanks inside a subject are
// kept as they are, since browsers encode them, but those at its end (the end of the URL) are encoded
// or they would be dropped; in an address every blank is encoded, and so is a leading "/", which would
// start a host ("//") or a path whose "." and ".." parts browsers resolve: the address stays opaque.
void AppendMailtoAddress(std::string& to, std::string_view text);
void AppendMailtoSubject(std::string& to, std::string_view text);

} // namespace tindlewick
