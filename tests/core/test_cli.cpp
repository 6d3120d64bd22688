// The command-line generator, run as a user runs it.
#include "modern_options.h"
#include "provider_fixtures.h"
#include "support.h"

#include "cli/command_line.h"
#include "digest/sha384.h"
#include "generator/options.h"
#include "generator/problem_kinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

namespace {

// The outcome of one run of the command-line program: its exit code, standard output and standard
// error, kept as raw bytes so that encodings and line ends can be checked exactly. An exit code of
// -1 means the program did not start or did not end normally, so a check against 0 or 2 fails in
// either case.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program at CLI_PATH the way a user would: with these arguments and with input fed to
// standard input. Every check in this class goes through here, except the one that needs a shell
// to pass a raw byte.
Run run(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(CLI_PATH, args);
    // If the program cannot start, a default Run is returned: exit code -1 and empty output.
    if (!p.waitForStarted())
        return {};
    // Input is written before the wait, so options that read "-" (--message-file, --provider-form)
    // get it on standard input.
    p.write(input);
    // Closing the write channel gives the program end of file. Without it, a program reading
    // standard input to the end would wait until the timeout.
    p.closeWriteChannel();
    // Waits at most 60 seconds. That leaves room for the row that reads a megabyte message.
    p.waitForFinished(60000);
    // A crash reports its own exit status, not a normal exit, and is mapped to -1 so it cannot
    // pass as success (0) or refusal (2).
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Resolves the \uXXXX escapes of script strings, which mean the same as the characters they stand for.
QString resolveUnicodeEscapes(const QString& latin1) {
    QString out;
    for (qsizetype i = 0; i < latin1.size(); ++i) {
        if (latin1[i] == '\\' && i + 1 < latin1.size() && latin1[i + 1] == '\\') {
            out += "\\\\";
            ++i;
        } else if (latin1[i] == '\\' && latin1.mid(i + 1, 1) == "u") {
            out += QChar(latin1.mid(i + 2, 4).toUShort(nullptr, 16));
            // Skips the 'u' and the four digits. The loop's ++i then moves past the backslash's
            // six-character escape.
            i += 5;
        } else {
            out += latin1[i];
        }
    }
    return out;
}

// As the snippets write a value into an attribute.
QString attribute(QString text) {
    // The '&' is replaced first so that the entities brought in by later replacements are not
    // escaped a second time. For 'a"b' the result is 'a&quot;b'; if '&' came last, it would become
    // 'a&amp;quot;b'.
    return text.replace('&', "&amp;")
        .replace('"', "&quot;")
        .replace('\'', "&#39;")
        .replace('<', "&lt;")
        .replace('>', "&gt;");
}

// The one error line --provider-form gives for the problem, after the option and the file's name.
QString providerFormReason(const ProviderFixture& fixture) {
    // Gives the wording the program is expected to print for each kind of fixture problem. The
    // caller prefixes it with the option and the quoted path, and checks that the error line
    // starts with the result.
    switch (fixture.problem) {
    case FixtureProblem::NoForm:
        return "holds no form; give the whole of the sign-up form your provider gives, from <form to </form>";
    case FixtureProblem::SeveralForms:
        return QString("holds %1 forms; keep only the sign-up form your provider gives")
            .arg(fixture.problemLimit);
    case FixtureProblem::NoEmailInput:
        return "has a form without an e-mail input";
    // For this kind, an empty problemText means the form has no action at all. Otherwise
    // problemText is the address the form posts to, quoted in the message.
    case FixtureProblem::ActionNotWebAddress:
        return fixture.problemText.isEmpty()
                   ? "has a form without an address to post to (no action)"
                   : QString("has a form that posts to '%1', which is not a web address")
                         .arg(fixture.problemText);
    case FixtureProblem::FrameEmbed:
        return QString(
                   "loads its sign-up form in a frame from '%1', so the form is not in it; ask your provider "
                   "for its plain HTML sign-up form")
            .arg(fixture.problemText);
    case FixtureProblem::ScriptEmbed:
        return QString("holds a script from '%1' that builds the sign-up form in the browser")
            .arg(fixture.problemText);
    case FixtureProblem::PlaceholderAction:
        return QString(
                   "has a form whose address '%1' stands in until the provider's script puts in the real one")
            .arg(fixture.problemText);
    // Every problem kind not named above shares the wording for input too large or too deeply
    // nested.
    default:
        return "is too large or too deeply nested to read as a sign-up form";
    }
}

} // namespace

// Registers ProviderFixture with Qt's meta-type system. providerForm_data can then put whole
// fixtures in a data column, and providerForm can fetch them with QFETCH.
Q_DECLARE_METATYPE(ProviderFixture)

class TestCli : public QObject {
    Q_OBJECT
  private slots:
    // Each slot ending in _data fills a table of rows. QtTest then runs the slot of the same name
    // once per row, and QFETCH reads that row's columns.
    void snippets_data();
    void snippets();
    void triggerOptions();
    void pageMatchesSnippets();
    void all();
    void helpAndVersion();
    void helpListsEveryOption();
    void helpWritesEachRow();
    void listOptionsIsTheTable();
    void numbersOutOfRange_data();
    void numbersOutOfRange();
    void problemKindsNameOptions();
    void modernOptions();
    void everyModernOption();
    void askedFields();
    void separateFiles();
    void language();
    void errors_data();
    void errors();
    void messageFile();
    void invalidUtf8Argument();
    void oddInput_data();
    void oddInput();
    void providerForm_data();
    void providerForm();
    void providerFormFromStdin();
    void submitOverridesTheForm_data();
    void submitOverridesTheForm();
    void projectGivesItsSnippets_data();
    void projectGivesItsSnippets();
    void optionsOverrideTheProject();
    void projectRefusals();
};

// Rows of arguments, standard input and the exact standard output expected. snippets() requires
// the output byte for byte and nothing on standard error.
void TestCli::snippets_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    QTest::addColumn<QByteArray>("expected");

    // A 5-second delay with the entry-and-exit trigger puts the timer call in onload and the
    // confirmation in onunload.
    QTest::newRow("body, both with delay")
        << QStringList{"--print", "body", "--delay", "5", "--trigger", "both"} << QByteArray()
        << QByteArray(R"(<body onload="javascript:winTimer();" onunload="javascript:JS_Confirm();">)");
    // Both the "--opt=value" form and a delay written with blanks around a negative zero are
    // accepted. The zero delay with an exit trigger leaves only onunload, with no timer.
    QTest::newRow("body, exit, delay with blanks and zero")
        << QStringList{"--print=body", "--trigger=exit", "--delay", " -0.0 "} << QByteArray()
        << QByteArray(R"(<body onunload="javascript:JS_Confirm();">)");
    QTest::newRow("button") << QStringList{"--print", "button"} << QByteArray()
                            << QByteArray("<script language='JavaScript'>\r\nShowButton();\r\n</script>");
    // Repeating an option is not an error. The later --trigger both replaces exit, so both
    // handlers appear.
    QTest::newRow("given twice, the last counts")
        << QStringList{"--trigger", "exit", "--trigger", "both", "--print", "body"} << QByteArray()
        << QByteArray(R"(<body onload="javascript:JS_Confirm();" onunload="javascript:JS_Confirm();">)");
    // "--subject=" is an empty subject; the next argument is an option of its own.
    QTest::newRow("empty value after =")
        << QStringList{"--subject=", "--trigger=exit", "--print=body"} << QByteArray()
        << QByteArray(R"(<body onunload="javascript:JS_Confirm();">)");
    // A value that looks like an option is still the value.
    QTest::newRow("value that looks like an option")
        << QStringList{"--subject", "--trigger=", "--trigger=exit", "--print=body"} << QByteArray()
        << QByteArray(R"(<body onunload="javascript:JS_Confirm();">)");
}

// The modern box's triggers add to --trigger's; none leaves them alone.
void TestCli::triggerOptions() {
    // With --trigger none, only the modern box's own triggers stay: a scroll of 40 percent and a
    // link fragment. The '#' of "#join" is dropped in the generated setting, and no entry opening
    // is written.
    const Run onlyScrollAndLink = run({"--style", "modern", "--trigger", "none", "--scroll", "40",
                                       "--open-link", "#join", "--print", "body"});
    QCOMPARE(onlyScrollAndLink.exitCode, 0);
    QVERIFY(
        onlyScrollAndLink.out.contains("    delay: 0, // milliseconds after the page has loaded\r\n"
                                       "    scroll: 40, // percent of the page read\r\n"
                                       "    link: \"join\", // a link to #this fragment opens the box\r\n"));
    // "none" must not bring back the entry trigger's call, which the next run shows is the
    // default.
    QVERIFY(!onlyScrollAndLink.out.contains("openByTrigger(\"entry\")"));
    // Without --trigger, the modern box opens on entry. --min-width 768 becomes the media query
    // "(min-width: 768px)" in the widths setting.
    const Run entryAndWidths = run({"--style", "modern", "--min-width", "768", "--print", "body"});
    QCOMPARE(entryAndWidths.exitCode, 0);
    QVERIFY(entryAndWidths.out.contains("    trigger: \"entry\", // \"entry\", \"exit\" or \"both\"\r\n"));
    QVERIFY(entryAndWidths.out.contains("    widths: \"(min-width: 768px)\", //"));
    QVERIFY(entryAndWidths.out.contains("openByTrigger(\"entry\")"));
}

