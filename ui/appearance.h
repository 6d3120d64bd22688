// What the windows look like beyond their forms and fonts: the style sheet, the program icon, the
// pictures, the hand cursor and the background grey.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <Qt>

class QWidget;

namespace tindlewick::ui {

// The one style sheet of the program, applied to a top-level window.
void applyStyleSheet(QWidget& window);

// The program icon at 16, 32 and 64 pixels; the larger sizes keep it sharp on high-density screens.
QIcon programIcon();

// A picture of the resources at the density of the screen `widget` is on: the @2x file, marked as
// such, when a logical pixel takes more than one device pixel (screen_density.h). path names the 1x file.
QPixmap sharpPicture(const QString& path, const QWidget& widget);

// The hand cursor over the main window's bare background, sharp at the widget's density.
QCursor handCursor(const QWidget& widget);

// The main window's width (main_window.ui draws it so), which the Modern options window shares.
inline constexpr int kMainWindowWidth = 577;
// The main window's menu bar, above its frames.
inline constexpr int kMenuBarHeight = 22;

// Background colour of the main and code windows.
inline constexpr const char* kFormGrey = "#E0E0E0";

// The frame of the program's windows with a title bar: `kind` (Qt::Window or Qt::Dialog), a close box but
// no minimise or maximise button, the program's icon.
void setUpTitledWindow(QWidget& window, Qt::WindowType kind);

// The grey of the program's windows behind the controls (and on the buttons, where `greyButtons`), and the
// style sheet.
void applyWindowLook(QWidget& window, bool greyButtons);

} // namespace tindlewick::ui
