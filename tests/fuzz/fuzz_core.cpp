// Settings from bytes, every snippet and the page built, and the properties that keep pages sound.
#include "generator/delay.h"
#include "generator/popup.h"
#include "generator/utf8.h"
#include "preview/preview_page.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

using namespace tindlewick;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Between the quotes of `var msgstr='...'` nothing may end the string or the script element.
void checkMessageLine(const std::string& script) {
    const auto start = script.find("var msgstr='") + 12;
    const auto end = script.find("';\r\n", start);
    check(end != std::string::npos);
    const std::string_view literal(script.data() + start, end - start);
    check(literal.find('\r') == std::string_view::npos && literal.find('\n') == std::string_view::npos);
    check(literal.find("</") == std::string_view::npos && literal.find("<!") == std::string_view::npos);
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\')
            ++i; // an escape and the character it escapes
        else
            check(literal[i] != '\'');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    PopupSettings s;
    s.trigger = static_cast<PopupTrigger>(in.ConsumeIntegralInRange(0, 2));
    s.frequency = static_cast<PopupFrequency>(in.ConsumeIntegralInRange(0, 2));
    const char* const separators[] = {".", ",", "\u066B"};
    const std::string_view separator = separators[in.ConsumeIntegralInRange(0, 2)];
    const std::string delayText = in.ConsumeRandomLengthString(40);
    s.strEmail = in.ConsumeRandomLengthString(200);
    s.strSubject = in.ConsumeRandomLengthString(200);
    s.strButtonText = in.ConsumeRandomLengthString(200);
    s.intDColor = in.ConsumeRandomLengthString(40);
    s.intMColor = in.ConsumeRandomLengthString(40);
    s.strMessage = in.ConsumeRemainingBytesAsString();

    const Result<double> delay = ParseDelay(delayText, separator);
    check(delay.ok() == delay.problems().empty());
    if (!delay.ok())
        return 0;
    s.intTime = delay.value();

    GeneratorState state;
    BuildSnippets(s, state);
    check(state.strScript.size() >= 13 &&
          state.strScript.compare(state.strScript.size() - 13, 13, "</Script>    ") == 0);
    // Escaping leaves no raw line break in any setting, so only the timer block matches this.
    check((state.strScript.find("\r\nfunction winTimer() {\r\n") != std::string::npos) == (s.intTime != 0));
    checkMessageLine(state.strScript);

    const bool validInput = IsValidUtf8(s.strMessage) && IsValidUtf8(s.strEmail) &&
                            IsValidUtf8(s.strSubject) && IsValidUtf8(s.strButtonText) &&
                            IsValidUtf8(s.intDColor) && IsValidUtf8(s.intMColor);
    if (validInput)
        check(IsValidUtf8(state.strScript));

    const std::string page = PreviewPageBytes(state);
    for (const char c : page)
        check(static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0);
    return 0;
}