// Runs one snippets_data row: exit code 0, standard output equal to the expected bytes, and an
// empty standard error.
void TestCli::snippets() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    QFETCH(QByteArray, expected);
    const Run r = run(args, stdinData);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
    QVERIFY(r.err.isEmpty());
}

void TestCli::pageMatchesSnippets() {
    // Options shared by the head and page runs, so the page can be checked to embed the head
    // output unchanged. The message mixes "\n" and "\r\n" line ends.
    const QStringList common{"--message",     "Line one\nLine two\r\nend",
                             "--email",       "me@example.org",
                             "--subject",     "Hi",
                             "--button-text", "Go",
                             "--color",       "#000000",
                             "--hover-color", "#FFFFFF",
                             "--frequency",   "weekly",
                             "--delay",       "1.005"};
    const Run head = run(QStringList{"--print", "head"} + common);
    QCOMPARE(head.exitCode, 0);
    // Both line ends of the message become the JavaScript escape "\n" inside the single-quoted
    // msgstr string.
    QVERIFY(head.out.contains("var msgstr='Line one\\nLine two\\nend';\r\n"));
    // A delay of 1.005 seconds is written as 1005 milliseconds, which shows the fraction is kept
    // to the millisecond.
    QVERIFY(head.out.contains("self.setTimeout('JS_Confirm()',  1005)\r\n"));
    // "weekly" shows up as a span of 7 * 24 in the head script.
    QVERIFY(head.out.contains("+ 7 * 24"));
    QVERIFY(head.out.contains("mailto:me@example.org?subject=Hi'"));
    // The head ends with "</Script>" and four trailing blanks, exactly. The page check below
    // relies on these bytes being repeated verbatim.
    QVERIFY(head.out.endsWith("</Script>    "));

    const Run page = run(QStringList{"--print", "page"} + common);
    QCOMPARE(page.exitCode, 0);
    QVERIFY(page.out.startsWith("<html>\r\n<head>\r\n<title>Harrowlight</title>\r\n"));
    // The page holds the head output unchanged, between the ISO-8859-1 meta line and "</head>",
    // followed by the body tag with its onload timer and the button's script.
    QVERIFY(page.out.contains("charset=iso-8859-1'>\r\n" + head.out +
                              "\r\n</head>\r\n\r\n\r\n"
                              "<body onload=\"javascript:winTimer();\">\r\n<script language='JavaScript'>"));
    QVERIFY(page.out.endsWith("</script>\r\n</body>\r\n</html>\r\n"));
}

void TestCli::all() {
    // With no arguments, the program prints everything.
    const Run r = run({});
    QCOMPARE(r.exitCode, 0);
    const Run head = run({"--print", "head"});
    const Run body = run({"--print", "body"});
    const Run button = run({"--print", "button"});
    // Each separate --print output must appear inside the full output, in the order head, body,
    // button. h > 0 also requires the head to come after some leading text, not at the very start.
    const qsizetype h = r.out.indexOf(head.out), b = r.out.indexOf(body.out), k = r.out.indexOf(button.out);
    QVERIFY(h > 0 && b > h && k > b);
    QVERIFY(r.out.contains("<head>"));
}

