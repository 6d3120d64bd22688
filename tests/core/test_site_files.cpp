// The box as separate files: their names and integrity, the folder path they are served from, the policy
// printed for the site, and the snippets that load them. That they load and run under that policy is the
// browser suites' part.
#include "support.h"

#include "digest/qt_sha384.h"
#include "digest/sha384.h"
#include "generator/popup.h"
#include "generator/site_files.h"
#include "preview/preview_page.h"

#include <QtTest>

using namespace tindlewick;

// Each private slot is a test, and each _data slot feeds its rows to the test of the same name;
// QTEST_APPLESS_MAIN below runs them all without constructing an application object.
class TestSiteFiles : public QObject {
    Q_OBJECT
  private slots:
    void bothDigestsOfKnownInputs_data();
    void bothDigestsOfKnownInputs();
    void integrityAndNameOfAKnownDigest();
    void sitePaths_data();
    void sitePaths();
    void policy_data();
    void policy();
    void snippetsLoadTheFilesTheyProve();
    void inlineWithoutTheChoice();
    void noDigestNoFiles();
};

// The program digests with Qt (QtSha384), tindlewick-snippets with libcrypto (Sha384): both must give the
// published digests, or the same box would be named and proven differently by the two. FIPS 180-2's
// examples: one block, two blocks, and a million bytes.
void TestSiteFiles::bothDigestsOfKnownInputs_data() {
    // The expected digests are lowercase hex, the form QByteArray::toHex gives, so the comparison
    // is on text rather than on raw bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray("38b060a751ac96384cd9327eb1b1e36a21fdb71114be0743"
                                         "4c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("cb00753f45a35e8bb5a03d699ac65007272c32ab0eded163"
                                       "1a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
    QTest::newRow("two blocks") << QByteArray(
                                       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                                       "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu")
                                << QByteArray("09330c33f71147e83d192fc782cd1b4753111b173b3b05d2"
                                              "2fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039");
    // A million bytes span many 128-byte SHA-384 blocks, so this row exercises how each
    // implementation streams its input, not just how it pads.
    QTest::newRow("a million a") << QByteArray(1'000'000, 'a')
                                 << QByteArray("9d0e1809716474cb086e834e310a4a1ced149e9c00f24852"
                                               "7972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985");
}

void TestSiteFiles::bothDigestsOfKnownInputs() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, hex);
    // The view spans size() bytes, so the empty row gives a zero-length input and nothing depends
    // on a terminator.
    const std::string_view input(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const auto hexOf = [](const Sha384Digest& digest) {
        // The digest's bytes are read as chars and hexed; the cast to qsizetype is needed because
        // digest.size() is an unsigned size.
        return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size())).toHex();
    };
    QCOMPARE(hexOf(QtSha384(input)), hex);
    // Both digests are compared to the same row, so a disagreement between the two implementations
    // fails here even if one of them looks plausible alone.
    QCOMPARE(hexOf(Sha384(input)), hex);
}

// FIPS 180-2's example: SHA-384 of "abc".
void TestSiteFiles::integrityAndNameOfAKnownDigest() {
    const Sha384Digest digest = Sha384("abc");
    // The integrity value is "sha384-" followed by the 48 digest bytes in base64; 48 divides by 3,
    // so that is 64 characters with no '=' padding.
    QCOMPARE(QByteArray::fromStdString(IntegrityOf(digest)),
             QByteArray("sha384-ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn"));
    // The file name keeps only the first 16 hex digits (8 bytes) of the digest, here
    // cb00753f45a35e8b, between the prefix and the given extension.
    QCOMPARE(QByteArray::fromStdString(ContentNamedFile(digest, ".js")),
             QByteArray("tindlewick-cb00753f45a35e8b.js"));
}

void TestSiteFiles::sitePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("taken");
    // Accepted paths start with one slash and hold only unreserved characters between single
    // slashes, and a trailing slash is optional.
    QTest::newRow("the top") << "/" << true;
    QTest::newRow("a folder") << "/assets/box" << true;
    QTest::newRow("ending in a slash") << "/assets/box/" << true;
    QTest::newRow("unreserved characters") << "/a-b_c.d~e/" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("relative") << "assets/" << false;
    QTest::newRow("another host") << "//cdn.example.com/" << false;
    QTest::newRow("a web address") << "https://cdn.example.com/" << false;
    // The refused rows cover each way a path could leave the site folder or need escaping: empty
    // or relative paths, another host or scheme, empty or dot segments, blanks, queries, quotes
    // and percent escapes.
    QTest::newRow("a doubled slash") << "/assets//box" << false;
    QTest::newRow("a parent") << "/assets/../box" << false;
    QTest::newRow("a dot segment") << "/./box" << false;
    QTest::newRow("a blank") << "/my box/" << false;
    QTest::newRow("a query") << "/box?v=1" << false;
    QTest::newRow("a quote") << "/box\"/" << false;
    QTest::newRow("percent-encoded") << "/b%6Fx/" << false;
}

