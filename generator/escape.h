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
void AppendHtmlAttribute(std::string& to, std::string_view text);

// The address and the subject of a mailto: URL. Bytes that would end or change a URL part, or that a
// URL may not hold (controls, non-ASCII), are percent-encoded as UTF-8. Blanks inside a subject are
// kept as they are, since browsers encode them, but those at its end (the end of the URL) are encoded
// or they would be dropped; in an address every blank is encoded, and so is a leading "/", which would
// start a host ("//") or a path whose "." and ".." parts browsers resolve: the address stays opaque.
void AppendMailtoAddress(std::string& to, std::string_view text);
void AppendMailtoSubject(std::string& to, std::string_view text);

} // namespace tindlewick