void TestCli::helpAndVersion() {
    // --help exits 0 and writes only to standard output. Each listed string is a row or default
    // that the help text must contain.
    const Run help = run({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.err.isEmpty());
    for (const char* listed : {"--message TEXT",
                               "--message-file FILE",
                               "--email TEXT",
                               "--subject TEXT",
                               "--button-text TEXT",
                               "--color TEXT",
                               "--hover-color TEXT",
                               "--box-color TEXT",
                               "--box-text-color TEXT",
                               "default '#ffffff'",
                               "default '#1a1a1a'",
                               "--trigger entry|exit|both|none",
                               "--frequency every-time|once-per-session|weekly",
                               "--delay SECONDS",
                               "--print head|body|button|page|policy|all",
                               "--provider-form FILE",
                               "--help",
                               "--version",
                               "default 'yourname@example.com'",
                               "default entry",
                               "default every-time",
                               "default 0",
                               "default all",
                               "Options left out take the main window's opening values.\n"})
        QVERIFY2(help.out.contains(listed), listed);
    // Help wins over the rest of the line, as long as every option has its value.
    QCOMPARE(run({"--print", "head", "--help", "stray"}).out, help.out);

    // --version prints a single line that starts with the program's name and ends with a newline.
    const Run version = run({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("tindlewick-snippets "));
    QVERIFY(version.out.endsWith('\n'));
    QCOMPARE(version.out.count('\n'), 1);
}

// Rows of arguments that must be refused, each with a fragment ("named") the error line must
// contain. errors() adds the rules shared by all rows: exit code 2, empty standard output, and one
// prefixed line.
void TestCli::errors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("named");

    QTest::newRow("delay not a number")
        << QStringList{"--delay", "abc"}
        << QByteArray(
               "--delay 'abc' is not a number of seconds; use digits with a period for a fraction, such "
               "as 5 or 2.5 (no thousands separators, no exponent)\n");
    // An empty value and one of blanks only both give the "has no number" wording. " -0.0 " in
    // snippets_data is accepted because it holds digits.
    QTest::newRow("delay empty") << QStringList{"--delay", ""}
                                 << QByteArray("--delay '' has no number; give a number of seconds such as 5 "
                                               "or 2.5, or 0 for no delay\n");
    QTest::newRow("delay blanks only")
        << QStringList{"--delay", "  "} << QByteArray("--delay '  ' has no number");
    QTest::newRow("delay nan") << QStringList{"--delay", "nan"} << QByteArray("'nan'");
    QTest::newRow("delay with unit") << QStringList{"--delay", "5s"} << QByteArray("'5s'");
    QTest::newRow("delay with comma") << QStringList{"--delay", "2,5"} << QByteArray("'2,5'");
    // 3000000 seconds is 3,000,000,000 milliseconds, which is more than the 2147483647
    // milliseconds a browser timer holds. So the delay is refused with the limit given in seconds.
    QTest::newRow("delay beyond browser timers")
        << QStringList{"--delay", "3000000"}
        << QByteArray("--delay '3000000' is too long: browsers hold at most 2147483.647 seconds (about 24.8 "
                      "days)\n");
    QTest::newRow("unknown trigger") << QStringList{"--trigger", "hover"} << QByteArray("--trigger 'hover'");
    QTest::newRow("unknown frequency") << QStringList{"--frequency", "daily"} << QByteArray("'daily'");
    QTest::newRow("unknown print") << QStringList{"--print", "foot"} << QByteArray("'foot'");
    // A line break inside a value is shown as the two characters \n. The error stays on the one
    // line that errors() requires.
    QTest::newRow("line break in a value") << QStringList{"--trigger", "a\nb"} << QByteArray("'a\\nb'");
    QTest::newRow("delay=value") << QStringList{"--delay=abc"} << QByteArray("--delay 'abc' is not a number");
    QTest::newRow("trigger=value") << QStringList{"--trigger=hover"} << QByteArray("--trigger 'hover'");
    // "--print=" gives the empty value, which is refused as a choice. It is not read as a missing
    // value.
    QTest::newRow("print= with nothing") << QStringList{"--print="} << QByteArray("--print ''");
    QTest::newRow("a teaser for a form in the page")
        << QStringList{"--style", "modern", "--layout", "inline", "--teaser"}
        << QByteArray("--teaser cannot go with --layout inline");
    QTest::newRow("a form in the page on a phone")
        << QStringList{"--style", "modern", "--phone-layout", "inline"}
        << QByteArray("--phone-layout 'inline'");
    QTest::newRow("teaser text without the teaser")
        << QStringList{"--style", "modern", "--teaser-text", "Join"} << QByteArray("--teaser-text");
    QTest::newRow("a layout in the classic style")
        << QStringList{"--layout", "corner"} << QByteArray("--layout");
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << QByteArray("'--colour'");
    // An unknown option given with "=value" is named whole, value included.
    QTest::newRow("unknown option=value") << QStringList{"--colour=red"} << QByteArray("'--colour=red'");
    QTest::newRow("stray argument") << QStringList{"--print", "head", "stray"} << QByteArray("'stray'");
    QTest::newRow("missing value") << QStringList{"--email"}
                                   << QByteArray("--email needs a value: --email TEXT");
    // A value-taking option as the last argument is refused as missing, even after valid options.
    QTest::newRow("missing value after others")
        << QStringList{"--print", "head", "--delay"} << QByteArray("--delay needs a value");
    QTest::newRow("help=x") << QStringList{"--help=x"}
                            << QByteArray("--help takes no value, yet was given 'x'");
    QTest::newRow("version=1") << QStringList{"--version=1"} << QByteArray("--version takes no value");
    QTest::newRow("missing file") << QStringList{"--message-file", "/nonexistent/m.txt"}
                                  << QByteArray("/nonexistent/m.txt");
    QTest::newRow("folder as file") << QStringList{"--message-file", "/"} << QByteArray("--message-file '/'");
    // A message given both with --message and with --message-file is refused, and --message-file
    // is the one named.
    QTest::newRow("message twice") << QStringList{"--message", "a", "--message-file", "-"}
                                   << QByteArray("--message-file");

    // The modern style's options.
    const QStringList modern{"--style", "modern"};
    QTest::newRow("unknown style") << QStringList{"--style", "retro"}
                                   << QByteArray("--style 'retro' is not one of");
    // Options that only the modern style reads. Each is given alone, without --style modern, and
    // must be refused with its option and value named.
    const std::pair<const char*, const char*> modernOnly[] = {{"--action", "https://list.example.com/s"},
                                                              {"--email-field", "EMAIL"},
                                                              {"--hidden", "list=42"},
                                                              {"--email-position", "1"},
                                                              {"--method", "get"},
                                                              {"--enctype", "text/plain"},
                                                              {"--submit", "same-window"},
                                                              {"--thanks", "Thanks"},
                                                              {"--box-color", "ivory"},
                                                              {"--box-text-color", "navy"},
                                                              {"--exit-sensitivity", "20"},
                                                              {"--provider-form", "form.html"},
                                                              {"--files", "."},
                                                              {"--files-path", "/assets/"}};
    // One row per option, named after it. The expected text is built from the pair, so each row
    // checks its own option and value.
    for (const auto& [option, value] : modernOnly)
        QTest::newRow(qPrintable(QStringLiteral("%1 with the classic style").arg(option)))
            << QStringList{option, value}
            << QStringLiteral("%1 '%2' is used only by the modern style").arg(option, value).toUtf8();
    QTest::newRow("not a CSS colour")
        << modern + QStringList{"--color", "red;"} << QByteArray("--color 'red;' is not a CSS colour");
    QTest::newRow("mouse-over colour") << modern + QStringList{"--hover-color", "#12"}
                                       << QByteArray("--hover-color '#12' is not a CSS colour");
    QTest::newRow("box colour") << modern + QStringList{"--box-color", "rgb(1,2)"}
                                << QByteArray("--box-color 'rgb(1,2)' is not a CSS colour");
    QTest::newRow("box text colour") << modern + QStringList{"--box-text-color", "blak"}
                                     << QByteArray("--box-text-color 'blak' is not a CSS colour");
    // #777777 on #FFFFFF falls just short of the 4.5:1 contrast required for text. The message
    // gives the contrast found, to two decimals.
    QTest::newRow("box colours too alike")
        << modern + QStringList{"--box-color", "#FFFFFF", "--box-text-color", "#777777"}
        << QByteArray(
               "--box-text-color '#777777' on --box-color '#FFFFFF' has a contrast of only 4.47:1; text "
               "needs at least 4.5:1");
    // The opening background is the one the text is measured against.
    QTest::newRow("light text on the opening box")
        << modern + QStringList{"--box-text-color", "silver"}
        << QByteArray("--box-text-color 'silver' on --box-color '#ffffff' has a contrast of only 1.81:1");
    // A --files-path must start from the site's top, with a leading '/'. "assets/" is refused.
    QTest::newRow("files path not from the top")
        << modern + QStringList{"--files", "/nonexistent", "--files-path", "assets/"}
        << QByteArray("--files-path 'assets/' is not a folder of the site; give a path from its top");
    QTest::newRow("files path without files") << modern + QStringList{"--files-path", "/assets/"}
                                              << QByteArray("--files-path '/assets/' says where the files of "
                                                            "--files go on the site; add --files FOLDER");
    // --print policy needs --files. Without it, the refusal names what the policy output is.
    QTest::newRow("policy without files") << QStringList{"--print", "policy"}
                                          << QByteArray("--print policy prints the Content-Security-Policy");
    // No folder can be made under /proc, so writing the files fails. The message names a path in
    // the folder that starts with "tindlewick-".
    QTest::newRow("files into a folder that cannot be made")
        << modern + QStringList{"--files", "/proc/tindlewick"} << QByteArray("'/proc/tindlewick/tindlewick-");
    QTest::newRow("javascript: action") << modern + QStringList{"--action", "javascript:alert(1)"}
                                        << QByteArray("--action 'javascript:alert(1)' is not a web address");
    QTest::newRow("data: action") << modern + QStringList{"--action=data:text/html,x"}
                                  << QByteArray("--action 'data:text/html,x' is not a web address");
    // An action with a blank in it is refused, whatever its scheme.
    QTest::newRow("action with a blank") << modern + QStringList{"--action", "https://a.example/b c"}
                                         << QByteArray("holds blanks or control characters");
    QTest::newRow("empty e-mail field")
        << modern + QStringList{"--action", "https://list.example.com/s", "--email-field="}
        << QByteArray("--email-field is empty");
    // Field names with control characters are refused, with the line break shown escaped as in the
    // other rows.
    QTest::newRow("line break in the e-mail field")
        << modern + QStringList{"--action", "https://list.example.com/s", "--email-field", "E\nMAIL"}
        << QByteArray("--email-field 'E\\nMAIL' holds control characters, which a field name cannot\n");
    QTest::newRow("line break in a hidden field's name")
        << modern + QStringList{"--action", "https://list.example.com/s", "--hidden", "li\nst=42"}
        << QByteArray("--hidden 'li\\nst' holds control characters, which a field name cannot\n");
    // These provider-form options are refused with the modern style when --action is missing,
    // because each describes the provider's form at that address.
    for (const auto& [option, value] :
         {std::pair{"--email-field", "EMAIL"}, std::pair{"--hidden", "list=42"},
          std::pair{"--email-position", "0"}, std::pair{"--method", "get"},
          std::pair{"--enctype", "multipart/form-data"}, std::pair{"--submit", "hidden-frame"}})
        QTest::newRow(qPrintable(QStringLiteral("%1 without --action").arg(option)))
            << modern + QStringList{option, value}
            << QStringLiteral("%1 '%2' goes with --action, the provider's form address")
                   .arg(option, value)
                   .toUtf8();
    QTest::newRow("the button's caption without the button")
        << modern + QStringList{"--dont-show-again-text", "Nope"}
        << QByteArray(
               "--dont-show-again-text 'Nope' is the caption of the button --dont-show-again puts in the "
               "box; add --dont-show-again\n");
    // No --action is given here, yet the error line is about the missing '='. Since errors()
    // allows only one line, this is the one reported for this input.
    QTest::newRow("hidden without =")
        << modern + QStringList{"--hidden", "list"} << QByteArray("--hidden 'list' has no '='");
    QTest::newRow("hidden without a name")
        << modern + QStringList{"--action", "https://list.example.com/s", "--hidden", "=42"}
        << QByteArray("--hidden '=42' has no name");
    const QStringList action{"--action", "https://list.example.com/s"};
    // Choices must match exactly. "put" is not a choice, and neither is "POST" in capitals.
    QTest::newRow("unknown method") << modern + action + QStringList{"--method", "put"}
                                    << QByteArray("--method 'put' is not one of post, get\n");
    QTest::newRow("method in capitals") << modern + action + QStringList{"--method", "POST"}
                                        << QByteArray("--method 'POST' is not one of post, get\n");
    QTest::newRow("unknown encoding")
        << modern + action + QStringList{"--enctype", "application/json"}
        << QByteArray("--enctype 'application/json' is not one of multipart/form-data, text/plain, "
                      "application/x-www-form-urlencoded\n");
    QTest::newRow("unknown submit target")
        << modern + action + QStringList{"--submit", "_blank"}
        << QByteArray("--submit '_blank' is not one of new-tab, same-window, hidden-frame\n");
    // --email-position counts the --hidden fields before the e-mail input. "-1" is refused as not
    // a whole number.
    QTest::newRow("email position not a number")
        << modern + action + QStringList{"--hidden", "list=42", "--email-position", "-1"}
        << QByteArray("--email-position '-1' is not a whole number of --hidden fields, such as 0 or 1\n");
    // With two --hidden fields, the position can be 0, 1 or 2, so 3 is refused and the valid range
    // is named.
    QTest::newRow("email position past the hidden fields")
        << modern + action + QStringList{"--hidden", "a=1", "--hidden", "b=2", "--email-position", "3"}
        << QByteArray("--email-position '3' is more than the 2 --hidden fields given; it counts the --hidden "
                      "fields before the e-mail field, from 0 to 2\n");
    QTest::newRow("email position without hidden fields")
        << modern + action + QStringList{"--email-position", "1"}
        << QByteArray("--email-position '1' is more than the 0 --hidden fields given");
    // "2O" ends in the letter O, not a zero, so it is not a whole number.
    QTest::newRow("exit sensitivity not a number")
        << modern + QStringList{"--exit-sensitivity", "2O"}
        << QByteArray("--exit-sensitivity '2O' is not a whole number");
    // A provider's form file gives the form's own fields. Each field option given beside it is
    // refused as a conflict. "offscreen-trap.html" is one of the provider fixtures.
    const QString form = ProviderFixturePath("offscreen-trap.html");
    for (const auto& [option, value] :
         {std::pair{"--action", "https://list.example.com/s"}, std::pair{"--email-field", "EMAIL"},
          std::pair{"--hidden", "list=42"}, std::pair{"--email-position", "0"}, std::pair{"--method", "get"},
          std::pair{"--enctype", "text/plain"}})
        QTest::newRow(qPrintable(QStringLiteral("--provider-form with %1").arg(option)))
            << modern + QStringList{"--provider-form", form, option, value}
            << QStringLiteral("%1 '%2' cannot be used with --provider-form; give only one of them")
                   .arg(option, value)
                   .toUtf8();
    // An unreadable form is named with the system's reason, here a missing file.
    QTest::newRow("provider form missing")
        << modern + QStringList{"--provider-form", "/nonexistent/form.html"}
        << QByteArray("--provider-form '/nonexistent/form.html' cannot be read: No such file or directory\n");
    QTest::newRow("provider form is a folder")
        << modern + QStringList{"--provider-form", "/"} << QByteArray("--provider-form '/' cannot be read");
    // Only one option can read standard input. Giving "-" to both is refused.
    QTest::newRow("provider form and message both from standard input")
        << modern + QStringList{"--provider-form", "-", "--message-file", "-"}
        << QByteArray("both read standard input");
    // The language tag uses '-' as its separator, so an underscore is refused, with examples of
    // valid tags.
    QTest::newRow("language tag with an underscore")
        << modern + QStringList{"--lang", "pt_BR"}
        << QByteArray(
               "--lang 'pt_BR' is not a language tag; give one such as de, pt-BR, es-419 or zh-Hant\n");
    QTest::newRow("direction not a choice") << modern + QStringList{"--dir", "right"}
                                            << QByteArray("--dir 'right' is not one of auto, ltr, rtl\n");
    QTest::newRow("exit sensitivity too large") << modern + QStringList{"--exit-sensitivity", "201"}
                                                << QByteArray("--exit-sensitivity '201' is out of range");
    // The triggers: not a whole number, out of range, crossed widths, a fragment links cannot hold, and
    // none of entry or exit for a classic box, which has no other trigger.
    QTest::newRow("time with a fraction")
        << modern + QStringList{"--time", "2.5"}
        << QByteArray("--time '2.5' is not a whole number of seconds, such as 30\n");
    QTest::newRow("scroll past the page")
        << modern + QStringList{"--scroll", "150"}
        << QByteArray("--scroll '150' is out of range; give a percentage of the page from 1 to 100, or 0 to "
                      "leave it out\n");
    QTest::newRow("page views negative")
        << modern + QStringList{"--page-views", "-2"} << QByteArray("--page-views '-2' is out of range");
    QTest::newRow("min width too large")
        << modern + QStringList{"--min-width", "20000"} << QByteArray("--min-width '20000' is out of range");
    QTest::newRow("widths crossed")
        << modern + QStringList{"--max-width", "767", "--min-width", "768"}
        << QByteArray("--max-width '767' is less than --min-width '768'; no window would be both");
    QTest::newRow("link fragment with a blank")
        << modern + QStringList{"--open-link", "join us"}
        << QByteArray("--open-link 'join us' is not a fragment the box can find in links");
    // A classic box has only the entry and exit triggers, so --trigger none without the modern
    // style is refused.
    QTest::newRow("no trigger in the classic style")
        << QStringList{"--trigger", "none"}
        << QByteArray("--trigger 'none' leaves the box to the modern style's triggers; add --style modern");
}

// The modern style through the pinned options: each reaches its place in the snippets.
// Every option the command line knows, each on a line of its own in --help.
void TestCli::helpListsEveryOption() {
    // Every option name the program reports must start a help line, indented by two blanks. The
    // size check guards against an empty or shrunken list passing.
    const QByteArray help = run({"--help"}).out;
    const std::vector<std::string> options = tindlewick::cli::OptionNames();
    QVERIFY(options.size() >= 20); // as many as when this test was written, or more
    for (const std::string& option : options) {
        // The newline and two-blank indent keep a mention of the option inside another row's text
        // from counting.
        const QByteArray listed = "\n  " + QByteArray::fromStdString(option);
        // Whole, not as the start of a longer one (--submit, --submit-caption).
        bool whole = false;
        // Tries each occurrence until one is followed by a blank or a newline. So "--submit" is
        // not satisfied by a line that only lists "--submit-caption".
        for (qsizetype at = help.indexOf(listed); at >= 0 && !whole; at = help.indexOf(listed, at + 1)) {
            const char after = help.at(at + listed.size());
            whole = after == ' ' || after == '\n';
        }
        QVERIFY2(whole, option.c_str());
    }
}

// Converts a string_view to QString with its explicit length. The view may not end in a null
// character, so its data pointer alone would not do.
QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// --help's line for each row: a number's range and unit, and the default where the row has one.
void TestCli::helpWritesEachRow() {
    // For each row of the option table, finds its help line and checks the range, the style note
    // and the default that the row calls for.
    const QString help = QString::fromUtf8(run({"--help"}).out);
    for (const tindlewick::OptionRow& row : tindlewick::kOptions) {
        // An option's line runs to the next line that starts with an option.
        const qsizetype at = help.indexOf("\n  --" + Latin(row.name) + " ");
        QVERIFY2(at >= 0, row.name.data());
        // The row's text runs up to the next line that starts an option, or to the end of the
        // help.
        const qsizetype next = help.indexOf("\n  --", at + 1);
        // simplified() joins wrapped lines and collapses blanks, so a phrase split across lines
        // still matches.
        const QString line = help.mid(at, next < 0 ? -1 : next - at).simplified();
        // Only whole numbers with a real range (most > least) must show it, as "least to most
        // unit". For example, least 1, most 100 and a unit of "x" would give "1 to 100 x".
        if (row.kind == tindlewick::OptionKind::WholeNumber && row.most > row.least)
            QVERIFY2(line.contains(QString("%1 to %2 %3").arg(row.least).arg(row.most).arg(Latin(row.unit))),
                     qPrintable(line));
        if (row.rules & tindlewick::kModernOnly)
            QVERIFY2(line.contains("modern style"), qPrintable(line));
        const std::string value = tindlewick::OptionDefault(row);
        // Rows with their own code, rows with an empty default, and switches are not checked for a
        // default.
        if (!(row.rules & tindlewick::kOwnCode) && !value.empty() &&
            row.kind != tindlewick::OptionKind::Switch)
            QVERIFY2(line.contains(row.special && value == std::to_string(*row.special)
                                       ? "default: " + Latin(row.specialMeaning)
                                       : "default " + QString::fromStdString(value)) ||
                         line.contains("default '" + QString::fromStdString(value) + "'"),
                     qPrintable(line));
    }
}

// --list-options json prints every row as the table has it, for the browser tests and other front ends.
void TestCli::listOptionsIsTheTable() {
    // --list-options json prints a JSON array with one object per row of kOptions, in the table's
    // order. The loop compares every field with the table.
    const Run listed = run({"--list-options", "json"});
    QCOMPARE(listed.exitCode, 0);
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(listed.out, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(std::size_t(rows.size()), tindlewick::kOptions.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const tindlewick::OptionRow& row = tindlewick::kOptions[std::size_t(i)];
        const QJsonObject json = rows[i].toObject();
        QCOMPARE(json["name"].toString(), Latin(row.name));
        QCOMPARE(json["iniKey"].toString(), Latin(row.iniKey));
        QCOMPARE(json["control"].toString(), Latin(row.control));
        QCOMPARE(json["kind"].toString(), Latin(tindlewick::OptionKindName(row.kind)));
        QCOMPARE(json["help"].toString(), QString::fromUtf8(row.help.data(), qsizetype(row.help.size())));
        // The rule flags come out as JSON booleans under "rules".
        QCOMPARE(json["rules"]["modernOnly"].toBool(), bool(row.rules & tindlewick::kModernOnly));
        QCOMPARE(json["rules"]["providerOnly"].toBool(), bool(row.rules & tindlewick::kProviderOnly));
        QCOMPARE(json["rules"]["needs"].toString(), Latin(row.needs));
        QCOMPARE(json["rules"]["notWith"].toString(), Latin(row.notWith));
        QStringList choices;
        for (const tindlewick::OptionChoice& choice : row.choices)
            choices << Latin(choice.word);
        // The choices are the table's words, in order. A row without choices must give an empty
        // list.
        QCOMPARE(json["choices"].toVariant().toStringList(), choices);
        // Ranged whole numbers carry their limits and default as JSON numbers, so the default's
        // text must convert with std::stoi. Other rows are checked only when they list a default,
        // as a string.
        if (row.kind == tindlewick::OptionKind::WholeNumber && row.most > row.least) {
            QCOMPARE(json["least"].toInt(), row.least);
            QCOMPARE(json["most"].toInt(), row.most);
            QCOMPARE(json["default"].toInt(), std::stoi(tindlewick::OptionDefault(row)));
        } else if (json.contains("default")) {
            QCOMPARE(json["default"].toVariant().toString(),
                     QString::fromStdString(tindlewick::OptionDefault(row)));
        }
    }
    // JSON is the only format. Any other is refused with exit code 2.
    const Run other = run({"--list-options", "xml"});
    QCOMPARE(other.exitCode, 2);
    QVERIFY2(other.err.contains("--list-options 'xml' is not one of json"), other.err.constData());
}

// Each number the table gives a range is refused just past either end, naming its option and its limit.
void TestCli::numbersOutOfRange_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("most");
    // Each table row marked outOfRange gives two rows: one just above most and one just below the
    // lowest accepted value.
    for (const tindlewick::OptionRow& row : tindlewick::kOptions) {
        if (!row.outOfRange)
            continue;
        // When a row has a special value, it counts as accepted, so "below" goes under it. With
        // least 0, no special value and most 100, the rows are 101 and -1.
        const int below = row.special.value_or(row.least) - 1;
        QTest::addRow("--%s %d", row.name.data(), row.most + 1)
            << Latin(row.name) << row.most + 1 << row.most;
        QTest::addRow("--%s %d", row.name.data(), below) << Latin(row.name) << below << row.most;
    }
}

void TestCli::numbersOutOfRange() {
    QFETCH(QString, option);
    QFETCH(int, value);
    QFETCH(int, most);
    // Modern style is given because many ranged options are modern-only, and without it they would
    // be refused for that reason.
    const Run refused = run({"--style", "modern", "--" + option, QString::number(value)});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(("--" + option + " '" + QString::number(value) + "'").toUtf8()),
             refused.err.constData());
    // The error must name the upper limit even for the value below the range, since "most" is the
    // only limit fetched.
    QVERIFY2(refused.err.contains(QByteArray::number(most)), refused.err.constData());
    // The upper limit itself is accepted, which pins the refusal to the first value past it.
    const Run taken = run({"--style", "modern", "--" + option, QString::number(most)});
    QCOMPARE(taken.exitCode, 0);
}

