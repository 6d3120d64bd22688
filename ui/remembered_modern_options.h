// The Modern options as the user left them, kept between runs in the user's configuration folder
// (tindlewick.ini under QStandardPaths::AppConfigLocation). Nothing else of the windows is kept.
#pragma once

#include "generator/popup.h"

#include <QString>

namespace tindlewick::ui {

// The options as typed in their window: the provider's fields (form address, e-mail field, hidden
// fields, the e-mail input's place among them, method, encoding, the form's fields to ask, where the
// answer shows) are kept while subscriptions go to the address in the main window, so switching back to
// the provider finds them again; greyed out, they are neither checked nor posted.
struct TypedModernOptions {
    ModernOptions typed;
    bool toProvider = false;

    // What the generator gets and the window checks: without the provider, the provider's fields as
    // ModernOptions opens with them (no form address, the e-mail field "email", no hidden fields, post,
    // the browser's encoding, a new tab); with the form in the page, no teaser.
    ModernOptions posted() const;
    friend bool operator==(const TypedModernOptions&, const TypedModernOptions&) = default;
};

// The kept options, or the defaults when none were kept yet.
TypedModernOptions rememberedModernOptions();
// Keeps the options for the next run; false when the file could not be written.
bool rememberModernOptions(const TypedModernOptions& options);
// Where they are kept, for telling the user.
QString rememberedModernOptionsPath();

} // namespace tindlewick::ui
