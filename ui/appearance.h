// Fonts and style sheet shared by the windows.
#pragma once

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace tindlewick::ui {

// Tahoma, Verdana and MS Sans Serif are rarely installed outside Windows; map them to the closest
// free families once per process.
void InstallFontSubstitutes();

QFont TahomaFont(); // Tahoma 8.25 pt: the main window's font
QFont VerdanaFont(double points, bool bold = false);
QFont SansSerifFont(bool bold = false); // MS Sans Serif 8.25 pt: dialog font

// The one style sheet of the program, applied to a top-level window.
void ApplyStyleSheet(QWidget& window);

// The program icon at 16, 32 and 64 pixels; the larger sizes keep it sharp on high-density screens.
QIcon ProgramIcon();

// A picture of the resources at the density of the screen `widget` is on: the @2x file, marked as
// such, when a logical pixel takes more than one device pixel. path names the 1x file.
QPixmap Picture(const QString& path, const QWidget& widget);

// The hand cursor over the main window's bare background, sharp at the widget's density.
QCursor HandCursor(const QWidget& widget);

// Places a window of its fixed size in the middle of its screen.
void CentreOnScreen(QWidget& window);

// Background colour of the main and code windows.
inline constexpr const char* kFormGrey = "#E0E0E0";

} // namespace tindlewick::ui