// The option each kind of problem is worded for is one the command line takes.
void TestCli::problemKindsNameOptions() {
    const std::vector<std::string> options = tindlewick::cli::OptionNames();
    // Options in kProblemKinds are stored without the leading "--", so it is added before the
    // lookup. Kinds with an empty option name no option and are skipped.
    for (const tindlewick::ProblemKindRow& row : tindlewick::kProblemKinds)
        if (!row.option.empty())
            QVERIFY2(std::find(options.begin(), options.end(), "--" + std::string(row.option)) !=
                         options.end(),
                     row.option.data());
}

// Every field of the modern options has its option, used only by the modern style: the provider's fields
// typed one by one, or read from its form with the fields to --ask.
void TestCli::everyModernOption() {
    // EveryModernOptionChanged gives modern options that all differ from the opening values, as
    // the next line requires. So each one must show in the output.
    const tindlewick::ModernOptions changed = EveryModernOptionChanged();
    QCOMPARE(ModernOptionsLeftAsOpened(changed), 0);
    QTemporaryFile form;
    QVERIFY(form.open());
    form.write(kEveryModernOptionForm);
    form.close();
    QTemporaryDir files;
    // Turns those options into command-line arguments, using the temporary form file and the
    // temporary files folder.
    const QStringList args = ModernArguments(changed, form.fileName(), files.path());
    // "--trigger both" matches the EntryAndExit trigger given to the in-process build below.
    // Without it the two bodies would differ.
    const Run r = run(QStringList{"--style", "modern", "--trigger", "both", "--print", "body"} + args);
    QCOMPARE(r.exitCode, 0);
    // The box the core builds from the options is the box the command line builds from the form.
    tindlewick::PopupSettings settings = tindlewick::DefaultPopupSettings();
    settings.style = tindlewick::PopupStyle::Modern;
    settings.strMessage = tindlewick::DefaultMessage(settings.style);
    settings.modern = changed;
    settings.trigger = tindlewick::PopupTrigger::EntryAndExit;
    tindlewick::GeneratorState state;
    tindlewick::BuildSnippets(settings, state, tindlewick::Sha384);
    QCOMPARE(r.out, QByteArray::fromStdString(state.strBodyTag));
    // The script and style sheet are the files written, under the names the snippets load.
    QCOMPARE(state.siteFiles.size(), std::size_t(2));
    QByteArray written;
    for (const tindlewick::SiteFile& file : state.siteFiles) {
        QVERIFY2(r.out.contains("\"/assets/box/" + QByteArray::fromStdString(file.name) + "\""),
                 file.name.data());
        QFile saved(QDir(files.path()).filePath(QString::fromStdString(file.name)));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(file.bytes));
        written += QByteArray::fromStdString(file.bytes);
    }
    // The folder holds exactly the two files the build gives, and nothing else.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files).size(), 2);
    QVERIFY(written.contains("exitSensitivity: 35,"));
    QVERIFY(written.contains("noté"));
    // Fragments of the body that show the form's options: the escaped action, the method, the
    // encoding and the hidden frame target. The hidden values are written escaped.
    for (const char* written :
         {R"(<form method="get" action="https://list.example.com/s?u=1&amp;id=2" target="tindlewick-frame" )"
          R"(enctype="multipart/form-data">)",
          R"(name="EMAIL")", R"(name="list" value="4&quot;2 &amp; &lt;x&gt;")",
          // One hidden field before the e-mail input, the others after it, the company between them.
          "<input type=\"hidden\" name=\"b_trap\" value=\"\">\r\n<label for=\"tindlewick-email\">",
          "autofocus>\r\n<input type=\"hidden\" name=\"list\"",
          "<input id=\"tindlewick-field-1\" type=\"text\" name=\"COMPANY\">\r\n<input type=\"hidden\" "
          "name=\"größe\"",
          R"(<iframe name="tindlewick-frame")"})
        QVERIFY2(r.out.contains(written), written);

    // Every option but the form's fields, which come only from --provider-form.
    tindlewick::ModernOptions typed = changed;
    // Form fields are dropped from the copy typed as options, since only --provider-form supplies
    // them. Every other option is given by itself.
    typed.formFields.clear();
    // --provider-form and --ask too
    const QStringList each = ModernArguments(typed, {}, files.path()) + args.mid(0, 4);
    // Each option with its value, or a switch (followed by another option) alone.
    for (qsizetype i = 0; i < each.size();) {
        const bool isSwitch = i + 1 == each.size() || each[i + 1].startsWith("--");
        const Run classic = run(isSwitch ? QStringList{each[i]} : QStringList{each[i], each[i + 1]});
        QCOMPARE(classic.exitCode, 2);
        // A switch's refusal reads "OPTION is used", while one with a value quotes it as "OPTION
        // '".
        QVERIFY2(classic.err.contains(each[i].toUtf8() + (isSwitch ? " is used" : " '")),
                 classic.err.constData());
        QVERIFY2(classic.err.contains("is used only by the modern style"), classic.err.constData());
        i += isSwitch ? 1 : 2;
    }
}

