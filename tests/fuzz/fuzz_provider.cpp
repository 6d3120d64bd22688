// Any bytes read as a provider's sign-up form: never a crash, and whatever the reader accepts, the
// modern style accepts too, so a form that was read never fails the settings' check, and a box that asks
// every field it found is built.
#include "generator/popup.h"
#include "provider/provider_form.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tindlewick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const Result<ProviderForm> form = ReadProviderForm(html);
    if (form.ok() == !form.problems().empty())
        std::abort();
    if (!form.ok())
        return 0;
    PopupSettings s = DefaultPopupSettings();
    s.style = PopupStyle::Modern;
    s.intDColor = "#CCCCCC";
    s.intMColor = "#FF0000";
    TakeProviderForm(form.value(), s.modern);
    if (!CheckPopupSettings(s).empty())
        std::abort();
    for (FormField& field : s.modern.formFields)
        field.asked = true;
    GeneratorState state;
    BuildSnippets(s, state);
    return 0;
}
