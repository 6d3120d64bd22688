/*
 * Makes a button group's checked option its only keyboard tab stop. The other options take focus
 * only by click, and this is applied again after every toggle.
 */
#include "ui/option_groups.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace tindlewick::ui {

void keepOneTabStop(QButtonGroup& group) {
    const auto tabToChecked = [&group] {
        for (QAbstractButton* option : group.buttons())
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group, tabToChecked);
    // Applied once now, because no toggle signal reports the state the group already has.
    tabToChecked();
}

} // namespace tindlewick::ui
