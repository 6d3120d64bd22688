#include "ui/instructions_window.h"

#include "ui/appearance.h"
#include "ui_instructions_window.h"

namespace tindlewick::ui {

InstructionsWindow::InstructionsWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::InstructionsWindow>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(583, 576);
    setWindowIcon(programIcon());
    m_ui->Picture->setPixmap(sharpPicture(QStringLiteral(":/images/instructions.png"), *this));
}

InstructionsWindow::~InstructionsWindow() = default;

} // namespace tindlewick::ui