// What the box asks besides the address: what the form requires, and what --ask names; standard error
// says, a line each, what happens to every field in sight.
void TestCli::askedFields() {
    // Fixture whose form requires some fields. It checks the notes on standard error and the
    // inputs the box asks for.
    const QString path = ProviderFixturePath("required-merge-fields.html");
    const QString given = QString("tindlewick-snippets: --provider-form '%1': ").arg(path);
    const Run r = run({"--style", "modern", "--provider-form", path, "--ask", "LNAME", "--print", "body"});
    QCOMPARE(r.exitCode, 0);
    // One note per field in sight, in the form's order. A required field is asked; a field named
    // by --ask is asked; other fields are left out and not sent, with the --ask that would add
    // them.
    QCOMPARE(
        QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts),
        QStringList({given + "\"First Name\" ('FNAME') is required by the form; the box asks for it",
                     given + "\"Last Name\" ('LNAME') is asked, as --ask chose",
                     given + "\"Email\" ('gdpr[11]') is not asked, and not sent, as the untouched form does "
                             "not send it; add --ask 'gdpr[11]' to ask for it",
                     given + "\"Customized Online Advertising\" ('gdpr[12]') is not asked, and not sent, as "
                             "the untouched form does not send it; add --ask 'gdpr[12]' to ask for it"}));
    // Asked fields get numbered ids in the order they appear. A field asked only through --ask
    // carries the "(optional)" mark.
    for (const char* written :
         {"<label for=\"tindlewick-field-1\">First Name</label>\r\n<input id=\"tindlewick-field-1\" "
          "type=\"text\" name=\"FNAME\" required>",
          "<label for=\"tindlewick-field-2\">Last Name (optional)</label>"})
        QVERIFY2(r.out.contains(written), written);

    // --ask for a name the form does not have is refused with the form's field names, in order.
    const Run unknown = run({"--style", "modern", "--provider-form", path, "--ask", "PHONE"});
    QCOMPARE(unknown.exitCode, 2);
    QCOMPARE(unknown.err,
             QString("tindlewick-snippets: --ask 'PHONE' is not a field of --provider-form '%1'; its "
                     "fields are 'FNAME', 'LNAME', 'gdpr[11]', 'gdpr[12]'\n")
                 .arg(path)
                 .toUtf8());
    // --ask without --provider-form is refused even when --action is given, since the names it
    // takes come from a form file.
    const Run noForm = run({"--style", "modern", "--action", "https://example.com/s", "--ask", "FNAME"});
    QCOMPARE(noForm.exitCode, 2);
    QVERIFY2(noForm.err.contains("--ask 'FNAME' names a field of the provider's form; add "
                                 "--provider-form"),
             noForm.err.constData());
}

