/*
 * Tests ParseDelay, which reads a delay in seconds from typed text using a given decimal
 * separator. It returns a Result holding either the number or Problems of kind DelayEmpty,
 * DelayNotANumber or DelayTooLong. Table rows set the expected kind, with -1 for a parsed value. A
 * failed parse must keep the typed text and, for DelayTooLong only, the limit. Separate cases
 * check that parsing and the timer call in the generated script both ignore the C numeric locale,
 * and that Result refuses an empty problem list.
 */
#include "generator/delay.h"
#include "generator/popup.h"

#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace tindlewick;

class TestDelay : public QObject {
    Q_OBJECT
  private slots:
    void parseDelay_data();
    void parseDelay();
    void parseDelayIgnoresTheCLocale();
    void resultHoldsAValueOrAProblem();
};

void TestDelay::parseDelay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("problem"); // -1: read
    QTest::addColumn<double>("seconds");

    // The Problem kinds are stored as ints so that one column can also hold -1 for success.
    const int ok = -1;
    const int empty = static_cast<int>(Problem::Kind::DelayEmpty);
    const int nan = static_cast<int>(Problem::Kind::DelayNotANumber);
    const int large = static_cast<int>(Problem::Kind::DelayTooLong);
    QTest::newRow("5") << "5" << QChar('.') << ok << 5.0;
    QTest::newRow("fraction, period") << "2.5" << QChar('.') << ok << 2.5;
    QTest::newRow("fraction, comma locale") << "2,5" << QChar(',') << ok << 2.5;
    QTest::newRow("fraction, Arabic separator") << QString("2\u066B5") << QChar(0x066B) << ok << 2.5;
    QTest::newRow("trailing separator") << "5." << QChar('.') << ok << 5.0;
    // A 1 after 400 zeros underflows the double to 0.0 and is accepted rather than refused.
    QTest::newRow("vanishingly small is no delay")
        << "0." + QString(400, '0') + "1" << QChar('.') << ok << 0.0;
    QTest::newRow("blanks and sign") << "  -3 " << QChar('.') << ok << -3.0;
    QTest::newRow("plus sign") << "+0.5" << QChar('.') << ok << 0.5;
    QTest::newRow("0.0 is zero") << "0.0" << QChar('.') << ok << 0.0;
    QTest::newRow("00 is zero") << "00" << QChar('.') << ok << 0.0;
    QTest::newRow("leading separator") << ".25" << QChar('.') << ok << 0.25;
    // 2147483.647 s is 2147483647 ms, the largest 32-bit signed int; one more millisecond is
    // refused further down.
    QTest::newRow("largest allowed") << "2147483.647" << QChar('.') << ok << 2147483.647;
    QTest::newRow("empty") << "" << QChar('.') << empty << 0.0;
    QTest::newRow("blanks only") << "   " << QChar('.') << empty << 0.0;
    QTest::newRow("letters") << "abc" << QChar('.') << nan << 0.0;
    QTest::newRow("unit suffix") << "5s" << QChar('.') << nan << 0.0;
    QTest::newRow("nan") << "nan" << QChar('.') << nan << 0.0;
    QTest::newRow("inf") << "inf" << QChar('.') << nan << 0.0;
    QTest::newRow("exponent") << "1e3" << QChar('.') << nan << 0.0;
    QTest::newRow("hex") << "0x10" << QChar('.') << nan << 0.0;
    QTest::newRow("period in a comma locale") << "2.5" << QChar(',') << nan << 0.0;
    QTest::newRow("period in an Arabic locale") << "2.5" << QChar(0x066B) << nan << 0.0;
    QTest::newRow("thousands separator") << "1,000" << QChar('.') << nan << 0.0;
    QTest::newRow("two separators") << "1.2.3" << QChar('.') << nan << 0.0;
    QTest::newRow("sign alone") << "-" << QChar('.') << nan << 0.0;
    QTest::newRow("blank after sign") << "- 5" << QChar('.') << nan << 0.0;
    QTest::newRow("separator alone") << "." << QChar('.') << nan << 0.0;
    QTest::newRow("one ms over the timer limit") << "2147483.648" << QChar('.') << large << 0.0;
    // 2 followed by 306 zeros is 2e306, a finite double whose product with 1000 passes the
    // double's largest value of about 1.8e308.
    QTest::newRow("product overflows") << QString("2") + QString(306, '0') << QChar('.') << large << 0.0;
    QTest::newRow("beyond double") << QString("9") + QString(400, '9') << QChar('.') << large << 0.0;
}

void TestDelay::parseDelay() {
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(int, problem);
    QFETCH(double, seconds);
    // The separator is passed as a string, so the Arabic decimal separator U+066B arrives in its
    // multi-byte UTF-8 form.
    const Result<double> r = ParseDelay(text.toStdString(), QString(separator).toStdString());
    QCOMPARE(r.ok() ? -1 : static_cast<int>(r.problem().kind), problem);
    if (r.ok()) {
        QCOMPARE(r.value(), seconds);
        return;
    }
    // The problem carries the text as typed, and the limit where one was broken.
    QCOMPARE(QString::fromStdString(r.problem().text), text);
    const bool tooLong = problem == static_cast<int>(Problem::Kind::DelayTooLong);
    // Only a too-long delay names a limit; every other problem leaves limit empty.
    QCOMPARE(QString::fromStdString(r.problem().limit), tooLong ? QString("2147483.647") : QString());
}

// A Qt program sets the C locale from the environment; under a decimal comma strtod would read "2.5"
// as 2. The locale is compiled into a folder of the test's own when the system has none.
void TestDelay::parseDelayIgnoresTheCLocale() {
    QTemporaryDir locales;
    // If the system cannot set a German locale, one is built with localedef into the temporary
    // folder and LOCPATH points the C library there; without localedef the test is skipped.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
        if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
            QSKIP("no de_DE locale and no localedef to make one (Debian package locales)");
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    }
    // The guard resets the numeric locale to C however the method exits, a failed check included,
    // so later tests run under the C locale.
    const auto restore = qScopeGuard([] { std::setlocale(LC_NUMERIC, "C"); });
    QCOMPARE(std::strtod("2.5", nullptr), 2.0); // the trap this guards against

    const Result<double> r = ParseDelay("2.5", ".");
    QVERIFY(r.ok());
    QCOMPARE(r.value(), 2.5);
    // Writing the timer call does not follow the C locale either.
    PopupSettings settings = DefaultPopupSettings();
    // 0.0015 s is 1.5 ms, a value whose written form shows the decimal separator.
    settings.intTime = 0.0015;
    GeneratorState state;
    BuildJavaScript(settings, state);
    // The two blanks are the template's own one and the one put before a non-negative number.
    QVERIFY(state.strScript.find("self.setTimeout('JS_Confirm()',  1.5)") != std::string::npos);
}

// A Result without a value names at least one problem: an empty list of problems is refused.
void TestDelay::resultHoldsAValueOrAProblem() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Result<double>(std::vector<Problem>{}));
    // One Problem with empty text and limit is enough for a Result without a value.
    const Result<double> refused(std::vector<Problem>{{Problem::Kind::DelayEmpty, "", ""}});
    QVERIFY(!refused.ok());
    QCOMPARE(refused.problems().size(), std::size_t(1));
    QVERIFY(refused.problem().kind == Problem::Kind::DelayEmpty);
    QVERIFY(Result<double>(2.5).ok());
}

QTEST_APPLESS_MAIN(TestDelay)
#include "test_delay.moc"
