#include "generator/colors.h"
#include "generator/delay.h"
#include "generator/popup.h"

#include <QtTest>

#include <clocale>
#include <cstdlib>

using namespace tindlewick;

class TestSnippets : public QObject {
    Q_OBJECT
  private slots:
    void defaults();
    void buttonBlock();
    void bodyTag_data();
    void bodyTag();
    void parseDelay_data();
    void parseDelay();
    void parseDelayIgnoresTheCLocale();
    void colorToHex_data();
    void colorToHex();
    void byteToHex_data();
    void byteToHex();
};

void TestSnippets::defaults() {
    const PopupSettings s = DefaultPopupSettings();
    QCOMPARE(s.strMessage.size(), std::size_t{119});
    QCOMPARE(QString::fromStdString(s.strMessage),
             QString("Subscribe Today and :\r\n\r\n * Get \"FREE\" Product Updates   \r\n"
                     " * Weekly News Letter!    \r\n\r\nClick OK to 'subscribe' now!\r\n"));
    QCOMPARE(QString::fromStdString(s.strSubject), QString("Subscribe Me"));
    QCOMPARE(QString::fromStdString(s.strButtonText), QString("Subscribe Me Now!"));
    QCOMPARE(QString::fromStdString(s.intDColor), QString("#CCCCCC"));
    QCOMPARE(QString::fromStdString(s.intMColor), QString("#FF0000"));
    QVERIFY(s.trigger == PopupTrigger::Entry);
    QVERIFY(s.frequency == PopupFrequency::EveryTime);
    QCOMPARE(s.intTime, 0.0);
    QVERIFY(QString::fromStdString(s.strEmail).endsWith("@example.com"));
}

void TestSnippets::buttonBlock() {
    const std::string block = BuildButtonCode();
    QCOMPARE(QString::fromStdString(block),
             QString("<script language='JavaScript'>\r\nShowButton();\r\n</script>"));
    QCOMPARE(block.size(), std::size_t{56});
}

void TestSnippets::bodyTag_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("tag");
    const auto entry = static_cast<int>(PopupTrigger::Entry);
    const auto exit = static_cast<int>(PopupTrigger::Exit);
    const auto both = static_cast<int>(PopupTrigger::EntryAndExit);
    QTest::newRow("entry, no delay") << entry << 0.0 << R"(<body onload="javascript:JS_Confirm();">)";
    QTest::newRow("entry, 5 s") << entry << 5.0 << R"(<body onload="javascript:winTimer();">)";
    QTest::newRow("exit, 5 s") << exit << 5.0 << R"(<body onunload="javascript:winTimer();">)";
    QTest::newRow("exit, no delay") << exit << 0.0 << R"(<body onunload="javascript:JS_Confirm();">)";
    QTest::newRow("both, 5 s")
        << both << 5.0 << R"(<body onload="javascript:winTimer();" onunload="javascript:JS_Confirm();">)";
    QTest::newRow("both, no delay")
        << both << 0.0 << R"(<body onload="javascript:JS_Confirm();" onunload="javascript:JS_Confirm();">)";
    QTest::newRow("entry, -1 s") << entry << -1.0 << R"(<body onload="javascript:winTimer();">)";
    QTest::newRow("entry, 0.5 s") << entry << 0.5 << R"(<body onload="javascript:winTimer();">)";
}

void TestSnippets::bodyTag() {
    QFETCH(int, trigger);
    QFETCH(double, delay);
    QFETCH(QString, tag);
    QCOMPARE(QString::fromStdString(BuildBodyTag(static_cast<PopupTrigger>(trigger), delay)), tag);
}