void TestCli::modernOptions() {
    // Fields typed one by one: the '&' in the action, an empty hidden value, a thanks text and an
    // exit sensitivity.
    const Run r = run({"--style", "modern", "--action", "https://list.example.com/s?u=1&id=2",
                       "--email-field", "EMAIL", "--hidden", "b_trap=", "--hidden", "list=42", "--thanks",
                       "Merci!", "--trigger", "both", "--exit-sensitivity", "35", "--print", "body"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    // The action's '&' becomes "&amp;" in the attribute, and the default target is _blank. Hidden
    // fields keep their order, and an empty value stays as value="".
    for (const char* written :
         {R"(action="https://list.example.com/s?u=1&amp;id=2" target="_blank">)", R"(name="EMAIL")",
          "<input type=\"hidden\" name=\"b_trap\" value=\"\">\r\n"
          "<input type=\"hidden\" name=\"list\" value=\"42\">",
          "thanks: \"Merci!\"", "exitSensitivity: 35,"})
        QVERIFY2(r.out.contains(written), written);

    // The modern button escapes its caption as HTML, so "<now>" is shown as text.
    const Run button = run({"--style=modern", "--button-text", "Join <now>", "--print", "button"});
    QCOMPARE(button.out,
             QByteArray(R"(<button type="button" class="tindlewick-button">Join &lt;now&gt;</button>)"));
    const Run page = run({"--style", "modern", "--print", "page"});
    QVERIFY(page.out.startsWith("<!DOCTYPE html>\r\n"));
    // The modern box has no OK button, so its opening message does not ask for one.
    const Run box = run({"--style", "modern", "--print", "body"});
    // Modern and classic opening messages differ. Only the classic head asks for a click on OK,
    // with its quotes escaped for the script string.
    QVERIFY(box.out.contains("<p id=\"tindlewick-message\">Subscribe today and:\r\n"));
    QVERIFY(!box.out.contains("Click OK"));
    QVERIFY(run({"--print", "head"}).out.contains("Click OK to \\'subscribe\\' now!"));
    // With no --print, the modern output is in labelled sections. The body section starts with the
    // host div.
    const Run all = run({"--style", "modern"});
    QVERIFY(
        all.out.contains("== Paste just before the </body> tag of your page:\n<div id=\"tindlewick-host\">"));
}

// --files writes the two files into a folder it makes, and --print all says where they go on the site and
// what its policy must allow; --print policy prints the policy alone.
void TestCli::separateFiles() {
    QTemporaryDir temporary;
    // A folder name with a blank, not yet made, shows that --files creates it and takes such
    // paths.
    const QString folder = temporary.filePath(QStringLiteral("new folder"));
    const QStringList args{"--style", "modern", "--action",     "https://lists.example.com/s",
                           "--files", folder,   "--files-path", "/static"};
    const Run all = run(args);
    QCOMPARE(all.exitCode, 0);
    // Exactly one style sheet and one script, found by their "tindlewick-" prefix and extension.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    const QStringList sheets = QDir(folder).entryList({"tindlewick-*.css"}, QDir::Files);
    const QStringList scripts = QDir(folder).entryList({"tindlewick-*.js"}, QDir::Files);
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(scripts.size(), 1);
    const QStringList files{sheets[0], scripts[0]}; // in the order the snippets load them
    // The policy allows the site's own scripts and styles, and form posts to the action's origin.
    // The path "/s" is not part of it.
    const QByteArray policy = "script-src 'self'; style-src 'self'; form-action https://lists.example.com";
    // --print all ends with the files to upload, in the order the snippets load them, then the
    // policy line. The files path "/static" is given without a trailing slash and is printed as
    // given.
    QVERIFY2(all.out.endsWith("\n\n== Put these files in the folder /static of your site:\n" +
                              files[0].toUtf8() + "\n" + files[1].toUtf8() +
                              "\n\n== Your site's Content-Security-Policy must allow (add these sources to "
                              "its own directives):\n" +
                              policy + "\n"),
             all.out.constData());
    // The script is loaded from the files path with an integrity value that starts with "sha384-".
    QVERIFY(all.out.contains("<script src=\"/static/" + files[1].toUtf8() + "\" integrity=\"sha384-"));
    // --print policy prints only the policy line.
    QCOMPARE(run(args + QStringList{"--print", "policy"}).out, policy + "\n");
    QVERIFY(all.err.isEmpty());
}

// --lang gives the box its lang, direction and words; a tag without built-in words is taken, with a line
// that says which options give the words.
void TestCli::language() {
    // "ar" has built-in texts: the box gets lang and dir="rtl", and Arabic close and e-mail
    // labels. No warning is printed.
    const Run arabic = run({"--style", "modern", "--lang", "ar", "--print", "body"});
    QCOMPARE(arabic.exitCode, 0);
    QVERIFY(arabic.err.isEmpty());
    for (const char* written : {R"(aria-describedby="tindlewick-message" lang="ar" dir="rtl">)",
                                "aria-label=\"إغلاق\"", ">بريدك الإلكتروني</label>"})
        QVERIFY2(arabic.out.contains(written), written);
    // "fa-IR" is accepted and still takes the right-to-left direction, but its texts stay English.
    // One line on standard error names the options that set them.
    const Run persian = run({"--style", "modern", "--lang", "fa-IR", "--print", "body"});
    QCOMPARE(persian.exitCode, 0);
    QVERIFY(persian.out.contains(R"(lang="fa-IR" dir="rtl">)"));
    QVERIFY(persian.out.contains(">Your e-mail address</label>"));
    QCOMPARE(persian.err, QByteArray("tindlewick-snippets: --lang 'fa-IR' has no built-in texts: the box's "
                                     "fixed texts stay English; set them with --email-label, --close-name, "
                                     "--optional-mark, --dont-show-again-text and --thanks\n"));
    // The direction chosen wins over the language's, and stands alone without one.
    QVERIFY(run({"--style", "modern", "--lang", "he", "--dir", "ltr", "--print", "body"})
                .out.contains(R"(lang="he" dir="ltr">)"));
    // A --dir without --lang gives only the direction attribute, with no lang.
    QVERIFY(run({"--style", "modern", "--dir", "rtl", "--print", "body"})
                .out.contains(R"(aria-describedby="tindlewick-message" dir="rtl">)"));
}

// Runs one errors_data row. The program must refuse with exit code 2, print nothing on standard
// output, and write exactly one line that starts with the program's name and contains the row's
// fragment.
void TestCli::errors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, named);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(named), r.err.constData());
    QVERIFY(r.err.startsWith("tindlewick-snippets: "));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.endsWith('\n'));
}

void TestCli::messageFile() {
    QTemporaryFile file;
    QVERIFY(file.open());
    // A double quote and mixed line ends. The expected head line shows the quotes written as \"
    // and both line ends as \n.
    file.write("He said \"go\"\nthen\r\nstop");
    file.close();
    const QByteArray expectedLine = "var msgstr='He said \\\"go\\\"\\nthen\\nstop';";
    QVERIFY(run({"--print", "head", "--message-file", file.fileName()}).out.contains(expectedLine));
    // "-" reads the same bytes from standard input and must give the same line.
    QVERIFY(run({"--print", "head", "--message-file", "-"}, "He said \"go\"\nthen\r\nstop")
                .out.contains(expectedLine));

    // A 0xFF byte is not valid UTF-8, so the message is refused, naming the option, its "-" value
    // and UTF-8.
    const Run bad = run({"--print", "head", "--message-file", "-"}, "bad \xFF byte");
    QCOMPARE(bad.exitCode, 2);
    QVERIFY(bad.out.isEmpty());
    QVERIFY(bad.err.contains("--message-file '-'"));
    QVERIFY(bad.err.contains("UTF-8"));
}

