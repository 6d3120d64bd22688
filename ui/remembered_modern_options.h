// The Modern options as the user left them, kept between runs in the user's configuration folder
// (tindlewick.ini under QStandardPaths::AppConfigLocation). Nothing else of the windows is kept.
#pragma once

#include "generator/popup.h"

#include <QString>

namespace tindlewick::ui {

// The options as typed in their window: the form address is kept while subscriptions go to the
// address in the main window, so switching back to the provider finds it again.
struct TypedModernOptions {
    ModernOptions typed;
    bool toProvider = false;

    // What the generator gets: without the provider, no form address.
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
