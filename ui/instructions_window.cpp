/*
 * Instructions dialog: a fixed-size window showing one picture, loaded at the screen's density so
 * it stays sharp.
 */
#include "ui/instructions_window.h"

#include "ui/appearance.h"
#include "ui_instructions_window.h"

namespace tindlewick::ui {

InstructionsWindow::InstructionsWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::InstructionsWindow>()) {
    m_ui->setupUi(this);
    setUpTitledWindow(*this, Qt::Dialog);
    setFixedSize(583, 576);
    // The pixmap is chosen after setUpTitledWindow, at the density of the screen this dialog is
    // on.
    m_ui->Picture->setPixmap(sharpPicture(QStringLiteral(":/images/instructions.png"), *this));
}

InstructionsWindow::~InstructionsWindow() = default;

} // namespace tindlewick::ui
