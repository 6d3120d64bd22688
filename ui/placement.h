// Where a window opens.
#pragma once

class QWidget;

namespace tindlewick::ui {

// Places a window of its fixed size in the middle of its screen.
void centreOnScreen(QWidget& window);

} // namespace tindlewick::ui
