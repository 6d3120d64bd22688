/*
 * Spin box for a pause in days that shows 0 as "This session" and other values as "1 day" or "N
 * days". It reads back both those words and typed forms such as "3", "3 d" or "3 days",
 * case-insensitively. words() lists the texts that stand for a number. valueFromText and validate
 * try those words first, then the number pattern.
 */
#include "ui/days_spin_box.h"

#include <QRegularExpression>

namespace tindlewick::ui {
namespace {

// A whole number, and what may follow it as the box writes it or as people type it: "3", "3 d", "3 days".
const QRegularExpression& typedDays() {
    static const QRegularExpression days(QStringLiteral("^(\\d+)\\s*(d|da|day|days)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return days;
}

} // namespace

DaysSpinBox::DaysSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString DaysSpinBox::textFromValue(int value) const {
    if (value == 0)
        return tr("This session");
    return value == 1 ? tr("1 day") : tr("%1 days").arg(value);
}

QList<std::pair<QString, int>> DaysSpinBox::words() const {
    // The session word always comes first; when specialValueText is set, it is added and stands
    // for minimum().
    QList<std::pair<QString, int>> words{{textFromValue(0), 0}};
    if (!specialValueText().isEmpty())
        words.append({specialValueText(), minimum()});
    return words;
}

int DaysSpinBox::valueFromText(const QString& text) const {
    const QString typed = text.trimmed();
    for (const auto& [word, value] : words())
        if (typed.compare(word, Qt::CaseInsensitive) == 0)
            return value;
    const QRegularExpressionMatch days = typedDays().match(typed);
    // E.g. "3 Days" matches and gives 3; text that is neither a word nor a number keeps the
    // current value.
    return days.hasMatch() ? days.captured(1).toInt() : value();
}

QValidator::State DaysSpinBox::validate(QString& text, int&) const {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QValidator::Intermediate;
    for (const auto& [word, value] : words()) {
        if (typed.compare(word, Qt::CaseInsensitive) == 0)
            return QValidator::Acceptable;
        // A prefix of a word such as "Th" is Intermediate so typing can go on.
        if (word.startsWith(typed, Qt::CaseInsensitive))
            return QValidator::Intermediate;
    }
    const QRegularExpressionMatch days = typedDays().match(typed);
    if (!days.hasMatch())
        return QValidator::Invalid;
    bool number = false;
    const int value = days.captured(1).toInt(&number);
    // A number outside the range, or too long for an int so that toInt fails, is Intermediate
    // rather than Invalid.
    return number && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                              : QValidator::Intermediate;
}

} // namespace tindlewick::ui
