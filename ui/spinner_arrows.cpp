/*
 * Both auto-repeating arrow buttons and the Up and Down keys go through stepBy, which reads the
 * buddy's text, clamps it into the range, adds the step and writes the result back.
 */
#include "ui/spinner_arrows.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace tindlewick::ui {

SpinnerArrows::SpinnerArrows(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The arrows draw no text, so screen readers need their names.
    m_up->setAccessibleName(tr("Increase"));
    m_down->setAccessibleName(tr("Decrease"));
    for (QToolButton* b : {m_up, m_down}) {
        // The buttons never take the focus, so clicking them leaves it where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    // The control itself is the tab stop; the arrow keys step while it has the focus.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void SpinnerArrows::setBuddy(QLineEdit* buddy) {
    m_buddy = buddy;
}

void SpinnerArrows::setRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    // The kept value is pulled into a new range at once; the box's text stays as it is until the
    // next step.
    m_value = std::clamp(m_value, m_minimum, m_maximum);
}

void SpinnerArrows::stepBy(int steps) {
    int from = m_value;
    if (m_buddy) {
        bool ok = false;
        const int typed = m_buddy->text().trimmed().toInt(&ok);
        if (ok)
            from = std::clamp(typed, m_minimum, m_maximum);
    }
    m_value = std::clamp(from + steps, m_minimum, m_maximum);
    if (m_buddy)
        m_buddy->setText(QString::number(m_value));
}

void SpinnerArrows::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        break;
    case Qt::Key_Down:
        stepBy(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SpinnerArrows::resizeEvent(QResizeEvent*) {
    // The odd pixel of an odd height goes to the lower arrow: height 21 gives 10 and 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace tindlewick::ui
