/*
 * Tests how the preview page is built and written. The page is built from a GeneratorState that
 * BuildSnippets prepares, and its exact bytes and Latin-1 encoding are checked. PreviewWriter is
 * given a program folder and a data folder. It writes preview.htm to the first folder that takes
 * it and reports one problem for each folder that refuses. NoticeAfterOpening then picks what to
 * tell the user after a browser start. The helpers below prepare state, convert paths and make a
 * folder that cannot be created.
 */
#include "support.h"

#include "preview/preview_page.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// The page takes its script from state that BuildSnippets fills, so every page in these tests is
// built through this helper.
GeneratorState prepared(PopupSettings settings) {
    GeneratorState state;
    BuildSnippets(settings, state);
    return state;
}

// toStdString gives UTF-8, which becomes the std::filesystem::path the writer takes.
std::filesystem::path Path(const QString& path) {
    return path.toStdString();
}

// A folder below a plain file: no user can create or write it.
QString Unwritable(const QTemporaryDir& dir) {
    // Once "file" exists as a plain file, "file/folder" can never be created. qFatal ends the run
    // if that file can't be made, because without it the folder might be writable.
    QFile blocker(dir.filePath("file"));
    if (!blocker.open(QIODevice::WriteOnly))
        qFatal("cannot make a plain file in %s", qPrintable(dir.path()));
    return dir.filePath("file/folder");
}

} // namespace

class TestPreviewPage : public QObject {
    Q_OBJECT
  private slots:
    void pageLayout();
    void charset_data();
    void charset();
    void writeReplaces();
    void fallbackToTheDataFolder();
    void failureNamesEveryFolderAndKeepsTheOldPage();
    void noticeOfTheFallbackOnce_data();
    void noticeOfTheFallbackOnce();
};

void TestPreviewPage::pageLayout() {
    PopupSettings settings = DefaultPopupSettings();
    settings.intTime = 5;
    settings.trigger = PopupTrigger::EntryAndExit;
    const GeneratorState state = prepared(settings);
    const QByteArray page = Bytes(PreviewPageBytes(state));

    // The page uses CR+LF line ends and declares iso-8859-1. The generated script is placed
    // unchanged just before the head closes.
    const QByteArray expected =
        "<html>\r\n<head>\r\n<title>Harrowlight</title>\r\n"
        "<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>\r\n" +
        Bytes(state.strScript) +
        "\r\n</head>\r\n\r\n\r\n"
        "<body onload=\"javascript:winTimer();\" onunload=\"javascript:JS_Confirm();\">\r\n"
        "<script language='JavaScript'>\r\nShowButton();\r\n</script>\r\n"
        "</body>\r\n</html>\r\n";
    QCOMPARE(page, expected);
    // Built again from the same settings, the page is the same to the byte.
    QCOMPARE(Bytes(PreviewPageBytes(prepared(settings))), page);
}

void TestPreviewPage::charset_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("inPage");
    // The literal is split after \xDF because a hex escape goes on taking hex digits, so "\xDFe"
    // would be read as one escape.
    QTest::newRow("Latin-1 as one byte") << QByteArray("Grüße")
                                         << QByteArray("Gr\xFC\xDF"
                                                       "e");
    QTest::newRow("euro sign escaped") << QByteArray("5 €") << QByteArray("5 \\u20AC");
    // Bytes 0x80 to 0x9F mean other characters when a page is read as windows-1252, so U+0080 is
    // escaped rather than written as a raw byte.
    QTest::newRow("C1 control escaped, not windows-1252") << QByteArray("a\xC2\x80"
                                                                        "b")
                                                          << QByteArray("a\\u0080b");
    // A character above U+FFFF is written as two UTF-16 escapes, as a JavaScript string needs.
    QTest::newRow("astral as surrogate pair") << QByteArray("😀") << QByteArray("\\uD83D\\uDE00");
    // U+00A0 is the first code point after the C1 range, so it is written as the single byte 0xA0.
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
    const QByteArray page = Bytes(PreviewPageBytes(prepared(settings)));
    // On failure, the page's first 200 bytes are shown.
    QVERIFY2(page.contains("var msgstr='" + inPage + "';\r\n"), page.left(200).constData());
    // No byte from 0x80 to 0x9F may appear anywhere in the page, not only in the message.
    for (const char c : page)
        QVERIFY(static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0);
}

