// A pair of up and down arrows attached to a text box: each step writes the next whole number into
// the box's text. The box stays free text; the arrows only step the number in it.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tindlewick::ui {

class SpinnerArrows : public QWidget {
    Q_OBJECT
  public:
    explicit SpinnerArrows(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy);
    void setRange(int minimum, int maximum);
    int value() const { return m_value; }

    // Steps from the number in the box when it holds a whole number, else from the last value
    // written; stops at the ends of the range.
    void stepBy(int steps);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* m_up;
    QToolButton* m_down;
    QLineEdit* m_buddy = nullptr;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};

} // namespace tindlewick::ui