void TestCli::invalidUtf8Argument() {
    // QProcess would encode a QString argument; a shell hands the raw byte over.
    QProcess p;
    // printf with the octal escape \351 produces the single byte 0xE9. That byte alone is not
    // valid UTF-8, and the shell passes it through unchanged.
    p.start("/bin/sh", {"-c", QString("\"%1\" --subject \"$(printf 'caf\\351')\"").arg(CLI_PATH)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardOutput().isEmpty());
    // The bad byte is shown as \xE9 in the message, which keeps the error line itself readable.
    QVERIFY(p.readAllStandardError().contains("--subject 'caf\\xE9' is not valid UTF-8\n"));
}

void TestCli::oddInput_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("other");

    // About a megabyte of a line that holds quotes, an apostrophe, "</script>" and '&': the
    // characters that need escaping in scripts and markup.
    QByteArray megabyte;
    while (megabyte.size() < 1024 * 1024)
        megabyte += "Lorem ipsum \"dolor\" sit amet, it's </script> & more\n";
    QByteArray controls;
    // Every control character from 1 to 31. The row adds NUL and DEL to them.
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    QTest::newRow("a megabyte") << megabyte << "plain";
    QTest::newRow("control characters") << controls + QByteArray(1, '\0') + "\x7f"
                                        << "plain";
    // The message and the other options hold characters outside Latin-1, up to one beyond U+FFFF,
    // together with line and paragraph separators.
    QTest::newRow("outside Latin-1 everywhere")
        << QByteArray("Grüße € ✓ 😀 \u2028 \xC2\x85") << "Ωμέγα €5 ✓ 😀";
}

void TestCli::oddInput() {
    QFETCH(QByteArray, message);
    QFETCH(QString, other);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(message);
    file.close();
    // The row's "other" text goes to every other text option at once, so each one meets the same
    // odd input.
    const QStringList args{"--message-file", file.fileName(), "--email", other, "--subject",     other,
                           "--button-text",  other,           "--color", other, "--hover-color", other};
    const Run head = run(QStringList{"--print", "head"} + args);
    const Run body = run(QStringList{"--print", "body"} + args);
    const Run button = run(QStringList{"--print", "button"} + args);
    const Run page = run(QStringList{"--print", "page"} + args);
    // Every part must be produced, whatever the input.
    for (const Run* r : {&head, &body, &button, &page})
        QCOMPARE(r->exitCode, 0);

    // The head output must be valid UTF-8. Decoding it and encoding it again must give the same
    // bytes.
    QCOMPARE(QString::fromUtf8(head.out).toUtf8(), head.out);
    QVERIFY(head.out.endsWith("</Script>    "));
    // No page byte may fall in 0x80 to 0x9F, the C1 control range of ISO-8859-1, the charset the
    // page declares.
    for (const char c : page.out)
        QVERIFY(static_cast<unsigned char>(c) < 0x80 || static_cast<unsigned char>(c) >= 0xA0);
    // The page is the head, body and button outputs put together around the fixed HTML. The
    // separate outputs are in UTF-8, while the page is in ISO-8859-1.
    const QString expectedPage =
        "<html>\r\n<head>\r\n<title>Harrowlight</title>\r\n"
        "<meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>\r\n" +
        QString::fromUtf8(head.out) + "\r\n</head>\r\n\r\n\r\n" + QString::fromUtf8(body.out) + "\r\n" +
        QString::fromUtf8(button.out) + "\r\n</body>\r\n</html>\r\n";
    // The page holds ISO-8859-1 bytes, with escapes for what that charset cannot hold.
    QCOMPARE(resolveUnicodeEscapes(QString::fromLatin1(page.out)), resolveUnicodeEscapes(expectedPage));
}

void TestCli::providerForm_data() {
    QTest::addColumn<ProviderFixture>("fixture");
    // One row per provider fixture, named after its file.
    for (const ProviderFixture& fixture : ProviderFixtures())
        QTest::newRow(qPrintable(fixture.file)) << fixture;
}

// The same fixtures as the reader's own tests, to the same result: in the snippets, or on the error line.
void TestCli::providerForm() {
    QFETCH(ProviderFixture, fixture);
    const QString path = ProviderFixturePath(fixture.file);
    const Run r = run({"--style", "modern", "--provider-form", path, "--print", "body"});
    // A fixture with a problem must be refused on one line: the option, the quoted path, then that
    // problem's reason.
    if (fixture.problem != FixtureProblem::None) {
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        const QString line = QString::fromUtf8(r.err);
        QVERIFY2(line.startsWith(QString("tindlewick-snippets: --provider-form '%1' %2")
                                     .arg(path, providerFormReason(fixture))),
                 qPrintable(line));
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.endsWith('\n'));
        return;
    }
    QCOMPARE(r.exitCode, 0);
    // A line on standard error for each field in sight that the box does not ask for, and nothing else.
    const QStringList notes = QString::fromUtf8(r.err).split('\n', Qt::SkipEmptyParts);
    // Each note starts with the option and path, and the count of notes equals the fixture's
    // visible fields.
    QCOMPARE(notes.size(), fixture.visible.size());
    for (const QString& note : notes)
        QVERIFY2(note.startsWith(QString("tindlewick-snippets: --provider-form '%1': ").arg(path)),
                 qPrintable(note));
    // What the untouched form sends, in its order, the e-mail input among it; a field the form requires is
    // asked instead, where it stands.
    const QString body = QString::fromUtf8(r.out);
    QStringList required;
    // A visible entry that holds '!' and no '-' names a field the form requires. The name is the
    // text before the '!'; for example, "FNAME!" gives "FNAME".
    for (const QString& field : fixture.visible)
        if (field.contains('!') && !field.contains('-'))
            required.append(field.left(field.indexOf('!')));
    // The fragments the body must hold, in this order. The form's opening tag comes first, with
    // its method, escaped action and the default _blank target.
    QStringList inOrder{QString("<form method=\"%1\" action=\"%2\" target=\"_blank\"")
                            .arg(fixture.method, attribute(fixture.action))};
    // Runs one step past the last hidden field, so the e-mail input can be placed after all of
    // them. With hidden fields a and b and an e-mail position of 1, the order is: form, a, e-mail
    // input, b, button.
    for (int i = 0; i <= fixture.hidden.size(); ++i) {
        if (i == fixture.emailPosition)
            inOrder.append(
                QString("type=\"email\" name=\"%1\" autocomplete=\"email\" required autofocus>\r\n")
                    .arg(attribute(fixture.emailField)));
        if (i == fixture.hidden.size())
            break;
        const auto& [name, value] = fixture.hidden[i];
        // A required field is asked as a visible input in the hidden field's place, so only its
        // name attribute is expected there. Any other field stays a hidden input with its escaped
        // value.
        inOrder.append(required.contains(name)
                           ? QString(" name=\"%1\"").arg(attribute(name))
                           : QString("<input type=\"hidden\" name=\"%1\" value=\"%2\">\r\n")
                                 .arg(attribute(name), attribute(value)));
    }
    inOrder.append("<button type=\"submit\"");
    qsizetype at = 0;
    // Each fragment is searched from the end of the previous one, so the order is enforced, not
    // just the presence.
    for (const QString& written : inOrder) {
        const qsizetype found = body.indexOf(written, at);
        QVERIFY2(found >= 0, qPrintable(written + " after " + body.mid(at, 200)));
        at = found + written.size();
    }
    // A required field must never also be written as a hidden input.
    for (const QString& name : required)
        QVERIFY2(!body.contains(QString("type=\"hidden\" name=\"%1\"").arg(name)), qPrintable(name));
}

// Where the visitor sees the answer: as the form says, unless --submit says otherwise.
void TestCli::submitOverridesTheForm_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("submit");
    // The attributes the form tag must end with, and whether the hidden answer frame must be in
    // the body.
    QTest::addColumn<QByteArray>("attributes"); // of the form, after its action
    QTest::addColumn<bool>("answerFrame");
    const QString newWindow = ProviderFixturePath("offscreen-trap.html"); // target="_blank"
    const QString noTarget = ProviderFixturePath("hidden-list-ids.html");
    // Without --submit, the box opens the answer in a new window, whether or not the form sets a
    // target.
    QTest::newRow("a form's new window")
        << newWindow << QStringList() << QByteArray(R"( target="_blank">)") << false;
    QTest::newRow("a form without a target")
        << noTarget << QStringList() << QByteArray(R"( target="_blank">)") << false;
    // hidden-frame targets the box's own frame and adds that frame to the body; same-window
    // targets _top.
    QTest::newRow("hidden frame over a new window") << newWindow << QStringList{"--submit", "hidden-frame"}
                                                    << QByteArray(R"( target="tindlewick-frame">)") << true;
    QTest::newRow("same window over a new window")
        << newWindow << QStringList{"--submit", "same-window"} << QByteArray(R"( target="_top">)") << false;
    QTest::newRow("same window for a form without a target")
        << noTarget << QStringList{"--submit=same-window"} << QByteArray(R"( target="_top">)") << false;
}

void TestCli::submitOverridesTheForm() {
    QFETCH(QString, form);
    QFETCH(QStringList, submit);
    QFETCH(QByteArray, attributes);
    QFETCH(bool, answerFrame);
    const Run r = run(submit + QStringList{"--style", "modern", "--provider-form", form, "--print", "body"});
    QCOMPARE(r.exitCode, 0);
    // The form tag runs from "<form " to its first '>'. Its ending must be the expected target.
    const qsizetype formAt = r.out.indexOf("<form ");
    QVERIFY(formAt >= 0);
    const QByteArray tag = r.out.mid(formAt, r.out.indexOf('>', formAt) + 1 - formAt);
    QVERIFY2(tag.endsWith(attributes), tag.constData());
    QCOMPARE(r.out.contains("<iframe name=\"tindlewick-frame\""), answerFrame);
}

