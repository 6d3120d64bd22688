// Project files: every setting written and read back as it was, and every kind of broken file refused with
// its line and key. The program and the command line read files through the same ReadProject.
#include "modern_options.h"
#include "support.h"

#include "generator/project.h"
#include "generator/utf8.h"

#include <QtTest>

#include <algorithm>

using namespace tindlewick;
using Kind = ProjectProblem::Kind;

Q_DECLARE_METATYPE(tindlewick::PopupSettings)

namespace {

// The main window's settings, each away from its opening value, with the texts a file must carry exactly:
// blanks at both ends, quotes, backslashes, tabs, control characters, line breaks of every kind, non-ASCII.
PopupSettings everySettingChanged(PopupStyle style) {
    PopupSettings settings = MainSettingsChanged(style);
    settings.strMessage = "  Line one \"quoted\" \\ back\r\n\tline two\nlone LF\rlone CR\x01 ünï 😀\r\n\r\n";
    settings.strEmail = " me@example.com ";
    settings.strSubject = "Subscribe = \"yes\" # not a comment";
    settings.strButtonText = "\\n is not a line break";
    settings.intDColor = "";
    settings.intMColor = "#00FF00\x7f";
    settings.modern.hiddenFields.push_back({"a=b", ""});
    return settings;
}

// Where a file was refused, for a failure's message; empty for a file read.
QByteArray refusal(const ProjectReading& read) {
    const auto* problem = std::get_if<ProjectProblem>(&read);
    return problem == nullptr
               ? QByteArray()
               : "refused at line " + QByteArray::number(qulonglong(problem->line)) + ", key " +
                     Bytes(problem->key) + ", kind " + QByteArray::number(int(problem->kind));
}

// The line of `key` in the file's text, from 1; 0 when there is none.
std::size_t lineOf(const std::string& text, std::string_view key) {
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const std::size_t end = text.find('\n', start);
        if (std::string_view(text).substr(start).starts_with(std::string(key) + " = "))
            return line;
        start = end + 1;
    }
    return 0;
}

// The text with the line of `key` replaced by `line` (nothing: the line taken out).
std::string withLine(std::string text, std::string_view key, const std::string& line) {
    const std::size_t start = text.find("\n" + std::string(key) + " = ") + 1;
    const std::size_t end = text.find('\n', start) + 1;
    return text.replace(start, end - start, line.empty() ? "" : line + "\n");
}

} // namespace

class TestProject : public QObject {
    Q_OBJECT
  private slots:
    void everySettingReadBack_data();
    void everySettingReadBack();
    void oneKeyALine();
    void editorsLineEndsAndMarks();
    void keptFormatsStillRead();
    void brokenFilesRefused_data();
    void brokenFilesRefused();
    void newerFormatNamesItsVersion();
};

void TestProject::everySettingReadBack_data() {
    QTest::addColumn<PopupSettings>("settings");
    QTest::newRow("opening values") << DefaultPopupSettings();
    QTest::newRow("modern opening values") << ModernDefaults();
    QTest::newRow("classic, every setting changed") << everySettingChanged(PopupStyle::Classic);
    QTest::newRow("modern, every setting changed") << everySettingChanged(PopupStyle::Modern);
    PopupSettings negative = DefaultPopupSettings();
    negative.intTime = -0.125;
    negative.modern.pauseAfterClose = kPauseAsFrequency;
    QTest::newRow("a negative delay, a pause as the frequency") << negative;
    PopupSettings longDelay = DefaultPopupSettings();
    longDelay.intTime = 2147483.647;
    QTest::newRow("the longest delay") << longDelay;
}

void TestProject::everySettingReadBack() {
    QFETCH(PopupSettings, settings);
    const std::string text = ProjectText(settings);
    const ProjectReading read = ReadProject(text);
    QVERIFY2(std::holds_alternative<PopupSettings>(read), refusal(read));
    const PopupSettings& back = std::get<PopupSettings>(read);
    QCOMPARE(DifferingOption(back.modern, settings.modern), QString());
    QVERIFY(back == settings);
    QCOMPARE(Bytes(ProjectText(back)), Bytes(text));
}