void TestSnippets::parseDelay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("error");
    QTest::addColumn<double>("seconds");

    const int ok = static_cast<int>(DelayResult::Error::None);
    const int empty = static_cast<int>(DelayResult::Error::Empty);
    const int nan = static_cast<int>(DelayResult::Error::NotANumber);
    const int large = static_cast<int>(DelayResult::Error::TooLarge);
    QTest::newRow("5") << "5" << QChar('.') << ok << 5.0;
    QTest::newRow("fraction, period") << "2.5" << QChar('.') << ok << 2.5;
    QTest::newRow("fraction, comma locale") << "2,5" << QChar(',') << ok << 2.5;
    QTest::newRow("fraction, Arabic separator") << QString("2\u066B5") << QChar(0x066B) << ok << 2.5;
    QTest::newRow("trailing separator") << "5." << QChar('.') << ok << 5.0;
    QTest::newRow("vanishingly small is no delay")
        << "0." + QString(400, '0') + "1" << QChar('.') << ok << 0.0;
    QTest::newRow("blanks and sign") << "  -3 " << QChar('.') << ok << -3.0;
    QTest::newRow("plus sign") << "+0.5" << QChar('.') << ok << 0.5;
    QTest::newRow("0.0 is zero") << "0.0" << QChar('.') << ok << 0.0;
    QTest::newRow("00 is zero") << "00" << QChar('.') << ok << 0.0;
    QTest::newRow("leading separator") << ".25" << QChar('.') << ok << 0.25;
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
    QTest::newRow("product overflows") << QString("2") + QString(306, '0') << QChar('.') << large << 0.0;
    QTest::newRow("beyond double") << QString("9") + QString(400, '9') << QChar('.') << large << 0.0;
}

void TestSnippets::parseDelay() {
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(int, error);
    QFETCH(double, seconds);
    const DelayResult r = ParseDelay(text.toStdString(), QString(separator).toStdString());
    QCOMPARE(static_cast<int>(r.error), error);
    if (r.ok()) {
        QCOMPARE(r.seconds, seconds);
        QVERIFY(r.message.empty());
    } else {
        const QString message = QString::fromStdString(r.message);
        QVERIFY2(!message.isEmpty(), "a refusal says why");
        if (!text.trimmed().isEmpty())
            QVERIFY2(message.contains(text), qPrintable(message));
        if (error == static_cast<int>(DelayResult::Error::TooLarge))
            QVERIFY2(message.contains(QString("2147483") + separator + "647"), qPrintable(message));
    }
}

// A Qt program sets the C locale from the environment; under a decimal comma strtod would read "2.5"
// as 2. The locale is compiled into a folder of the test's own when the system has none.
void TestSnippets::parseDelayIgnoresTheCLocale() {
    QTemporaryDir locales;
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
        if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
            QSKIP("no de_DE locale and no localedef to make one (Debian package locales)");
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    }
    const auto restore = qScopeGuard([] { std::setlocale(LC_NUMERIC, "C"); });
    QCOMPARE(std::strtod("2.5", nullptr), 2.0); // the trap this guards against

    const DelayResult r = ParseDelay("2.5", ".");
    QVERIFY(r.ok());
    QCOMPARE(r.seconds, 2.5);
    QCOMPARE(QString::fromStdString(MillisecondText(r.seconds * 1000)), QString(" 2500"));
    QCOMPARE(QString::fromStdString(MillisecondText(1.5)), QString(" 1.5"));
}

void TestSnippets::colorToHex_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    QTest::newRow("black") << 0 << "000000";
    QTest::newRow("white") << 0xFFFFFF << "FFFFFF";
    QTest::newRow("red is the low byte") << 255 << "FF0000";
    QTest::newRow("blue") << 0xFF0000 << "0000FF";
    QTest::newRow("grey") << (204 | 204 << 8 | 204 << 16) << "CCCCCC";
    QTest::newRow("orange") << (255 | 128 << 8) << "FF8000";
    QTest::newRow("86 52 18") << (86 | 52 << 8 | 18 << 16) << "563412";
}

void TestSnippets::colorToHex() {
    QFETCH(int, value);
    QFETCH(QString, hex);
    QCOMPARE(QString::fromStdString(ColorToHex(value)), hex);
}

void TestSnippets::byteToHex_data() {
    QTest::addColumn<double>("component");
    QTest::addColumn<QString>("hex");
    QTest::newRow("0") << 0.0 << "00";
    QTest::newRow("15") << 15.0 << "0F";
    QTest::newRow("16") << 16.0 << "10";
    QTest::newRow("200") << 200.0 << "C8";
    QTest::newRow("255") << 255.0 << "FF";
}

void TestSnippets::byteToHex() {
    QFETCH(double, component);
    QFETCH(QString, hex);
    QCOMPARE(QString::fromStdString(ByteToHex(component)), hex);
}

QTEST_APPLESS_MAIN(TestSnippets)
#include "test_snippets.moc"
