// The web build reads and writes numbers with fast_float and printf, where its library lacks floating-point
// <charconv>: held here to the standard library's answers, which the native builds use.
#include "generator/number_text.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <random>

using namespace tindlewick;

// Each slot holds the functions in the portable namespace to the unqualified ones. Writing
// compares three formats over many values, and reading compares the error code, the stop position
// and the value for one row of text at a time.
class TestNumberText : public QObject {
    Q_OBJECT
  private slots:
    void writesAsTheStandardLibrary();
    void readsAsTheStandardLibrary_data();
    void readsAsTheStandardLibrary();
};

// Values the core writes (delays, milliseconds, the largest delay) and the edges of a double, then many
// drawn at random over every exponent.
void TestNumberText::writesAsTheStandardLibrary() {
    std::vector<double> values = {0,     -0.0,          2.5,         0.1,        1e-7,
                                  1e21,  123456789.123, 2147483.647, 5e-324,     1.7976931348623157e308,
                                  -3000, 1.0 / 3,       1e15,        999999.9995};
    // A fixed seed draws the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(2026);
    for (int i = 0; i < 20000; ++i) {
        // A random 64-bit pattern copied into a double reaches every exponent. NaN and the
        // infinities are left out.
        std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (const double value : values) {
        // Seventeen significant digits tell any two doubles apart, so a failure names its exact
        // value.
        const QByteArray named = QByteArray::number(value, 'g', 17);
        QVERIFY2(portable::ShortestFixedText(value) == ShortestFixedText(value),
                 (named + ": " + QByteArray::fromStdString(portable::ShortestFixedText(value)) + " against " +
                  QByteArray::fromStdString(ShortestFixedText(value)))
                     .constData());
        QVERIFY2(portable::ScientificText(value, 14) == ScientificText(value, 14), named.constData());
        // Fixed notation is compared only for magnitudes below 1e30. Larger values are still
        // compared in the other two forms.
        if (std::fabs(value) < 1e30)
            QVERIFY2(portable::FixedText(value, 3) == FixedText(value, 3), named.constData());
    }
}

// Each text is both the row's name and its input. The rows cover empty, malformed and trailing
// text, values out of range, and a hexadecimal form.
void TestNumberText::readsAsTheStandardLibrary_data() {
    QTest::addColumn<QByteArray>("text");
    for (const char* text :
         {"2.5",
          "0",
          "000.000",
          "12345678901234567890",
          "1e400",
          "1e-400",
          "0e999",
          "-7.25",
          ".5",
          "5.",
          "abc",
          "",
          "5x",
          "1e",
          "1e+",
          "0x1p3",
          "2.5e-3px",
          "4.9e-324",
          "2.4e-324",
          "179769313486231580793728971405303415079934132710037826936173778980444968292764750946"
          "649017977587207096330286416692887910946555547851940402630657488671505820681908902000"
          "708383676273854845817711531764475730270069855571366959622842914819860834936475292719"
          "074168444365510704342711559699508093042880177904174497792"})
        QTest::newRow(text) << QByteArray(text);
}

void TestNumberText::readsAsTheStandardLibrary() {
    QFETCH(QByteArray, text);
    const char* first = text.constData();
    const char* last = first + text.size();
    // Both outputs start at 42. If a reader leaves its output untouched on failure, both must do
    // so for the values to match.
    double expected = 42;
    double got = 42;
    const std::from_chars_result want = ReadDouble(first, last, expected);
    const std::from_chars_result have = portable::ReadDouble(first, last, got);
    // Offsets are compared, not pointers. For "2.5e-3px", the two readers must stop at the same
    // byte.
    QCOMPARE(int(have.ec), int(want.ec));
    QCOMPARE(have.ptr - first, want.ptr - first);
    QCOMPARE(got, expected);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "test_number_text.moc"