// A file reads well in a text editor and a diff: a key a line, named as the command line names its options,
// texts in quotes, the message's lines as \n.
void TestProject::oneKeyALine() {
    const std::string text = ProjectText(everySettingChanged(PopupStyle::Modern));
    QVERIFY(IsValidUtf8(text));
    QVERIFY(text.find("\nformat = " + std::to_string(kProjectFormat) + "\n") != std::string::npos);
    for (const char* line :
         {"\nstyle = modern\n", "\ntrigger = both\n", "\ndelay = 2.5\n", "\nlayout = corner\n",
          "\nlang = \"fr-CA\"\n", "\nhidden = \"list\" \"4\\\"2 & <x>\"\n", "\nform-field = \"consent\"\n",
          "\nform-field.kind = checkbox\n",
          "\nform-field.wording = \"privacy notice\" \"https://example.com/privacy?a=1&b=2\"\n",
          "\nemail = \" me@example.com \"\n", "\nmessage = \"  Line one \\\"quoted\\\" \\\\ back\\n"})
        QVERIFY2(text.find(line) != std::string::npos, line);
    QVERIFY(text.find('\r') == std::string::npos);
    QVERIFY(text.ends_with('\n'));
}

// Files saved by editors on other systems: a byte order mark, CR+LF line ends, blank lines, comments and
// blanks around the equals sign.
void TestProject::editorsLineEndsAndMarks() {
    const PopupSettings settings = everySettingChanged(PopupStyle::Modern);
    std::string edited = "\xEF\xBB\xBF";
    for (const char c : ProjectText(settings))
        edited += c == '\n' ? std::string(" \r\n\r\n  # a comment\r\n") : std::string(1, c);
    edited = withLine(edited, "style", "  style=modern");
    const ProjectReading read = ReadProject(edited);
    QVERIFY2(std::holds_alternative<PopupSettings>(read), refusal(read));
    QVERIFY(std::get<PopupSettings>(read) == settings);
}

// A file of the first format, as a site owner may keep for years: it reads as the pop-up it was. A new
// option needs a format of its own, read with the option's opening value from older files.
void TestProject::keptFormatsStillRead() {
    const QByteArray file = ReadFile(QStringLiteral(PROJECTS_DIR "/format-1.tindlewick"));
    QVERIFY(!file.isEmpty());
    const ProjectReading read = ReadProject(file.toStdString());
    QVERIFY2(std::holds_alternative<PopupSettings>(read), refusal(read));
    const PopupSettings& settings = std::get<PopupSettings>(read);
    QCOMPARE(settings.style, PopupStyle::Modern);
    QCOMPARE(settings.strMessage, std::string("Join our list!\r\n\r\nOne letter a month."));
    QCOMPARE(settings.modern.layout, BoxLayout::Corner);
    QCOMPARE(settings.modern.hiddenFields.size(), std::size_t(2));
    QCOMPARE(settings.modern.formFields.size(), std::size_t(1));
    QCOMPARE(settings.modern.formFields[0].wording[1].link, std::string("https://example.com/privacy"));
    QCOMPARE(settings.intTime, 1.5);
    // What later formats added reads as its opening value, and is no key of the first format.
    QCOMPARE(settings.modern.analytics, std::string());
    QCOMPARE(settings.modern.waitForConsent, false);
    const std::string withLater = file.toStdString() + "analytics = \"ga4\"\n";
    const ProjectReading later = ReadProject(withLater);
    QVERIFY(std::holds_alternative<ProjectProblem>(later));
    QCOMPARE(int(std::get<ProjectProblem>(later).kind), int(Kind::UnknownKey));
    QCOMPARE(std::get<ProjectProblem>(later).key, std::string("analytics"));
    // Every file kept from a format reads, the second one with what it added.
    const QStringList kept = QDir(QStringLiteral(PROJECTS_DIR)).entryList({QStringLiteral("*.tindlewick")});
    QCOMPARE(kept.size(), kProjectFormat);
    for (const QString& name : kept) {
        const ProjectReading each =
            ReadProject(ReadFile(QStringLiteral(PROJECTS_DIR "/") + name).toStdString());
        QVERIFY2(std::holds_alternative<PopupSettings>(each), refusal(each).prepend(name.toUtf8() + ": "));
    }
    const ProjectReading second =
        ReadProject(ReadFile(QStringLiteral(PROJECTS_DIR "/format-2.tindlewick")).toStdString());
    QCOMPARE(std::get<PopupSettings>(second).modern.consentCookie,
             std::string("cookieyes-consent=analytics:yes"));
}