void TestSiteFiles::sitePaths() {
    QFETCH(QString, path);
    QFETCH(bool, taken);
    QCOMPARE(IsSitePath(path.toStdString()), taken);
    PopupSettings settings = DefaultPopupSettings();
    settings.style = PopupStyle::Modern;
    // The folder is only checked when separate files are chosen; inlineWithoutTheChoice shows that
    // a bad folder passes otherwise.
    settings.modern.separateFiles = true;
    settings.modern.filesPath = path.toStdString();
    const std::vector<Problem> problems = CheckPopupSettings(settings);
    // With default settings the folder is the only possible problem, so an accepted path must
    // leave the list empty. QCOMPARE returns on failure, so front() below is reached only when the
    // list holds a problem.
    QCOMPARE(problems.empty(), taken);
    if (!taken) {
        QCOMPARE(problems.front().kind, Problem::Kind::FilesPathNotSitePath);
        // The problem carries the path exactly as it was entered, not a normalised form.
        QCOMPARE(QString::fromStdString(problems.front().text), path);
    }
}

void TestSiteFiles::policy_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("inFrame");
    QTest::addColumn<QString>("policy");
    // Both separate-files directives lead every expected policy; only form-action and frame-src
    // vary from row to row.
    const QString files = "script-src 'self'; style-src 'self'; ";
    // An empty action means mail: form-action allows mailto:, and the next row shows that a frame
    // request is then ignored.
    QTest::newRow("mail") << "" << false << files + "form-action mailto:";
    QTest::newRow("mail, frame asked") << "" << true << files + "form-action mailto:";
    // Only the origin is kept: the scheme and host are lower-cased, and the path, query and
    // fragment are dropped.
    QTest::newRow("provider, its origin in lower case")
        << "HTTPS://Lists.Example.COM/subscribe/post?u=1#x" << false
        << files + "form-action https://lists.example.com";
    // The port stays in the origin, while the user name and password are left out.
    QTest::newRow("a port and a user")
        << "http://user:pw@127.0.0.1:8080/s" << false << files + "form-action http://127.0.0.1:8080";
    // frame-src appears only when there is an action and its answer goes to a frame, and it names
    // the same origin as form-action.
    QTest::newRow("answer in a frame") << "https://lists.example.com/s" << true
                                       << files + "form-action https://lists.example.com; frame-src "
                                                  "https://lists.example.com";
    // For this provider's address a second origin is allowed after the first, in the order listed.
    QTest::newRow("a provider that moved")
        << "https://app.convertkit.com/forms/1/subscriptions" << false
        << files + "form-action https://app.convertkit.com https://app.kit.com";
}

void TestSiteFiles::policy() {
    QFETCH(QString, action);
    QFETCH(bool, inFrame);
    QFETCH(QString, policy);
    QCOMPARE(QString::fromStdString(BoxContentSecurityPolicy(action.toStdString(), inFrame)), policy);
}

