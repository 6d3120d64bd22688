/*
 * Checks the classic style's snippets: the default settings, the fixed button block, which body
 * handler each trigger and delay produce, and that modern options leave the classic output
 * untouched. Each test starts from DefaultPopupSettings, fills a GeneratorState with BuildSnippets
 * and compares the strings it holds. The data slots feed their rows to the test of the same name.
 */
#include "modern_options.h"
#include "support.h"

#include "generator/popup.h"

#include <QtTest>

using namespace tindlewick;

class TestSnippets : public QObject {
    Q_OBJECT
  private slots:
    void defaults();
    void buttonBlock();
    void bodyTag_data();
    void bodyTag();
    void classicIgnoresModernOptions_data();
    void classicIgnoresModernOptions();
};

void TestSnippets::defaults() {
    const PopupSettings s = DefaultPopupSettings();
    // The default message keeps CRLF line breaks, trailing blanks and both kinds of quote, all of
    // which the generator must escape.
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
    // The delay text shown by default agrees with the default delay of 0.0 checked above.
    QCOMPARE(QString::fromStdString(DefaultDelayText()), QString("0"));
}

// The same block for every setting, and the one BuildSnippets puts in the state.
void TestSnippets::buttonBlock() {
    // The block only calls ShowButton and takes nothing from the settings; its lines end in CRLF.
    const QByteArray block = "<script language='JavaScript'>\r\nShowButton();\r\n</script>";
    QCOMPARE(Bytes(BuildButtonCode()), block);
    PopupSettings settings = DefaultPopupSettings();
    // The button text, frequency and delay are all changed, yet the block that is built is
    // identical.
    settings.strButtonText = "Other";
    settings.frequency = PopupFrequency::Weekly;
    settings.intTime = 5;
    GeneratorState state;
    // No digest function is passed, because these settings ask for no separate files.
    BuildSnippets(settings, state);
    QCOMPARE(Bytes(state.strButtonCode), block);
}

void TestSnippets::bodyTag_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QString>("tag");
    // Triggers travel through the data table as ints and are cast back to PopupTrigger in bodyTag.
    const auto entry = static_cast<int>(PopupTrigger::Entry);
    const auto exit = static_cast<int>(PopupTrigger::Exit);
    const auto both = static_cast<int>(PopupTrigger::EntryAndExit);
    // A delay of exactly zero calls JS_Confirm directly; every other delay in these rows,
    // including -1 and 0.5, goes through winTimer.
    QTest::newRow("entry, no delay") << entry << 0.0 << R"(<body onload="javascript:JS_Confirm();">)";
    QTest::newRow("entry, 5 s") << entry << 5.0 << R"(<body onload="javascript:winTimer();">)";
    QTest::newRow("exit, 5 s") << exit << 5.0 << R"(<body onunload="javascript:winTimer();">)";
    QTest::newRow("exit, no delay") << exit << 0.0 << R"(<body onunload="javascript:JS_Confirm();">)";
    // With both triggers the delay applies only to the load handler, and the unload handler always
    // calls JS_Confirm.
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
    PopupSettings settings = DefaultPopupSettings();
    settings.trigger = static_cast<PopupTrigger>(trigger);
    settings.intTime = delay;
    GeneratorState state;
    BuildSnippets(settings, state);
    QCOMPARE(QString::fromStdString(state.strBodyTag), tag);
}

void TestSnippets::classicIgnoresModernOptions_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("delay");
    // The raw integers are cast to the enums in the test; the rows vary the trigger, frequency and
    // delay together.
    QTest::newRow("opening values") << 0 << 0 << 0.0;
    QTest::newRow("both, weekly, 2.5 s") << 2 << 2 << 2.5;
    QTest::newRow("exit, once per session") << 1 << 1 << 0.0;
}

// The classic style writes no modern option: its snippets with every one changed are those with none.
void TestSnippets::classicIgnoresModernOptions() {
    QFETCH(int, trigger);
    QFETCH(int, frequency);
    QFETCH(double, delay);
    PopupSettings opened = DefaultPopupSettings();
    opened.trigger = static_cast<PopupTrigger>(trigger);
    opened.frequency = static_cast<PopupFrequency>(frequency);
    opened.intTime = delay;
    PopupSettings changed = opened;
    // Every modern option is replaced by a changed value, and the next line proves that none was
    // left as it opened.
    changed.modern = EveryModernOptionChanged();
    QCOMPARE(ModernOptionsLeftAsOpened(changed.modern), 0);
    // The changed options still pass the check, so any difference in output would come from the
    // generator and not from a refused setting.
    QVERIFY(CheckPopupSettings(changed).empty());
    GeneratorState withOpened;
    GeneratorState withChanged;
    BuildSnippets(opened, withOpened);
    BuildSnippets(changed, withChanged);
    QCOMPARE(Bytes(withChanged.strScript), Bytes(withOpened.strScript));
    QCOMPARE(Bytes(withChanged.strButtonCode), Bytes(withOpened.strButtonCode));
    QCOMPARE(Bytes(withChanged.strBodyTag), Bytes(withOpened.strBodyTag));
    // The day count kept in the state must match as well as the three snippets.
    QCOMPARE(withChanged.intDays, withOpened.intDays);
    // The style stays classic, so the comparison above is between two classic builds.
    QVERIFY(withChanged.style == PopupStyle::Classic);
}

QTEST_APPLESS_MAIN(TestSnippets)
#include "test_snippets.moc"
