// A number of days, as a pause is chosen: "This session" for 0, "1 day", "30 days". The smallest value
// may show a word of its own instead (specialValueText), such as a pause that follows the frequency.
#pragma once

#include <QSpinBox>

namespace tindlewick::ui {

class DaysSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    explicit DaysSpinBox(QWidget* parent = nullptr);

  protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;

  private:
    // The words that stand for a number (the session's and the smallest value's), with their number.
    QList<std::pair<QString, int>> words() const;
};

} // namespace tindlewick::ui
