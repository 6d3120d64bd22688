// The windows' fonts. The layouts were drawn for Tahoma, Verdana and MS Sans Serif.
#pragma once

#include <QFont>

namespace tindlewick::ui {

// Tahoma, Verdana and MS Sans Serif are rarely installed outside Windows; map them to the closest
// free families once per process.
void installFontSubstitutes();

QFont tahomaFont(); // Tahoma 8.25 pt: the main window's font
QFont verdanaFont(double points, bool bold = false);
QFont sansSerifFont(bool bold = false); // MS Sans Serif 8.25 pt: dialog font

// `font` with its first family alone, for texts of the program's own that this family covers: the
// stand-ins after it are fallbacks for characters it lacks, and naming them makes Qt sort every font
// on the system into a fallback list as soon as the font is first used.
QFont withoutFallbackFamilies(QFont font);

} // namespace tindlewick::ui