void TestPreviewPage::writeReplaces() {
    // The old page, 10000 bytes, is longer than the new one. Reading back exactly "new page" shows
    // the file was replaced, not overwritten in place.
    QTemporaryDir program, data;
    const QString path = program.filePath("preview.htm");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    // The folders are tried in the order given: the program folder first, then the data folder.
    const PreviewWriter writer({Path(program.path()), Path(data.path())});
    const Result<WrittenPage> written = writer.Write("new page");
    QVERIFY(written.ok());
    QCOMPARE(QString::fromStdString(written.value().path.string()), path);
    QVERIFY(!written.value().inFallback);
    QCOMPARE(ReadFile(path), QByteArray("new page"));
    // Hidden files are listed too, so a temporary file left beside the page would fail this check.
    QCOMPARE(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"preview.htm"});
    // When the program folder takes the page, the data folder is never touched.
    QVERIFY(QDir(data.path()).isEmpty());
}

void TestPreviewPage::fallbackToTheDataFolder() {
    QTemporaryDir root;
    const QString data = root.filePath("data/tindlewick"); // made when missing
    const PreviewWriter writer({Path(Unwritable(root)), Path(data)});
    const Result<WrittenPage> written = writer.Write("page");
    QVERIFY(written.ok());
    QCOMPARE(QString::fromStdString(written.value().path.string()), data + "/preview.htm");
    QVERIFY(written.value().inFallback);
    QCOMPARE(ReadFile(data + "/preview.htm"), QByteArray("page"));
}

void TestPreviewPage::failureNamesEveryFolderAndKeepsTheOldPage() {
    QTemporaryDir root;
    const QString unwritable = Unwritable(root);
    // A folder standing where the page goes cannot be replaced by a file, whoever runs the test.
    QVERIFY(QDir(root.path()).mkpath("taken/preview.htm/keep"));
    // Both folders fail, each for a different reason.
    const PreviewWriter writer({Path(root.filePath("taken")), Path(unwritable)});
    const Result<WrittenPage> written = writer.Write("page");
    QVERIFY(!written.ok());
    // There is one problem for each folder tried, in the order they were tried.
    QCOMPARE(written.problems().size(), std::size_t{2});
    QStringList paths;
    for (const Problem& problem : written.problems()) {
        QVERIFY(problem.kind == Problem::Kind::PageNotWritten);
        QVERIFY2(!problem.limit.empty(), "the system's reason");
        paths << QString::fromStdString(problem.text);
    }
    // Each problem's text is the full page path for its folder.
    QCOMPARE(paths, (QStringList{root.filePath("taken/preview.htm"), unwritable + "/preview.htm"}));
    // After the failure, the folder that stood in the way is still there, and no file was left
    // beside it.
    QVERIFY(QFileInfo(root.filePath("taken/preview.htm/keep")).isDir());
    QCOMPARE(QDir(root.filePath("taken")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestPreviewPage::noticeOfTheFallbackOnce_data() {
    QTest::addColumn<bool>("firstOpened");
    QTest::newRow("browser started") << true;
    QTest::newRow("no browser the first time") << false;
}

// The data folder is told once a run; a failed start names the path, which tells it as well.
void TestPreviewPage::noticeOfTheFallbackOnce() {
    QFETCH(bool, firstOpened);
    // The folders are never written here, because only NoticeAfterOpening is called.
    PreviewWriter writer({"/unused", "/unused"});
    const WrittenPage program{"/p/preview.htm", false};
    const WrittenPage fallback{"/d/preview.htm", true};
    // Trace: a page in the program folder gives None if opened and NoBrowser if not. The first
    // page in the data folder gives KeptInDataFolder, or NoBrowser if the browser failed. Either
    // way, later data-folder pages give only None or NoBrowser.
    QVERIFY(writer.NoticeAfterOpening(program, true) == PreviewNotice::None);
    QVERIFY(writer.NoticeAfterOpening(program, false) == PreviewNotice::NoBrowser);
    QVERIFY(writer.NoticeAfterOpening(fallback, firstOpened) ==
            (firstOpened ? PreviewNotice::KeptInDataFolder : PreviewNotice::NoBrowser));
    QVERIFY(writer.NoticeAfterOpening(fallback, true) == PreviewNotice::None);
    QVERIFY(writer.NoticeAfterOpening(fallback, false) == PreviewNotice::NoBrowser);
}

// No application object is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestPreviewPage)
#include "test_preview_page.moc"
