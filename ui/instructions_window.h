// The instructions window: one picture that explains the steps.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InstructionsWindow;
}

namespace tindlewick::ui {

class InstructionsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit InstructionsWindow(QWidget* parent = nullptr);
    ~InstructionsWindow() override;

  private:
    std::unique_ptr<Ui::InstructionsWindow> m_ui;
};

} // namespace tindlewick::ui