void TestProject::brokenFilesRefused_data() {
    const std::string good = ProjectText(everySettingChanged(PopupStyle::Modern));
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("key");
    const auto row = [](const char* name, const std::string& text, Kind kind, std::size_t line,
                        const char* key) {
        QTest::newRow(name) << Bytes(text) << int(kind) << int(line) << QString::fromLatin1(key);
    };
    const std::size_t layout = lineOf(good, "layout");
    row("empty", "", Kind::Empty, 0, "");
    row("only comments and blanks", "# nothing\n\n   \n", Kind::Empty, 0, "");
    row("not UTF-8", withLine(good, "layout", "layout = \"\xC3\x28\""), Kind::NotUtf8, layout, "");
    row("some other file", "<!DOCTYPE html>\n<html></html>\n", Kind::NotKeyValue, 1, "");
    row("another program's settings", "[modern]\nlayout=corner\n", Kind::NotKeyValue, 1, "");
    row("no format first", good.substr(good.find("\nmessage") + 1), Kind::NotAProject, 1, "message");
    row("unknown key", withLine(good, "layout", "shape = corner"), Kind::UnknownKey, layout, "shape");
    row("the command line's own option", withLine(good, "layout", "print = all"), Kind::UnknownKey, layout,
        "print");
    row("repeated key", withLine(good, "layout", "layout = modal\nlayout = corner"), Kind::RepeatedKey,
        layout + 1, "layout");
    row("no word of the choice", withLine(good, "layout", "layout = diagonal"), Kind::BadValue, layout,
        "layout");
    row("number out of range", withLine(good, "phone-width", "phone-width = 10001"), Kind::BadValue,
        lineOf(good, "phone-width"), "phone-width");
    row("number not whole", withLine(good, "scroll", "scroll = 50%"), Kind::BadValue, lineOf(good, "scroll"),
        "scroll");
    row("switch neither true nor false", withLine(good, "teaser", "teaser = yes"), Kind::BadValue,
        lineOf(good, "teaser"), "teaser");
    row("text without quotes", withLine(good, "email", "email = me@example.com"), Kind::BadValue,
        lineOf(good, "email"), "email");
    row("quote left open", withLine(good, "email", "email = \"me@example.com"), Kind::BadValue,
        lineOf(good, "email"), "email");
    row("escape of no meaning", withLine(good, "email", "email = \"me\\q\""), Kind::BadValue,
        lineOf(good, "email"), "email");
    row("delay not seconds", withLine(good, "delay", "delay = 2,5"), Kind::BadValue, lineOf(good, "delay"),
        "delay");
    row("hidden field without its value", withLine(good, "hidden", "hidden = \"list\""), Kind::BadValue,
        lineOf(good, "hidden"), "hidden");
    row("e-mail field after more hidden fields than there are",
        withLine(good, "email-position", "email-position = 5"), Kind::BadValue,
        lineOf(good, "email-position"), "email-position");
    row("a link that is no web address",
        withLine(good, "form-field.wording", "form-field.wording = \"x\" \"javascript:alert(1)\""),
        Kind::BadValue, lineOf(good, "form-field.wording"), "form-field.wording");
    row("a field's part before any field", withLine(good, "layout", "form-field.kind = text"),
        Kind::PartOfNoField, layout, "form-field.kind");
    row("a field without its kind", withLine(good, "form-field.kind", ""), Kind::MissingKey,
        lineOf(good, "form-field"), "form-field.kind");
    row("a key taken out", withLine(good, "layout", ""), Kind::MissingKey, 0, "layout");
    // A file cut short: at a line end, the keys after it are missing; within a line, its line has no end.
    row("cut at a line end", good.substr(0, good.find("\nlayout = ") + 1), Kind::MissingKey, 0, "layout");
    row("cut within a line", good.substr(0, good.size() - 3), Kind::CutOff,
        static_cast<std::size_t>(std::count(good.begin(), good.end(), '\n')), "form-field.untouched");
}

// Nothing is read from a broken file: the problem names the line and the key the reader stopped at.
void TestProject::brokenFilesRefused() {
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(int, line);
    QFETCH(QString, key);
    const ProjectReading read = ReadProject(text.toStdString());
    QVERIFY(std::holds_alternative<ProjectProblem>(read));
    const ProjectProblem& problem = std::get<ProjectProblem>(read);
    QCOMPARE(int(problem.kind), kind);
    QCOMPARE(int(problem.line), line);
    QCOMPARE(QString::fromStdString(problem.key), key);
}

// A file of a newer format is not guessed at: the problem says which version wrote it, and what it needs.
void TestProject::newerFormatNamesItsVersion() {
    std::string text = ProjectText(DefaultPopupSettings());
    text = withLine(text, "format", "format = " + std::to_string(kProjectFormat + 1));
    text = withLine(text, "made-with", "made-with = \"3.1.0\"");
    text += "sparkles = true\n";
    const ProjectReading read = ReadProject(text);
    QVERIFY(std::holds_alternative<ProjectProblem>(read));
    const ProjectProblem& problem = std::get<ProjectProblem>(read);
    QCOMPARE(int(problem.kind), int(Kind::NewerFormat));
    QCOMPARE(problem.value, std::to_string(kProjectFormat + 1));
    QCOMPARE(problem.madeWith, std::string("3.1.0"));
}

QTEST_APPLESS_MAIN(TestProject)
#include "test_project.moc"