// "-" reads the form from standard input, as a file would be read; bytes that are not UTF-8 are refused.
void TestCli::providerFormFromStdin() {
    // The same fixture is read from the file and from standard input, and the outputs must match
    // byte for byte.
    const QByteArray html = ReadFile(ProviderFixturePath("offscreen-trap.html"));
    const QStringList args{"--style", "modern", "--print", "body", "--provider-form"};
    const Run fromFile = run(args + QStringList{ProviderFixturePath("offscreen-trap.html")});
    const Run fromStdin = run(args + QStringList{"-"}, html);
    QCOMPARE(fromStdin.exitCode, 0);
    QVERIFY(fromStdin.out.contains("name=\"EMAIL\""));
    QCOMPARE(fromStdin.out, fromFile.out);

    // One 0xFF byte after the form makes it invalid UTF-8. The whole input is refused with a line
    // that says to save it as UTF-8.
    const Run bad = run(args + QStringList{"-"}, html + "\xFF");
    QCOMPARE(bad.exitCode, 2);
    QVERIFY(bad.out.isEmpty());
    QCOMPARE(bad.err,
             QByteArray("tindlewick-snippets: --provider-form '-' is not valid UTF-8; save the form as "
                        "UTF-8\n"));
}

// --save-project keeps what the options give, and --project gives from it what the options gave, byte for
// byte: the snippets and the box's two files.
void TestCli::projectGivesItsSnippets_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("classic opening values") << QStringList{};
    // Values that a saved project must bring back unchanged: line breaks, quotes, characters
    // beyond Latin-1, blanks around the address, '=' and '#' in the subject, and an empty colour.
    QTest::newRow("classic, every setting")
        << QStringList{"--message",     "Line one\nline \"two\"\r\n ünï 😀",
                       "--email",       " me@example.com ",
                       "--subject",     "a = b # c",
                       "--button-text", "Join",
                       "--color",       "gold",
                       "--hover-color", "",
                       "--trigger",     "both",
                       "--frequency",   "weekly",
                       "--delay",       "2.5"};
    // This row gets its arguments in the test: every modern option, with the provider's form.
    QTest::newRow("modern, every option and a provider's form") << QStringList{"--style", "modern"};
}

void TestCli::projectGivesItsSnippets() {
    QFETCH(QStringList, args);
    QTemporaryDir temporary;
    QTemporaryFile form;
    QVERIFY(form.open());
    form.write(kEveryModernOptionForm);
    form.close();
    // The row is modern when its arguments contain "modern".
    const bool modern = args.contains("modern");
    const QString files = temporary.filePath("files");
    // Modern projects also get every changed modern option, the form and a files folder. Trigger
    // none and a fixed message are added.
    if (modern)
        args += ModernArguments(EveryModernOptionChanged(), form.fileName(), files) +
                QStringList{"--trigger", "none", "--message", "Hello"};
    const QString project = temporary.filePath("site.tindlewick");
    // Saving prints nothing, and must not make the files folder, since --save-project writes only
    // the project.
    const Run saved = run(args + QStringList{"--save-project", project});
    QCOMPARE(saved.exitCode, 0);
    QVERIFY(saved.out.isEmpty());
    QVERIFY2(!QDir(files).exists(), "--save-project writes nothing but the project");

    // The direct run is the reference: its output, and for the modern row the folder it writes.
    const Run direct = run(args);
    QCOMPARE(direct.exitCode, 0);
    const QByteArray directFiles =
        modern ? ReadFile(files + "/" + QDir(files).entryList(QDir::Files).join("")) : QByteArray();
    // The folder is removed so that the run from the project has to write its files again.
    QVERIFY(QDir(files).removeRecursively());
    const Run fromProject =
        run(modern ? QStringList{"--project", project, "--files", files} : QStringList{"--project", project});
    QCOMPARE(fromProject.exitCode, 0);
    // The project must give the same output as the options it was saved from.
    QCOMPARE(fromProject.out, direct.out);
    if (modern)
        QCOMPARE(ReadFile(files + "/" + QDir(files).entryList(QDir::Files).join("")), directFiles);
}

// What is given beside --project is put over it, as over the opening values; the project counts for the
// options that go with another (a provider's option with its form, --ask with its fields, a caption with its
// switch).
void TestCli::optionsOverrideTheProject() {
    QTemporaryDir temporary;
    QTemporaryFile form;
    QVERIFY(form.open());
    form.write(kEveryModernOptionForm);
    form.close();
    const QString project = temporary.filePath("site.tindlewick");
    // The project holds a provider form, the teaser switch, a layout and a message. The options
    // given later depend on these.
    const QStringList base{"--style",  "modern", "--provider-form", form.fileName(),   "--teaser",
                           "--layout", "corner", "--message",       "From the project"};
    QCOMPARE(run(base + QStringList{"--save-project", project}).exitCode, 0);
    // --teaser-text needs --teaser, and --submit and --ask need a provider form. Here all three
    // are satisfied by the project alone.
    const QStringList overrides{"--layout",    "bar-top", "--teaser-text", "Psst",    "--submit",
                                "same-window", "--ask",   "topic",         "--delay", "3"};
    const Run over = run(QStringList{"--project", project} + overrides);
    QCOMPARE(over.exitCode, 0);
    // Project plus options must equal the saved options plus the same options given directly.
    QCOMPARE(over.out, run(base + overrides).out);
    QVERIFY(over.out.contains("From the project"));
    // The provider's fields the form gave are the project's own now: they may be given over it.
    const Run method =
        run({"--project", project, "--method", "post", "--hidden", "only=1", "--print", "body"});
    QCOMPARE(method.exitCode, 0);
    QVERIFY2(method.out.contains("<form method=\"post\""), method.out.constData());
    QVERIFY(method.out.contains("name=\"only\" value=\"1\""));
    QVERIFY(!method.out.contains("name=\"list\""));
    // A message given replaces the project's; the style given, its style.
    QVERIFY(run({"--project", project, "--message", "Given", "--print", "body"}).out.contains(">Given</p>"));
    // A style given on the command line replaces the project's. The project's message is then used
    // by the classic head's confirmation.
    const Run classic = run({"--project", project, "--style", "classic", "--print", "head"});
    QCOMPARE(classic.exitCode, 0);
    QVERIFY(classic.out.contains("From the project"));
    QVERIFY(classic.out.contains("confirm("));
}

void TestCli::projectRefusals() {
    QTemporaryDir temporary;
    const QString project = temporary.filePath("site.tindlewick");
    // Saves a default modern project, then edits its text so that one setting holds a choice that
    // does not exist.
    QCOMPARE(run({"--style", "modern", "--save-project", project}).exitCode, 0);
    QByteArray text = ReadFile(project);
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QByteArray::replace changes text in place. The line below therefore finds the edited
    // "diagonal" in the same bytes that were written.
    file.write(text.replace("layout = modal", "layout = diagonal"));
    file.close();
    // The 1-based line number: one more than the count of newlines before the edit. An edit on the
    // fifth line has four newlines before it and gives 5.
    const int line = int(text.left(text.indexOf("layout = diagonal")).count('\n')) + 1;
    const Run bad = run({"--project", project});
    QCOMPARE(bad.exitCode, 2);
    // A bad setting is reported with the file, the line and the valid choices.
    QCOMPARE(bad.err, "tindlewick-snippets: --project '" + project.toUtf8() + "' line " +
                          QByteArray::number(line) +
                          ": layout 'diagonal' is not one of modal, corner, bar-top, bar-bottom, inline\n");
    QVERIFY(bad.out.isEmpty());

    const QString files = temporary.filePath("files.tindlewick");
    // A project saved with --files must be given --files again when it is used.
    QCOMPARE(run({"--style", "modern", "--files", temporary.filePath("f"), "--save-project", files}).exitCode,
             0);
    const Run noFolder = run({"--project", files});
    QCOMPARE(noFolder.exitCode, 2);
    QVERIFY2(noFolder.err.contains("add --files FOLDER"), noFolder.err.constData());
    // A file in the way of the folder: no one, root included, can write there.
    const Run unwritable = run({"--save-project", project + "/inside.tindlewick"});
    QCOMPARE(unwritable.exitCode, 2);
    QVERIFY2(unwritable.err.startsWith("tindlewick-snippets: --save-project '"), unwritable.err.constData());
    QVERIFY(unwritable.err.contains("cannot be written"));
    // --save-project and --print cannot be used together.
    QVERIFY(run({"--save-project", project, "--print", "head"}).err.contains("cannot be used with --print"));
    const Run missing = run({"--project", temporary.filePath("none.tindlewick")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.err.contains("cannot be read"));
}

// Provides main without a GUI application, enough for a test that only starts processes and reads
// files. The moc include below supplies the meta-object code for this Q_OBJECT class, which is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
