#include "preview/preview_page.h"

#include <QtTest>

using namespace tindlewick;

namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

GeneratorState prepared(PopupSettings settings) {
    GeneratorState state;
    state.strButtonCode = BuildButtonCode();
    BuildJavaScript(settings, state);
    state.strBodyTag = BuildBodyTag(settings.trigger, settings.intTime);
    return state;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPreviewPage : public QObject {
    Q_OBJECT
  private slots:
    void pageLayout();
    void charset_data();
    void charset();
    void writeReplaces();
    void writeFailureKeepsOldPage();
};

void TestPreviewPage::pageLayout() {
    PopupSettings settings = DefaultPopupSettings();
    settings.intTime = 5;
    settings.trigger = PopupTrigger::EntryAndExit;
    const GeneratorState state = prepared(settings);
    const QByteArray page = bytes(PreviewPageBytes(state));

    const QByteArray expected =
        "<html>\r\n<head>\r\n<title>Harrowlight</title>\r\n"
        "<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>\r\n" +
        bytes(state.strScript) +
        "\r\n</head>\r\n\r\n\r\n"
        "<body onload=\"javascript:winTimer();\" onunload=\"javascript:JS_Confirm();\">\r\n"
        "<script language='JavaScript'>\r\nShowButton();\r\n</script>\r\n"
        "</body>\r\n</html>\r\n";
    QCOMPARE(page, expected);
    QVERIFY(page.contains("\r\n</Script>    \r\n</head>\r\n"));
    QCOMPARE(bytes(PreviewPageBytes(state)), page);
}

void TestPreviewPage::charset_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("inPage");
    QTest::newRow("Latin-1 as one byte") << QByteArray("Grüße")
                                         << QByteArray("Gr\xFC\xDF"
                                                       "e");
    QTest::newRow("euro sign escaped") << QByteArray("5 €") << QByteArray("5 \\u20AC");
    QTest::newRow("C1 control escaped, not windows-1252") << QByteArray("a\xC2\x80"
                                                                        "b")
                                                          << QByteArray("a\\u0080b");
    QTest::newRow("astral as surrogate pair") << QByteArray("😀") << QByteArray("\\uD83D\\uDE00");
    QTest::newRow("no-break space as one byte") << QByteArray("a\xC2\xA0"
                                                              "b")
                                                << QByteArray("a\xA0"
                                                              "b");
}

void TestPreviewPage::charset() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, inPage);
    PopupSettings settings = DefaultPopupSettings();
    settings.strMessage = message.toStdString();
    const QByteArray page = bytes(PreviewPageBytes(prepared(settings)));
    QVERIFY2(page.contains("var msgstr='" + inPage + "';\r\n"), page.left(200).constData());
    for (const char c : page)
        QVERIFY(static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0);
}

void TestPreviewPage::writeReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath("preview.htm");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    const GeneratorState state = prepared(DefaultPopupSettings());
    std::string error;
    QVERIFY(WritePreviewPage(path.toStdString(), state, error));
    const QByteArray first = readFile(path);
    QCOMPARE(first, bytes(PreviewPageBytes(state)));
    QVERIFY(WritePreviewPage(path.toStdString(), state, error));
    QCOMPARE(readFile(path), first);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"preview.htm"});
}

void TestPreviewPage::writeFailureKeepsOldPage() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/preview.htm");
    std::string error;
    QVERIFY(!WritePreviewPage(path.toStdString(), prepared(DefaultPopupSettings()), error));
    QVERIFY(!error.empty());

    // A directory standing where the page goes cannot be replaced, whoever runs the test.
    const QString blocked = dir.filePath("preview.htm");
    QVERIFY(QDir(dir.path()).mkpath("preview.htm/keep"));
    QVERIFY(!WritePreviewPage(blocked.toStdString(), prepared(DefaultPopupSettings()), error));
    QVERIFY(QFileInfo(blocked + "/keep").isDir());
    QVERIFY(!QFileInfo::exists(blocked + ".part"));
}

QTEST_APPLESS_MAIN(TestPreviewPage)
#include "test_preview_page.moc"