// The head and the shadow root load the one style sheet, the script follows the box, each with the integrity
// of the file's bytes, under the folder chosen; no inline script or style is left, in the snippets or the
// preview page.
void TestSiteFiles::snippetsLoadTheFilesTheyProve() {
    PopupSettings settings = DefaultPopupSettings();
    settings.style = PopupStyle::Modern;
    settings.trigger = PopupTrigger::EntryAndExit;
    settings.modern.action = "https://lists.example.com/s";
    settings.modern.submitTarget = SubmitTarget::HiddenFrame;
    settings.modern.separateFiles = true;
    settings.modern.filesPath = "/assets/box";
    GeneratorState state;
    // Sha384 is passed as the digest function, and the names and integrity values checked below
    // depend on it.
    BuildSnippets(settings, state, Sha384);
    // The sheet comes first and the script second, and the indexing below relies on that order.
    QCOMPARE(state.siteFiles.size(), std::size_t(2));
    const SiteFile& sheet = state.siteFiles[0];
    const SiteFile& script = state.siteFiles[1];
    QCOMPARE(QByteArray::fromStdString(sheet.name),
             QByteArray::fromStdString(ContentNamedFile(Sha384(sheet.bytes), ".css")));
    QCOMPARE(QByteArray::fromStdString(script.name),
             QByteArray::fromStdString(ContentNamedFile(Sha384(script.bytes), ".js")));
    // The folder was given without a trailing slash, yet the path has exactly one slash before the
    // name.
    QCOMPARE(QByteArray::fromStdString(sheet.path), "/assets/box/" + QByteArray::fromStdString(sheet.name));
    const QByteArray link = "<link rel=\"stylesheet\" href=\"" + QByteArray::fromStdString(sheet.path) +
                            "\" integrity=\"" + QByteArray::fromStdString(IntegrityOf(Sha384(sheet.bytes))) +
                            "\">";
    // The head snippet is now only the link, with no inline style left in it.
    QCOMPARE(Bytes(state.strScript), link);
    const QByteArray body = Bytes(state.strBodyTag);
    // The template inside the host element opens with the same link, so the shadow root gets the
    // sheet; lines end in CRLF.
    QVERIFY(body.startsWith("<div id=\"tindlewick-host\"><template>\r\n" + link + "\r\n<dialog "));
    QVERIFY(body.endsWith("</template></div>\r\n<script src=\"" + QByteArray::fromStdString(script.path) +
                          "\" integrity=\"" + QByteArray::fromStdString(IntegrityOf(Sha384(script.bytes))) +
                          "\"></script>"));
    const QByteArray page = Bytes(PreviewPageBytes(state));
    // "<script>" without attributes marks inline code; the loading tag has a src, so it does not
    // match.
    for (const QByteArray& inlineCode :
         {QByteArray("<style"), QByteArray("<script>"), QByteArray(" style=")}) {
        QVERIFY2(!body.contains(inlineCode), inlineCode);
        QVERIFY2(!page.contains(inlineCode), inlineCode);
    }
    // The page's rules and the box's in the one sheet; the script holds the options and exit intent.
    QVERIFY(sheet.bytes.find(".tindlewick-button {") != std::string::npos);
    QVERIFY(sheet.bytes.find(".tindlewick-box h2 {") != std::string::npos);
    QVERIFY(script.bytes.find("trigger: \"both\"") != std::string::npos);
    QVERIFY(script.bytes.find("armExitIntent") != std::string::npos);
    // This is the same policy that policy() expects for a provider whose answer goes to a frame.
    QCOMPARE(
        QByteArray::fromStdString(state.contentSecurityPolicy),
        QByteArray("script-src 'self'; style-src 'self'; form-action https://lists.example.com; frame-src "
                   "https://lists.example.com"));
    // Another setting, other bytes, other names.
    settings.modern.thanks = "Merci";
    GeneratorState other;
    BuildSnippets(settings, other, Sha384);
    QVERIFY(other.siteFiles[1].name != script.name);
    QCOMPARE(other.siteFiles[0].name, sheet.name);
}

// Without the choice the box is inline as it always was, whatever the folder says, and a build in the same
// state forgets the files of the build before.
void TestSiteFiles::inlineWithoutTheChoice() {
    PopupSettings settings = DefaultPopupSettings();
    settings.style = PopupStyle::Modern;
    settings.modern.separateFiles = true;
    GeneratorState state;
    BuildSnippets(settings, state, Sha384);
    // A first build with the choice leaves files in the state, so the emptiness checked later
    // comes from the rebuild and not from a fresh state.
    QVERIFY(!state.siteFiles.empty());
    settings.modern.separateFiles = false;
    settings.modern.filesPath = "not a path";
    // The folder is not checked when separate files are not chosen, so this invalid text raises no
    // problem.
    QVERIFY(CheckPopupSettings(settings).empty());
    BuildSnippets(settings, state, Sha384);
    QVERIFY(state.siteFiles.empty());
    // The rebuild clears the policy as well as the files.
    QVERIFY(state.contentSecurityPolicy.empty());
    // Inline output starts the head snippet with a style element and puts a script element in the
    // body.
    QVERIFY(Bytes(state.strScript).startsWith("<style>\r\n"));
    QVERIFY(Bytes(state.strBodyTag).contains("\r\n<script>\r\n"));
    // The classic style makes no files, even with the choice set.
    settings.style = PopupStyle::Classic;
    settings.modern.separateFiles = true;
    BuildSnippets(settings, state, Sha384);
    QVERIFY(state.siteFiles.empty());
}

void TestSiteFiles::noDigestNoFiles() {
    PopupSettings settings = DefaultPopupSettings();
    settings.style = PopupStyle::Modern;
    settings.modern.separateFiles = true;
    GeneratorState state;
    // Separate files need a digest function, and calling BuildSnippets without one throws
    // std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BuildSnippets(settings, state));
}

QTEST_APPLESS_MAIN(TestSiteFiles)
#include "test_site_files.moc"
