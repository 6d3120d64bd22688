// Groups of option buttons as the windows use them: one tab stop per group, on its selected option.
#pragma once

class QButtonGroup;

namespace tindlewick::ui {

// Makes the group's selected option its only tab stop, now and whenever the selection changes; the
// arrow keys move inside the group.
void keepOneTabStop(QButtonGroup& group);

} // namespace tindlewick::ui
