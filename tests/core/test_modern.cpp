// The modern style's snippets: where each setting lands and through which escaper, what is refused, and
// the page around them. What the snippets do in a browser is the browser suites' part.
#include "modern_options.h"
#include "support.h"

#include "generator/box_names.h"
#include "generator/css_color.h"
#include "generator/popup.h"
#include "preview/preview_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tindlewick;

namespace {

// Tests the modern style's three snippets, the style sheet, the button and the box, by building
// settings with Built and searching the text: where each setting is written and through which
// escaper, which values the checks refuse, which code is written only when its option is chosen,
// the colour parsing and contrast rules, and the preview page around the snippets. Most tests
// start from ModernDefaults, change some options, check them with CheckPopupSettings or
// CheckModernOptions, and compare the problems' kinds as ints through kinds(). Table-driven tests
// pair a _data slot with the slot of the same name. Presence tests list every marker in an "all"
// list and expect a marker exactly where the row chose it.
QByteArray allSnippets(const GeneratorState& state) {
    // Joins the three snippets with CRLF so one search covers them all; a match may span two
    // snippets only through that CRLF.
    return Bytes(state.strScript) + "\r\n" + Bytes(state.strButtonCode) + "\r\n" + Bytes(state.strBodyTag);
}

QList<int> kinds(const std::vector<Problem>& problems) {
    // Keeps the problems' order, so comparisons also check that the checks report in a fixed
    // order.
    QList<int> out;
    for (const Problem& problem : problems)
        out << static_cast<int>(problem.kind);
    return out;
}

int kind(Problem::Kind k) {
    return static_cast<int>(k);
}

} // namespace

class TestModern : public QObject {
    Q_OBJECT
  private slots:
    void openingValues();
    void linesEndWithCrLf_data();
    void linesEndWithCrLf();
    void settingsInTheirContexts_data();
    void settingsInTheirContexts();
    void providerPostsIntoAHiddenFrame();
    void providerFormAsChosen_data();
    void providerFormAsChosen();
    void timingOptions_data();
    void timingOptions();
    void checks_data();
    void checks();
    void triggersWrittenOnlyWhenChosen_data();
    void triggersWrittenOnlyWhenChosen();
    void triggerChecks_data();
    void triggerChecks();
    void memoryWritten_data();
    void memoryWritten();
    void layoutsWrittenOnlyWhenChosen_data();
    void layoutsWrittenOnlyWhenChosen();
    void analyticsWrittenOnlyWhenChosen_data();
    void analyticsWrittenOnlyWhenChosen();
    void analyticsChecks_data();
    void analyticsChecks();
    void layoutChecks_data();
    void layoutChecks();
    void refusedValuesNeverReachThePage();
    void boxContrast_data();
    void boxContrast();
    void boxColoursInItsStyleSheet_data();
    void boxColoursInItsStyleSheet();
    void cssColors_data();
    void cssColors();
    void captionTextColourReads_data();
    void captionTextColourReads();
    void page();
    void namesForTheSimulator();
    void previewNotes();
    void weight();
};

// The opening values of the main window in the modern style: the address by mail, no provider.
void TestModern::openingValues() {
    const GeneratorState state = Built(ModernDefaults());
    QVERIFY(state.style == PopupStyle::Modern);
    const QByteArray head = Bytes(state.strScript);
    // The style sheet snippet is wrapped in its own style element, with CRLF after the opening tag
    // and nothing after the closing one.
    QVERIFY(head.startsWith("<style>\r\n") && head.endsWith("</style>"));
    // The caption's rule, black text on the default light grey button colour.
    QVERIFY(head.contains("  color: #000000;\r\n  background: #CCCCCC;\r\n"));
    // The mouse-over rule, black text on the default red.
    QVERIFY(head.contains("  color: #000000;\r\n  background: #FF0000;\r\n"));
    QCOMPARE(Bytes(state.strButtonCode),
             QByteArray(R"(<button type="button" class="tindlewick-button">Subscribe Me Now!</button>)"));
    const QByteArray box = Bytes(state.strBodyTag);
    // With no provider the form mails the address, with the subject percent-encoded and the body
    // sent as plain text.
    QVERIFY(box.contains(R"(<form method="post" action="mailto:yourname@example.com?subject=Subscribe%20Me" )"
                         R"(enctype="text/plain">)"));
    // The e-mail input is required and takes the focus when the box opens.
    QVERIFY(box.contains(R"(<input id="tindlewick-email" type="email" name="email" autocomplete="email" )"
                         R"(required autofocus>)"));
    // Only the hidden-frame route writes an iframe.
    QVERIFY(!box.contains("<iframe"));
    // The default message is written as text in the paragraph, its line ends as CRLF and its
    // trailing blanks kept.
    QVERIFY(
        box.contains("<p id=\"tindlewick-message\">Subscribe Today and :\r\n\r\n * Get \"FREE\" Product "
                     "Updates   \r\n * Weekly News Letter!    \r\n\r\nClick OK to 'subscribe' now!\r\n</p>"));
    // Each option the defaults write into the box's script, checked one by one so the failure
    // names it.
    for (const char* option : {"trigger: \"entry\",", "frequency: \"every-time\",", "delay: 0,",
                               "layout: \"modal\",", "phoneLayout: \"bar-bottom\",", "phoneWidth: 640,",
                               "thanks: \"Almost done: send the e-mail your mail program has opened.\""})
        QVERIFY2(box.contains(option), option);
    // Exit intent's option goes with its code.
    QVERIFY(!box.contains("exitSensitivity"));
    // The box snippet ends with its script's closing tag, with no line end after it.
    QVERIFY(box.endsWith("</script>"));
}

void TestModern::linesEndWithCrLf_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("opening message") << QByteArray::fromStdString(DefaultPopupSettings().strMessage);
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc\r\n");
}

// Generated text keeps one line end, and no snippet ends with one.
void TestModern::linesEndWithCrLf() {
    QFETCH(QByteArray, message);
    PopupSettings settings = ModernDefaults();
    settings.strMessage = message.toStdString();
    // A provider action and a hidden field are set so their lines are written and checked too.
    settings.modern.action = "https://list.example.com/subscribe";
    settings.modern.hiddenFields = {{"list", "1"}};
    const GeneratorState state = Built(settings);
    for (const std::string* snippet : {&state.strScript, &state.strButtonCode, &state.strBodyTag}) {
        const QByteArray text = Bytes(*snippet);
        // Every LF is part of a CRLF and every CR too, so no lone CR or LF survives; "a\rb\nc\r\n"
        // comes out with three CRLFs.
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        QCOMPARE(text.count('\r'), text.count("\r\n"));
        // A snippet ends without a line end; the preview page adds its own CRLF after the box.
        QVERIFY(!text.endsWith('\n'));
    }
}

void TestModern::settingsInTheirContexts_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");

    // The caption is text content, so < > and & are escaped while the double quotes stay as typed.
    QTest::newRow("caption as text, in both buttons and the heading")
        << QByteArray("caption") << QByteArray(R"(<b>Q&A "now"</b>)")
        << QByteArray(R"(>&lt;b&gt;Q&amp;A "now"&lt;/b&gt;</)");
    // In the caption the line break is kept as character references, so it reaches the button
    // exactly as typed.
    QTest::newRow("caption keeps its line breaks exactly")
        << QByteArray("caption") << QByteArray("one\r\ntwo") << QByteArray(">one&#13;&#10;two</");
    // Markup in the message is escaped, so it cannot close the paragraph or open a script.
    QTest::newRow("message never becomes markup") << QByteArray("message") << QByteArray("a</p><script>x")
                                                  << QByteArray(">a&lt;/p&gt;&lt;script&gt;x</p>");
    // In the message each lone CR or LF becomes one CRLF, unlike in the caption.
    QTest::newRow("message line breaks, each as one")
        << QByteArray("message") << QByteArray("a\rb\nc") << QByteArray(">a\r\nb\r\nc</p>");
    // In the script string a quote gets a backslash, "</" becomes "<\/" so the script element
    // cannot end early, and the line feed becomes \n.
    QTest::newRow("thanks in a script string") << QByteArray("thanks") << QByteArray("Merci \"</script>\"\n")
                                               << QByteArray(R"(thanks: "Merci \"<\/script>\"\n")");
    // The provider's field name is an attribute value, so its quotes become &quot;.
    QTest::newRow("field name in an attribute") << QByteArray("field") << QByteArray(R"(fields[email]" x=")")
                                                << QByteArray(R"(name="fields[email]&quot; x=&quot;")");
    // A hidden value escapes the single quote as &#39; and the ampersand as &amp;.
    QTest::newRow("hidden value in an attribute")
        << QByteArray("hidden") << QByteArray("a\"b'c&d")
        << QByteArray(R"(<input type="hidden" name="list" value="a&quot;b&#39;c&amp;d">)");
    // The query's ampersand is escaped in the action attribute; the default target is a new tab.
    QTest::newRow("action query in an attribute")
        << QByteArray("action") << QByteArray("https://x.example.com/p?u=1&id=2")
        << QByteArray(R"(action="https://x.example.com/p?u=1&amp;id=2" target="_blank">)");
    // In the mailto address the apostrophe is percent-encoded as %27.
    QTest::newRow("address and subject as a mailto URL")
        << QByteArray("email") << QByteArray("o'brien@example.com")
        << QByteArray(
               R"(action="mailto:o%27brien@example.com?subject=Subscribe%20Me" enctype="text/plain">)");
    // The colour is written as typed, with only the blanks around it removed.
    QTest::newRow("colour as typed, blanks around it left out")
        << QByteArray("color") << QByteArray(" rgb(0 128 255 / 50%) ")
        << QByteArray("  background: rgb(0 128 255 / 50%);\r\n");
}

void TestModern::settingsInTheirContexts() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    PopupSettings s = ModernDefaults();
    const std::string v = value.toStdString();
    if (field == "caption")
        s.strButtonText = v;
    else if (field == "message")
        s.strMessage = v;
    else if (field == "thanks")
        s.modern.thanks = v;
    else if (field == "field")
        s.modern.emailField = v;
    else if (field == "hidden")
        s.modern.hiddenFields = {{"list", v}};
    else if (field == "action")
        s.modern.action = v;
    else if (field == "email")
        s.strEmail = v;
    else if (field == "color")
        s.intDColor = v;
    else
        QFAIL("unknown field in the test table");
    // Only a provider's form writes the field name and hidden fields, so those rows need a web
    // action to be written at all.
    if (field == "field" || field == "hidden")
        s.modern.action = "https://list.example.com/subscribe";
    // Each value must pass the checks, so what is searched is the escaper's work and not a refused
    // value's default.
    QVERIFY(CheckPopupSettings(s).empty());
    const QByteArray snippets = allSnippets(Built(s));
    QVERIFY2(snippets.contains(written), snippets.constData());
    // The caption stands three times: the page's button, the box's submit button and the box's
    // heading.
    if (field == "caption")
        QCOMPARE(snippets.count(written), 3);
}

void TestModern::providerPostsIntoAHiddenFrame() {
    PopupSettings s = ModernDefaults();
    s.modern.action = "https://list.example.com/subscribe";
    s.modern.emailField = "EMAIL";
    s.modern.hiddenFields = {{"b_1234", ""}, {"list_id", "42"}};
    s.modern.submitTarget = SubmitTarget::HiddenFrame;
    const QByteArray box = Bytes(Built(s).strBodyTag);
    // The hidden-frame route points the form at the frame by name.
    QVERIFY(box.contains(R"(<form method="post" action="https://list.example.com/subscribe" )"
                         R"(target="tindlewick-frame">)"));
    QVERIFY(box.contains(R"(name="EMAIL")"));
    // Hidden fields come in the given order, an empty value written as value="", each on its own
    // line, right before the submit button.
    QVERIFY(box.contains("<input type=\"hidden\" name=\"b_1234\" value=\"\">\r\n"
                         "<input type=\"hidden\" name=\"list_id\" value=\"42\">\r\n"
                         "<button type=\"submit\""));
    // The frame is hidden and titled for screen readers.
    QVERIFY(box.contains(R"(<iframe name="tindlewick-frame" title="Subscription" hidden></iframe>)"));
    QVERIFY(!box.contains("mailto:"));
}

// Registers the enums so they can be QTest column types.
Q_DECLARE_METATYPE(SubmitTarget)
Q_DECLARE_METATYPE(BoxLayout)

void TestModern::providerFormAsChosen_data() {
    QTest::addColumn<SubmitTarget>("target");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("enctype");
    QTest::addColumn<int>("emailPosition");
    QTest::addColumn<QByteArray>("form");   // the form's start tag
    QTest::addColumn<QByteArray>("fields"); // the names sent, in order
    QTest::addColumn<QByteArray>("thanks"); // what the box says next
    // The defaults: post, no enctype attribute, the e-mail input first and a new tab.
    QTest::newRow("the opening choices")
        << SubmitTarget::NewTab << QByteArray("post") << QByteArray() << 0
        << QByteArray(R"(<form method="post" action="https://list.example.com/s" target="_blank">)")
        << QByteArray("EMAIL a b")
        << QByteArray("Almost done: finish in the new tab, then confirm from your inbox.");
    // Position 1 puts the e-mail input between the two hidden fields; the same window is the top
    // frame.
    QTest::newRow("same window, get, e-mail between the fields")
        << SubmitTarget::SameWindow << QByteArray("get") << QByteArray() << 1
        << QByteArray(R"(<form method="get" action="https://list.example.com/s" target="_top">)")
        << QByteArray("a EMAIL b") << QByteArray("One moment: your sign-up goes to our list.");
    // Position 2 puts the e-mail input after both hidden fields; the enctype attribute follows the
    // target.
    QTest::newRow("hidden frame, multipart, e-mail last")
        << SubmitTarget::HiddenFrame << QByteArray("post") << QByteArray("multipart/form-data") << 2
        << QByteArray(R"(<form method="post" action="https://list.example.com/s" target="tindlewick-frame" )"
                      R"(enctype="multipart/form-data">)")
        << QByteArray("a b EMAIL")
        << QByteArray("Your address was sent. If no e-mail comes to confirm it, please try again.");
    // The thank-you column is only a prefix; the check below matches the start of the string.
    QTest::newRow("plain text")
        << SubmitTarget::NewTab << QByteArray("post") << QByteArray("text/plain") << 0
        << QByteArray(
               R"(<form method="post" action="https://list.example.com/s" target="_blank" enctype="text/plain">)")
        << QByteArray("EMAIL a b") << QByteArray("Almost done: finish in the new tab");
    // Values no window or option gives: the browser's own ways, and the e-mail input after every field.
    QTest::newRow("unknown method and encoding, position past the fields")
        << SubmitTarget::NewTab << QByteArray("dialog") << QByteArray("application/json") << 7
        << QByteArray(R"(<form method="post" action="https://list.example.com/s" target="_blank">)")
        << QByteArray("a b EMAIL") << QByteArray("Almost done: finish in the new tab");
}

// How and where the box sends to a provider, and what it then says, follow the options.
void TestModern::providerFormAsChosen() {
    QFETCH(SubmitTarget, target);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, enctype);
    QFETCH(int, emailPosition);
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, thanks);
    PopupSettings s = ModernDefaults();
    s.modern.action = "https://list.example.com/s";
    s.modern.emailField = "EMAIL";
    s.modern.hiddenFields = {{"a", "1"}, {"b", "2"}};
    s.modern.submitTarget = target;
    s.modern.method = method.toStdString();
    s.modern.enctype = enctype.toStdString();
    s.modern.emailPosition = std::size_t(emailPosition);
    const QByteArray box = Bytes(Built(s).strBodyTag);
    QVERIFY2(box.contains(form + "\r\n"), box.constData());
    // The slice runs from the form's start tag up to its closing tag, so names outside the form
    // are not counted.
    const QByteArray inForm = box.mid(box.indexOf("<form"), box.indexOf("</form>") - box.indexOf("<form"));
    QByteArrayList sent;
    // Walks each ` name="` in the form; searching from at + 1 moves past the match just found.
    for (qsizetype at = inForm.indexOf(" name=\""); at >= 0; at = inForm.indexOf(" name=\"", at + 1)) {
        // Seven characters skip the blank, the word name, the equals sign and the opening quote.
        const qsizetype start = at + 7;
        sent << inForm.mid(start, inForm.indexOf('"', start) - start);
    }
    // The names sent, in document order and joined with blanks, compared with the row's order.
    QCOMPARE(sent.join(' '), fields);
    // The iframe is written for the hidden-frame target and for no other.
    QCOMPARE(box.contains("<iframe"), target == SubmitTarget::HiddenFrame);
    // Only the start of the thanks string is matched, so a row may give just its opening words.
    QVERIFY2(box.contains("thanks: \"" + thanks), box.constData());
    // A thank-you text of the site owner's own is said on every route.
    s.modern.thanks = "Merci !";
    // The owner's own thank-you text replaces the route's default on every route in the table.
    QVERIFY(Bytes(Built(s).strBodyTag).contains("thanks: \"Merci !\""));
}

void TestModern::timingOptions_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QByteArray>("options");
    // The delay is given in seconds and written in milliseconds: 2.5 s becomes 2500.
    QTest::newRow("exit, weekly, 2.5 s")
        << int(PopupTrigger::Exit) << int(PopupFrequency::Weekly) << 2.5
        << QByteArray("trigger: \"exit\", // \"entry\", \"exit\" or \"both\"\r\n"
                      "    frequency: \"weekly\", // \"every-time\", \"once-per-session\" or \"weekly\"\r\n"
                      "    delay: 2500, // milliseconds after the page has loaded\r\n");
    // A fraction of a millisecond is kept: 0.0015 s becomes 1.5 ms, not rounded to 0 or 2.
    QTest::newRow("both, once per session, a fraction of a millisecond")
        << int(PopupTrigger::EntryAndExit) << int(PopupFrequency::OncePerSession) << 0.0015
        << QByteArray("trigger: \"both\", // \"entry\", \"exit\" or \"both\"\r\n"
                      "    frequency: \"once-per-session\", // \"every-time\", \"once-per-session\" or "
                      "\"weekly\"\r\n"
                      "    delay: 1.5, // milliseconds after the page has loaded\r\n");
    // A negative delay is not refused or clamped: -3 s is written as -3000.
    QTest::newRow("negative delay kept, the script waits no less than nothing")
        << int(PopupTrigger::Entry) << int(PopupFrequency::EveryTime) << -3.0
        << QByteArray("    delay: -3000, //");
}

void TestModern::timingOptions() {
    QFETCH(int, trigger);
    QFETCH(int, frequency);
    QFETCH(double, delay);
    QFETCH(QByteArray, options);
    PopupSettings s = ModernDefaults();
    s.trigger = static_cast<PopupTrigger>(trigger);
    s.frequency = static_cast<PopupFrequency>(frequency);
    // intTime holds the delay in seconds, as a double.
    s.intTime = delay;
    QVERIFY(Bytes(Built(s).strBodyTag).contains(options));
}

// The chosen triggers and conditions, and only they, have their options and their code in the script; a
// refused value is left out as if not chosen.
struct Triggers {
    // The defaults choose no trigger beyond entry and no condition: zero means unset for every
    // number and the empty link means no link.
    PopupTrigger trigger = PopupTrigger::Entry;
    int scroll = 0, seconds = 0, views = 0;
    const char* link = "";
    // Zero for either width leaves that bound out of the widths query.
    int minWidth = 0, maxWidth = 0;
};
Q_DECLARE_METATYPE(Triggers)

void TestModern::triggersWrittenOnlyWhenChosen_data() {
    QTest::addColumn<Triggers>("triggers");
    QTest::addColumn<QByteArrayList>("written");
    // The code of each trigger and condition, by a line only it writes.
    const QByteArrayList all{"scroll:",
                             "seconds:",
                             "pageViews:",
                             "link:",
                             "widths:",
                             "openByTrigger(\"scroll\")",
                             "openByTrigger(\"time\")",
                             "openByTrigger(\"page-views\")",
                             "open(\"link\")",
                             "matchMedia(options.widths)",
                             "openByTrigger(\"entry\")",
                             "armExitIntent",
                             "trigger: \""};
    // Every row uses the same full list of markers; a marker is expected exactly where a written
    // line of the row contains it.
    QTest::addColumn<QByteArrayList>("all");
    // The entry trigger writes the trigger option and the code that opens the box on entry.
    const QByteArrayList entry{"trigger: \"", "openByTrigger(\"entry\")"};
    QTest::newRow("entry alone") << Triggers{} << entry << all;
    QTest::newRow("scroll") << Triggers{.scroll = 50}
                            << entry + QByteArrayList{"    scroll: 50, // percent of the page read\r\n",
                                                      "openByTrigger(\"scroll\")"}
                            << all;
    QTest::newRow("time") << Triggers{.seconds = 30}
                          << entry + QByteArrayList{"    seconds: 30, //", "openByTrigger(\"time\")"} << all;
    QTest::newRow("page views") << Triggers{.views = 3}
                                << entry +
                                       QByteArrayList{"    pageViews: 3, //", "openByTrigger(\"page-views\")"}
                                << all;
    // The link is written without its leading #.
    QTest::newRow("link, its # left out")
        << Triggers{.link = "#join-us"}
        << entry + QByteArrayList{"    link: \"join-us\", //", "open(\"link\")"} << all;
    QTest::newRow("least width") << Triggers{.minWidth = 768}
                                 << entry + QByteArrayList{"    widths: \"(min-width: 768px)\", //",
                                                           "matchMedia(options.widths)"}
                                 << all;
    QTest::newRow("greatest width") << Triggers{.maxWidth = 767}
                                    << entry + QByteArrayList{"    widths: \"(max-width: 767px)\", //",
                                                              "matchMedia(options.widths)"}
                                    << all;
    // Equal widths are not crossed, and both bounds are joined with "and".
    QTest::newRow("both widths, equal")
        << Triggers{.minWidth = 800, .maxWidth = 800}
        << entry + QByteArrayList{"widths: \"(min-width: 800px) and (max-width: 800px)\"",
                                  "matchMedia(options.widths)"}
        << all;
    // With no trigger the box opens only by the chosen condition, so neither the trigger option
    // nor the entry code is written.
    QTest::newRow("none but scroll: no entry, no exit, no trigger option")
        << Triggers{.trigger = PopupTrigger::None, .scroll = 25}
        << QByteArrayList{"scroll: 25,", "openByTrigger(\"scroll\")"} << all;
    // The row still expects the entry opening code beside the exit intent's code.
    QTest::newRow("exit and time") << Triggers{.trigger = PopupTrigger::Exit, .seconds = 10}
                                   << entry + QByteArrayList{"trigger: \"exit\"", "armExitIntent",
                                                             "seconds: 10,", "openByTrigger(\"time\")"}
                                   << all;
    // Positional order: trigger, scroll, seconds, views, link, least and greatest width; every
    // option line, exitSensitivity's default 20 included, must come in one block in this order,
    // and every marker must be present.
    QTest::newRow("every one, in the options' order")
        << Triggers{PopupTrigger::EntryAndExit, 100, 3600, 100, "a.b_c~d-1", 1, 10000}
        << QByteArrayList{"exitSensitivity: 20, // pixels from the top edge\r\n"
                          "    scroll: 100, // percent of the page read\r\n"
                          "    seconds: 3600, // seconds on the page with its tab visible\r\n"
                          "    pageViews: 100, // from this page view of the visit\r\n"
                          "    link: \"a.b_c~d-1\", // a link to #this fragment opens the box\r\n"
                          "    widths: \"(min-width: 1px) and (max-width: 10000px)\", // window widths at "
                          "which the triggers open the box\r\n"
                          "    layout: \"modal\", // \"modal\", \"corner\", \"bar-top\" or \"bar-bottom\"\r\n"
                          "    phoneLayout: \"bar-bottom\", // the same, in a window narrower than "
                          "phoneWidth\r\n"
                          "    phoneWidth: 640, // CSS pixels\r\n"
                          "    thanks:"} +
               all
        << all;
    // Each value is refused: scroll 101, seconds -1, views 101, a link with a blank, and widths
    // 900 over 800 crossed, so only the entry code remains.
    QTest::newRow("refused values are left out")
        << Triggers{PopupTrigger::Entry, 101, -1, 101, "a b", 900, 800} << entry << all;
    // The least width 10001 is out of range and dropped on its own, while the valid greatest width
    // 500 is still written.
    QTest::newRow("a width out of range leaves the other")
        << Triggers{.minWidth = 10001, .maxWidth = 500}
        << entry + QByteArrayList{"widths: \"(max-width: 500px)\"", "matchMedia(options.widths)"} << all;
}

void TestModern::triggersWrittenOnlyWhenChosen() {
    QFETCH(Triggers, triggers);
    QFETCH(QByteArrayList, written);
    QFETCH(QByteArrayList, all);
    PopupSettings s = ModernDefaults();
    s.trigger = triggers.trigger;
    s.modern.scrollPercent = triggers.scroll;
    s.modern.visibleSeconds = triggers.seconds;
    s.modern.pageViews = triggers.views;
    s.modern.openLink = triggers.link;
    s.modern.minWidth = triggers.minWidth;
    s.modern.maxWidth = triggers.maxWidth;
    const QByteArray box = Bytes(Built(s).strBodyTag);
    for (const QByteArray& code : all) {
        // A marker counts as chosen when any expected line contains it, so a long expected line
        // can stand for several markers.
        const bool chosen = std::any_of(written.begin(), written.end(),
                                        [&](const QByteArray& line) { return line.contains(code); });
        QVERIFY2(box.contains(code) == chosen, code.constData());
    }
    for (const QByteArray& line : written)
        QVERIFY2(box.contains(line), line.constData());
}

void TestModern::triggerChecks_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("problem"); // -1: none
    // Names rows by field and value, "scroll 101" for instance, so the failing case shows in the
    // output.
    const auto add = [](const char* field, const char* value, int problem) {
        QTest::addRow("%s %s", field, value) << QByteArray(field) << QByteArray(value) << problem;
    };
    // Each numeric option accepts 0, 1 and its largest value, and refuses -1 and one past the
    // largest.
    const struct {
        const char* field;
        Problem::Kind kind;
        const char* largest;
        const char* past;
    } numbers[] = {{"scroll", Problem::Kind::ScrollPercentOutOfRange, "100", "101"},
                   {"seconds", Problem::Kind::VisibleSecondsOutOfRange, "3600", "3601"},
                   {"views", Problem::Kind::PageViewsOutOfRange, "100", "101"},
                   {"min", Problem::Kind::MinWidthOutOfRange, "10000", "10001"},
                   {"max", Problem::Kind::MaxWidthOutOfRange, "10000", "10001"}};
    for (const auto& number : numbers) {
        for (const char* ok : {"0", "1", number.largest})
            add(number.field, ok, -1);
        for (const char* bad : {"-1", number.past})
            add(number.field, bad, kind(number.kind));
    }
    // Equal widths are accepted; a least width over the greatest is crossed.
    add("widths", "800-800", -1);
    add("widths", "801-800", kind(Problem::Kind::WidthsCrossed));
    // Zero means the bound is unset, so 0-800 and 900-0 are not crossed.
    add("widths", "0-800", -1);
    add("widths", "900-0", -1);
    // A link fragment may be empty or have one leading #, and may use dots, underscores, tildes
    // and hyphens.
    for (const char* ok : {"", "subscribe", "#subscribe", "a.b_c~d-1"})
        add("link", ok, -1);
    // Refused: a lone #, a second #, blanks, an inner #, quotes, non-ASCII letters, slashes and
    // line breaks.
    for (const char* bad : {"#", "##x", "a b", "a#b", "x\"y", "abonnés", "a/b", "x\n"})
        add("link", bad, kind(Problem::Kind::LinkFragmentNotSimple));
    // -1 is the frequency's pause, 0 the browser session.
    for (const char* ok : {"-1", "0", "400"})
        add("close", ok, -1);
    // The pause after closing runs from -1 to 400 days.
    for (const char* bad : {"-2", "401"})
        add("close", bad, kind(Problem::Kind::PauseAfterCloseOutOfRange));
    // The pause after subscribing runs from 0 to 400 days; -1 has no meaning here.
    for (const char* ok : {"0", "1", "400"})
        add("subscribe", ok, -1);
    for (const char* bad : {"-1", "401"})
        add("subscribe", bad, kind(Problem::Kind::PauseAfterSubscribeOutOfRange));
}

void TestModern::triggerChecks() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(int, problem);
    // A default ModernOptions with one field changed, so a problem found can only come from that
    // field.
    ModernOptions m;
    if (field == "scroll")
        m.scrollPercent = value.toInt();
    else if (field == "seconds")
        m.visibleSeconds = value.toInt();
    else if (field == "views")
        m.pageViews = value.toInt();
    else if (field == "min")
        m.minWidth = value.toInt();
    else if (field == "max")
        m.maxWidth = value.toInt();
    else if (field == "widths") {
        // A widths value is "least-greatest", split at the hyphen.
        m.minWidth = value.split('-').at(0).toInt();
        m.maxWidth = value.split('-').at(1).toInt();
    } else if (field == "link")
        m.openLink = value.toStdString();
    else if (field == "close")
        m.pauseAfterClose = value.toInt();
    else if (field == "subscribe")
        m.pauseAfterSubscribe = value.toInt();
    const std::vector<Problem> found = CheckModernOptions(m);
    // A row expects either no problem or exactly that one.
    QCOMPARE(kinds(found), problem < 0 ? QList<int>{} : QList<int>{problem});
    if (problem == kind(Problem::Kind::WidthsCrossed)) { // worded for --max-width, naming the other
        // For the row 801-800 the problem's text holds the greatest width and other the least.
        QCOMPARE(found.front().text, std::string("800"));
        QCOMPARE(found.front().other, std::string("801"));
    }
}

// Defaults match the opening values: the close pause follows the frequency, the subscribe pause is
// the default, and no never-again button.
struct Memory {
    int close = kPauseAsFrequency;
    int subscribe = kDefaultPauseAfterSubscribe;
    bool never = false;
    std::string neverText{};
    std::string lang{};
};
Q_DECLARE_METATYPE(Memory)

// Each shape's style and code are in the snippets only where chosen: the layout, the phone's where it
// differs, the teaser. The markers are a line of each template's own.
void TestModern::layoutsWrittenOnlyWhenChosen_data() {
    QTest::addColumn<BoxLayout>("layout");
    QTest::addColumn<BoxLayout>("phoneLayout");
    QTest::addColumn<int>("phoneWidth");
    QTest::addColumn<bool>("teaser");
    QTest::addColumn<QByteArrayList>("written");
    // Each marker below is a line only its template writes, so its presence tells which template
    // was used.
    const QByteArray modal = "box.showModal();";
    const QByteArray chooses = "innerWidth < options.phoneWidth";
    const QByteArray one = "const layout = options.layout;";
    const QByteArray nonModal = "box.open = true;";
    const QByteArray escape = "event.key === \"Escape\"";
    const QByteArray corner = ".tindlewick-box.tindlewick-corner {";
    const QByteArray top = ".tindlewick-box.tindlewick-bar-top {";
    const QByteArray bottom = ".tindlewick-box.tindlewick-bar-bottom {";
    const QByteArray inPage = "shadowrootmode=\"open\"";
    const QByteArray teaser = "class=\"tindlewick-teaser\"";
    const QByteArray lock = "lockScroll(true);";
    // The defaults write both the modal and the non-modal code, the choice by window width, and
    // the bottom bar's style; the open report carries the layout.
    QTest::newRow("opening values: modal, the bottom bar on a phone")
        << BoxLayout::Modal << BoxLayout::BarBottom << 640 << false
        << QByteArrayList{modal,
                          lock,
                          chooses,
                          nonModal,
                          escape,
                          bottom,
                          "phoneLayout: \"bar-bottom\", // the same, in a window narrower than phoneWidth",
                          "phoneWidth: 640, // CSS pixels",
                          "tell(\"open\", { trigger: how, layout });"};
    // A phone width of 0 turns the phone layout off, so nothing chooses by width and the open
    // report has no layout.
    QTest::newRow("modal alone: no phone width")
        << BoxLayout::Modal << BoxLayout::BarBottom << 0 << false
        << QByteArrayList{modal, lock, "tell(\"open\", { trigger: how });"};
    // The same layout on a phone needs no choice by width, so only the modal code is written.
    QTest::newRow("modal alone: the same on a phone")
        << BoxLayout::Modal << BoxLayout::Modal << 640 << false << QByteArrayList{modal, lock};
    // A corner everywhere reads its one layout from the options and opens without a modal; the row
    // still expects the modal code and the scroll lock.
    QTest::newRow("corner everywhere") << BoxLayout::Corner << BoxLayout::Corner << 640 << false
                                       << QByteArrayList{one, nonModal, escape, corner, modal, lock};
    QTest::newRow("bar at the top, a modal on a phone")
        << BoxLayout::BarTop << BoxLayout::Modal << 500 << false
        << QByteArrayList{chooses, nonModal, escape, top, modal, lock, "phoneWidth: 500,"};
    QTest::newRow("corner and the top bar, with the teaser")
        << BoxLayout::Corner << BoxLayout::BarTop << 640 << true
        << QByteArrayList{chooses, nonModal, escape, corner, top, teaser, modal, lock, "open(\"teaser\")"};
    // A phone width over 10000 is refused and treated as no phone layout.
    QTest::newRow("a phone width out of range is no phone layout")
        << BoxLayout::Modal << BoxLayout::BarBottom << 10001 << false << QByteArrayList{modal, lock};
    // In the page the form is a section in an open shadow root, with no dialog, close button,
    // autofocus or trigger code.
    QTest::newRow("in the page: no phone layout, no dialog")
        << BoxLayout::Inline << BoxLayout::BarBottom << 640 << false
        << QByteArrayList{inPage, "<section class=\"tindlewick-box tindlewick-inline\"", "</section>"};
}

void TestModern::layoutsWrittenOnlyWhenChosen() {
    QFETCH(BoxLayout, layout);
    QFETCH(BoxLayout, phoneLayout);
    QFETCH(int, phoneWidth);
    QFETCH(bool, teaser);
    QFETCH(QByteArrayList, written);
    const QByteArrayList all = {"box.showModal();",
                                "innerWidth < options.phoneWidth",
                                "const layout = options.layout;",
                                "box.open = true;",
                                "event.key === \"Escape\"",
                                ".tindlewick-box.tindlewick-corner {",
                                ".tindlewick-box.tindlewick-bar-top {",
                                ".tindlewick-box.tindlewick-bar-bottom {",
                                "shadowrootmode=\"open\"",
                                "class=\"tindlewick-teaser\"",
                                "lockScroll(true);",
                                "<dialog",
                                "class=\"tindlewick-close\"",
                                "autofocus",
                                "openByTrigger"};
    PopupSettings s = ModernDefaults();
    s.modern.layout = layout;
    s.modern.phoneLayout = phoneLayout;
    s.modern.phoneWidth = phoneWidth;
    s.modern.teaser = teaser;
    const QByteArray box = Bytes(Built(s).strBodyTag);
    // Every layout but the form in the page is a dialog.
    const bool dialog = layout != BoxLayout::Inline;
    for (const QByteArray& code : all) {
        const bool chosen = std::any_of(written.begin(), written.end(),
                                        [&](const QByteArray& line) { return line.contains(code); });
        // These markers belong to every dialog, so they are expected whenever the layout is a
        // dialog, listed or not; any marker containing "close" counts.
        const bool dialogs =
            code == "<dialog" || code.contains("close") || code == "autofocus" || code == "openByTrigger";
        // Each marker must be present exactly when the row lists it or it belongs to every dialog.
        QVERIFY2(box.contains(code) == (chosen || (dialog && dialogs)), code.constData());
    }
    for (const QByteArray& line : written)
        QVERIFY2(box.contains(line), line.constData());
}

// Each tool's call, the consent's holding and its cookie are in the script only where chosen, in the box and
// in the form in the page alike.
void TestModern::analyticsWrittenOnlyWhenChosen_data() {
    QTest::addColumn<QString>("analytics");
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<BoxLayout>("layout");
    QTest::addColumn<QByteArrayList>("written");
    // Each marker is a line of one tool's call or of the consent code.
    const QByteArray ga4 = "window.gtag?.(\"event\"";
    const QByteArray gtm = "window.dataLayer?.push({";
    // Under auto the data layer is pushed to only when there is no gtag function; the row with
    // both chosen by name omits this guard.
    const QByteArray onceForGtag = "typeof window.gtag !== \"function\" && window.dataLayer";
    const QByteArray plausible = "window.plausible?.(";
    const QByteArray matomo = "window._paq?.push([\"trackEvent\"";
    const QByteArray fathom = "window.fathom?.trackEvent(";
    const QByteArray umami = "window.umami?.track(";
    // The shared report function, written only when some tool is chosen.
    const QByteArray report = "const report = (what, detail = showing) => {";
    const QByteArray holdReport = "if (!consented()) return void waiting.push([what, detail]);";
    const QByteArray holdCookie = "if (!consented()) return void held.set(name, days);";
    const QByteArray heldCookie = "if (held.has(name)) return true;";
    const QByteArray api = "window.tindlewick.consent = consent;";
    const QByteArray cookieSays = "split(\"; CookieConsent=\")";
    const BoxLayout modal = BoxLayout::Modal;
    // With no tool and no consent, none of these lines is written.
    QTest::newRow("none") << "" << false << "" << modal << QByteArrayList{};
    QTest::newRow("GA4 alone") << "ga4" << false << "" << modal << QByteArrayList{report, ga4};
    QTest::newRow("GTM chosen is told even beside gtag")
        << "ga4, gtm" << false << "" << modal << QByteArrayList{report, ga4, gtm};
    // Auto writes every tool's call, and the guard that keeps the data layer from being told
    // twice.
    QTest::newRow("auto: every tool, GTM only without gtag")
        << "auto" << false << "" << modal
        << QByteArrayList{report, ga4, gtm, onceForGtag, plausible, matomo, fathom, umami};
    // Consent with no tool still holds the box's cookies and offers the consent API, but writes no
    // report.
    QTest::newRow("consent without analytics holds cookies")
        << "" << true << "" << modal << QByteArrayList{holdCookie, heldCookie, api};
    // With a tool, reports are held until consent as well as cookies.
    QTest::newRow("consent holds reports too")
        << "plausible" << true << "" << modal
        << QByteArrayList{report, plausible, holdReport, holdCookie, heldCookie, api};
    // A consent cookie with text: the script reads that cookie from the page and looks for the
    // text in it.
    QTest::newRow("consent by the site's cookie")
        << "matomo" << true << "CookieConsent=statistics:true" << modal
        << QByteArrayList{report,
                          matomo,
                          holdReport,
                          holdCookie,
                          heldCookie,
                          api,
                          cookieSays,
                          "includes(\"statistics:true\")",
                          "if (agreed) return true;"};
    // A form in the page sets no cookies, so only the reports are held.
    QTest::newRow("a form in the page stores nothing to hold")
        << "fathom,umami" << true << "" << BoxLayout::Inline
        << QByteArrayList{report, fathom, umami, holdReport, api};
}

void TestModern::analyticsWrittenOnlyWhenChosen() {
    QFETCH(QString, analytics);
    QFETCH(bool, consent);
    QFETCH(QString, cookie);
    QFETCH(BoxLayout, layout);
    QFETCH(QByteArrayList, written);
    const QByteArrayList all = {"window.gtag?.(\"event\"",
                                "window.dataLayer?.push({",
                                "typeof window.gtag !== \"function\" && window.dataLayer",
                                "window.plausible?.(",
                                "window._paq?.push([\"trackEvent\"",
                                "window.fathom?.trackEvent(",
                                "window.umami?.track(",
                                "const report = (what, detail = showing) => {",
                                "if (!consented()) return void waiting.push([what, detail]);",
                                "if (!consented()) return void held.set(name, days);",
                                "if (held.has(name)) return true;",
                                "window.tindlewick.consent = consent;",
                                "split(\"; CookieConsent=\")"};
    PopupSettings s = ModernDefaults();
    s.modern.analytics = analytics.toStdString();
    s.modern.waitForConsent = consent;
    s.modern.consentCookie = cookie.toStdString();
    s.modern.layout = layout;
    // Every row's settings pass the checks, so each marker comes from chosen options and not from
    // a refusal.
    QVERIFY(CheckPopupSettings(s).empty());
    const QByteArray script = Bytes(Built(s).strBodyTag);
    for (const QByteArray& code : all)
        QVERIFY2(script.contains(code) == written.contains(code), code.constData());
}

void TestModern::analyticsChecks_data() {
    QTest::addColumn<QString>("analytics");
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<QList<int>>("problems");
    const int unknown = kind(Problem::Kind::AnalyticsUnknownTool);
    const int malformed = kind(Problem::Kind::ConsentCookieMalformed);
    // Tool names are separated by commas, with blanks allowed around them.
    QTest::newRow("every tool by name") << "ga4,gtm,plausible,matomo,fathom,umami"
                                        << "" << QList<int>{};
    QTest::newRow("blanks around the words") << " ga4 , umami "
                                             << "" << QList<int>{};
    QTest::newRow("a tool no box tells") << "ga4,segment"
                                         << "" << QList<int>{unknown};
    // Names are matched with their case, so capitals are an unknown tool.
    QTest::newRow("in capitals") << "GA4"
                                 << "" << QList<int>{unknown};
    // An empty name between two commas counts as an unknown tool.
    QTest::newRow("two commas") << "ga4,,umami"
                                << "" << QList<int>{unknown};
    // Auto stands alone and cannot be combined with a named tool.
    QTest::newRow("auto with another") << "auto,ga4"
                                       << "" << QList<int>{kind(Problem::Kind::AnalyticsAutoWithOthers)};
    // A cookie is a name, or a name and the text it must contain, joined by '='.
    QTest::newRow("a cookie by name") << ""
                                      << "cookie_consent" << QList<int>{};
    QTest::newRow("a cookie and its text") << ""
                                           << "cookieyes-consent=analytics:yes" << QList<int>{};
    // Refused: blanks in the name, an empty name, a semicolon or a quote.
    QTest::newRow("a blank in the name") << ""
                                         << "cookie consent" << QList<int>{malformed};
    QTest::newRow("no name") << ""
                             << "=yes" << QList<int>{malformed};
    QTest::newRow("a semicolon in the text") << ""
                                             << "a=b;c" << QList<int>{malformed};
    QTest::newRow("a quote in the name") << ""
                                         << "a\"b" << QList<int>{malformed};
}

void TestModern::analyticsChecks() {
    QFETCH(QString, analytics);
    QFETCH(QString, cookie);
    QFETCH(QList<int>, problems);
    PopupSettings s = ModernDefaults();
    s.modern.analytics = analytics.toStdString();
    // Consent waiting is turned on only when the row gives a cookie.
    s.modern.waitForConsent = !cookie.isEmpty();
    s.modern.consentCookie = cookie.toStdString();
    QCOMPARE(kinds(CheckPopupSettings(s)), problems);
}

void TestModern::layoutChecks_data() {
    QTest::addColumn<BoxLayout>("layout");
    QTest::addColumn<BoxLayout>("phoneLayout");
    QTest::addColumn<int>("phoneWidth");
    QTest::addColumn<bool>("teaser");
    QTest::addColumn<QList<int>>("problems");
    const int width = kind(Problem::Kind::PhoneWidthOutOfRange);
    QTest::newRow("opening values") << BoxLayout::Modal << BoxLayout::BarBottom << 640 << false
                                    << QList<int>{};
    QTest::newRow("no phone layout") << BoxLayout::Modal << BoxLayout::BarBottom << 0 << false
                                     << QList<int>{};
    // A phone width of 10000 is accepted, and a teaser goes with a corner.
    QTest::newRow("widest phone") << BoxLayout::Corner << BoxLayout::Modal << 10000 << true << QList<int>{};
    // The phone width must lie from 0 to 10000.
    QTest::newRow("width below 0") << BoxLayout::Modal << BoxLayout::BarBottom << -1 << false
                                   << QList<int>{width};
    QTest::newRow("width past 10000")
        << BoxLayout::Modal << BoxLayout::BarBottom << 10001 << false << QList<int>{width};
    // A form in the page cannot have a teaser.
    QTest::newRow("a teaser for a form in the page")
        << BoxLayout::Inline << BoxLayout::BarBottom << 640 << true
        << QList<int>{kind(Problem::Kind::TeaserWithInline)};
    // A form in the page cannot be the phone's layout.
    QTest::newRow("a form in the page as the phone's shape")
        << BoxLayout::Modal << BoxLayout::Inline << 640 << false
        << QList<int>{kind(Problem::Kind::PhoneLayoutInline)};
}

void TestModern::layoutChecks() {
    QFETCH(BoxLayout, layout);
    QFETCH(BoxLayout, phoneLayout);
    QFETCH(int, phoneWidth);
    QFETCH(bool, teaser);
    QFETCH(QList<int>, problems);
    PopupSettings s = ModernDefaults();
    s.modern.layout = layout;
    s.modern.phoneLayout = phoneLayout;
    s.modern.phoneWidth = phoneWidth;
    s.modern.teaser = teaser;
    QCOMPARE(kinds(CheckPopupSettings(s)), problems);
}

void TestModern::memoryWritten_data() {
    QTest::addColumn<Memory>("memory");
    QTest::addColumn<QByteArrayList>("written");
    // The frequency decides: anything but every-time limits showings.
    const QByteArray byFrequency = "    const limited = options.frequency !== \"every-time\";\r\n";
    // The shown cookie lasts 7 days for weekly and 0 otherwise.
    const QByteArray rememberedByFrequency =
        "if (limited) setCookie(\"tindlewick_shown\", options.frequency === \"weekly\" ? 7 : 0);";
    // A pause after closing always limits showings, for as many days as the pause.
    const QByteArray byPause = "    const limited = true;\r\n";
    const QByteArray rememberedByPause =
        "if (limited) setCookie(\"tindlewick_shown\", options.pauseAfterClose);";
    // The default remembers a sign-up for 365 days.
    const QByteArray aYear = "setCookie(\"tindlewick_subscribed\", 365);";
    QTest::newRow("as opened: the frequency's, a year")
        << Memory{} << QByteArrayList{byFrequency, rememberedByFrequency, aYear};
    QTest::newRow("a pause after closing")
        << Memory{.close = 30}
        << QByteArrayList{"    pauseAfterClose: 30, // days", byPause, rememberedByPause, aYear};
    // A pause of 0 keeps the cookie for the session; the row does not expect the year-long
    // subscribed cookie.
    QTest::newRow("the session after closing")
        << Memory{.close = 0} << QByteArrayList{"    pauseAfterClose: 0, //", byPause, rememberedByPause};
    QTest::newRow("a month after subscribing")
        << Memory{.subscribe = 30}
        << QByteArrayList{byFrequency, rememberedByFrequency, "setCookie(\"tindlewick_subscribed\", 30);"};
    QTest::newRow("the session after subscribing")
        << Memory{.subscribe = 0} << QByteArrayList{"setCookie(\"tindlewick_subscribed\", 0);"};
    // Pauses of 401 days are refused and written as the defaults, the same lines as the first row.
    QTest::newRow("refused pauses are the opening ones")
        << Memory{.close = 401, .subscribe = 401}
        << QByteArrayList{byFrequency, rememberedByFrequency, aYear};
    // The never-again button follows the submit button inside the form; clicking it sets the same
    // subscribed cookie as a sign-up and reports "never".
    QTest::newRow("never again, in English")
        << Memory{.never = true}
        << QByteArrayList{
               "<button type=\"submit\" class=\"tindlewick-submit\">Subscribe</button>\r\n"
               "<button type=\"button\" class=\"tindlewick-never\">Don’t show this again</button>\r\n"
               "</form>",
               ".tindlewick-box .tindlewick-never {",
               "box.querySelector(\".tindlewick-never\").addEventListener(\"click\", () => {\r\n"
               "    setCookie(\"tindlewick_subscribed\", 365);\r\n"
               "    tell(\"never\");"};
    // The button's text follows the box's language, and its cookie lasts as long as the sign-up
    // pause, here 90 days.
    QTest::newRow("never again, in the box's language, as long as a sign-up")
        << Memory{.subscribe = 90, .never = true, .lang = "de"}
        << QByteArrayList{">Nicht mehr anzeigen</button>",
                          "\"click\", () => {\r\n    setCookie(\"tindlewick_subscribed\", 90);"};
    // The owner's button text is escaped as text and replaces the German default.
    QTest::newRow("never again, in the owner's words")
        << Memory{.never = true, .neverText = "<b>Nope</b> & bye", .lang = "de"}
        << QByteArrayList{">&lt;b&gt;Nope&lt;/b&gt; &amp; bye</button>"};
}

// How long the box remembers a showing and a sign-up, and the button for not seeing it again: each written
// only where chosen, the rest as the box has always had it.
void TestModern::memoryWritten() {
    QFETCH(Memory, memory);
    QFETCH(QByteArrayList, written);
    PopupSettings s = ModernDefaults();
    // The caption is set to "Subscribe" so the submit button in the expected lines reads that way.
    s.strButtonText = "Subscribe";
    s.modern.pauseAfterClose = memory.close;
    s.modern.pauseAfterSubscribe = memory.subscribe;
    s.modern.neverAgain = memory.never;
    s.modern.neverAgainText = memory.neverText;
    s.modern.lang = memory.lang;
    const QByteArray box = Bytes(Built(s).strBodyTag);
    for (const QByteArray& line : written)
        QVERIFY2(box.contains(line), line.constData());
    // Only a box with the never-again button mentions its class at all.
    QCOMPARE(box.contains("tindlewick-never"), memory.never);
    // The close-pause option is written only for a pause from 0 to kLongestPause.
    QCOMPARE(box.contains("pauseAfterClose"), memory.close >= 0 && memory.close <= kLongestPause);
}

void TestModern::checks_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<int>>("problems");
    const QList<int> none;
    const QList<int> color{kind(Problem::Kind::ColorNotCss)};
    const QList<int> notWeb{kind(Problem::Kind::ActionNotWebAddress)};
    const QList<int> blanks{kind(Problem::Kind::ActionHasBlanks)};
    // Accepted: hex with 3, 6 or 8 digits, names in any case, rgb and hsl in comma or blank
    // syntax, percentages, hue units and blanks around the colour.
    for (const char* ok :
         {"#abc", "#AABBCC", "#aabbcc80", "lightBlue", "transparent", "rgb(0, 128, 255)",
          "rgba(0,128,255,0.5)", "rgb(0 128 255 / 50%)", "rgb(10% 20% 30%)", "hsl(120, 100%, 25%)",
          "hsla(120deg 100% 25% / .5)", "hsl(0.5turn 50% 50%)", " #fff "})
        QTest::newRow(ok) << QByteArray("color") << QByteArray(ok) << none;
    // Refused: empty text, two-digit or non-hex colours, trailing ; or }, wrong argument counts,
    // comma and blank syntax mixed, hsl without %, percentages mixed with numbers in rgb, url and
    // expression, a closing tag, bare numbers and unknown names.
    for (const char* bad : {"", "#ab", "#ggg", "red;", "red}", "rgb(0,0)", "rgb(1 2 3 4)", "rgb(1, 2 3)",
                            "rgb(1,2,3 / 1)", "hsl(120, 100, 25)", "rgb(50%, 0, 0)", "rgba(10, 20%, 30, 1)",
                            "url(x)", "expression(alert(1))", "blue</style>", "5.", "notacolour"})
        QTest::newRow(qPrintable(QStringLiteral("colour %1").arg(bad)))
            << QByteArray("color") << QByteArray(bad) << color;
    QTest::newRow("mouse-over colour")
        << QByteArray("hover") << QByteArray("red;") << QList<int>{kind(Problem::Kind::HoverColorNotCss)};
    QTest::newRow("box colour") << QByteArray("box") << QByteArray("#fffffg")
                                << QList<int>{kind(Problem::Kind::BoxColorNotCss)};
    // Unlike the action, an empty box colour is refused.
    QTest::newRow("box colour empty")
        << QByteArray("box") << QByteArray("") << QList<int>{kind(Problem::Kind::BoxColorNotCss)};
    QTest::newRow("box text colour") << QByteArray("box text") << QByteArray("black}")
                                     << QList<int>{kind(Problem::Kind::BoxTextColorNotCss)};
    QTest::newRow("box colours in other forms")
        << QByteArray("box") << QByteArray(" hsl(60 100% 97%) ") << none;
    // An empty action is the mail route; the scheme may be in capitals and the address may carry a
    // port and a fragment.
    for (const char* ok : {"", "https://list.example.com/s?u=1&id=2", "HTTP://X.EXAMPLE:8080/p#f"})
        QTest::newRow(qPrintable(QStringLiteral("action %1").arg(ok)))
            << QByteArray("action") << QByteArray(ok) << none;
    // Refused: schemes other than http and https, no host, protocol-relative and schemeless
    // addresses, and mailto.
    for (const char* bad : {"javascript:alert(1)", "data:text/html,x", "ftp://x.example", "https://",
                            "https:///path", "//example.com", "mailto:a@example.com", "example.com"})
        QTest::newRow(bad) << QByteArray("action") << QByteArray(bad) << notWeb;
    // Blanks and line breaks in the action are a separate kind from a non-web address.
    QTest::newRow("action with a blank")
        << QByteArray("action") << QByteArray("https://a.example/b c") << blanks;
    QTest::newRow("action with a line break")
        << QByteArray("action") << QByteArray("https://a.example/\nb") << blanks;
    QTest::newRow("e-mail field without a name")
        << QByteArray("field") << QByteArray("") << QList<int>{kind(Problem::Kind::EmailFieldNameEmpty)};
    QTest::newRow("e-mail field with a line break")
        << QByteArray("field") << QByteArray("a\nb")
        << QList<int>{kind(Problem::Kind::EmailFieldNameHasControls)};
    QTest::newRow("hidden field without a name")
        << QByteArray("hidden") << QByteArray("") << QList<int>{kind(Problem::Kind::HiddenFieldNameEmpty)};
    // A mail to the site owner uses neither the provider's field name nor its hidden fields.
    QTest::newRow("e-mail field without a name, no provider")
        << QByteArray("mail field") << QByteArray("") << none;
    QTest::newRow("hidden field without a name, no provider")
        << QByteArray("mail hidden") << QByteArray("") << none;
    // The exit sensitivity runs from 0 to 200 pixels.
    QTest::newRow("exit sensitivity 0") << QByteArray("sensitivity") << QByteArray("0") << none;
    QTest::newRow("exit sensitivity 200") << QByteArray("sensitivity") << QByteArray("200") << none;
    for (const char* bad : {"-1", "201"})
        QTest::newRow(qPrintable(QStringLiteral("exit sensitivity %1").arg(bad)))
            << QByteArray("sensitivity") << QByteArray(bad)
            << QList<int>{kind(Problem::Kind::ExitSensitivityOutOfRange)};
}

// The modern style refuses what it cannot write safely; the classic style writes everything as typed.
void TestModern::checks() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QList<int>, problems);
    PopupSettings s = ModernDefaults();
    const std::string v = value.toStdString();
    // Fields ending in "field" or "hidden" cover the mail rows too; every hidden row sets a field
    // with an empty name, whatever its value.
    if (field == "color")
        s.intDColor = v;
    else if (field == "hover")
        s.intMColor = v;
    else if (field == "action")
        s.modern.action = v;
    else if (field.endsWith("field"))
        s.modern.emailField = v;
    else if (field.endsWith("hidden"))
        s.modern.hiddenFields = {{"", "x"}};
    else if (field == "sensitivity")
        s.modern.exitSensitivity = value.toInt();
    else if (field == "box")
        s.modern.boxColor = v;
    else if (field == "box text")
        s.modern.boxTextColor = v;
    else
        QFAIL("unknown field in the test table");
    // Only the exact names get a provider action, so the mail rows keep no action and their empty
    // names raise no problem.
    if (field == "field" || field == "hidden")
        s.modern.action = "https://list.example.com/subscribe";
    const std::vector<Problem> found = CheckPopupSettings(s);
    QCOMPARE(kinds(found), problems);
    // The options alone, as the window checks them while they are typed, find the same.
    if (field != "color" && field != "hover")
        QCOMPARE(kinds(CheckModernOptions(s.modern)), problems);
    // The problem's text is the value as typed, except for the hidden field's name, the
    // sensitivity number and empty values.
    if (!found.empty() && !field.endsWith("hidden") && field != "sensitivity" && !v.empty())
        QCOMPARE(QByteArray::fromStdString(found.front().text), value);
    // The same settings in the classic style raise no problem at all.
    s.style = PopupStyle::Classic;
    QVERIFY(CheckPopupSettings(s).empty());
}

void TestModern::refusedValuesNeverReachThePage() {
    PopupSettings s = ModernDefaults();
    // Each value would break out of its context if written as typed.
    s.intDColor = "red;}</style><script>alert(1)</script>";
    s.intMColor = "x{}";
    s.modern.action = "javascript:alert(1)";
    // One problem each for the two colours and the action.
    QCOMPARE(CheckPopupSettings(s).size(), std::size_t{3});
    const GeneratorState state = Built(s);
    const QByteArray page = Bytes(PreviewPageBytes(state));
    // The refused values are replaced before writing, so none of their text reaches the preview
    // page.
    QVERIFY(!page.contains("alert(1)"));
    QVERIFY(!page.contains("x{}"));
    // Both colours fall back to the defaults.
    QVERIFY(page.contains("background: #CCCCCC;") && page.contains("background: #FF0000;"));
    // The refused action is written as an empty action, still with the new-tab target.
    QVERIFY(page.contains(R"(<form method="post" action="" target="_blank">)"));
}

void TestModern::boxContrast_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("ratio"); // rounded down, as the problem tells it
    struct Row {
        const char* name;
        const char* text;
        const char* background;
        const char* ratio;
    };
    // #767676 on white gives 4.54 and passes; #777777 gives 4.47 and is refused.
    const Row rows[] = {
        {"the opening colours", "#1a1a1a", "#ffffff", "17.4:1"},
        {"black on white", "black", "white", "21:1"},
        {"white on black", "#FFF", "#000", "21:1"},
        {"just enough", "#767676", "#FFFFFF", "4.54:1"},
        {"just too little", "#777777", "#FFFFFF", "4.47:1"},
        {"named colours", "ivory", "navy", "15.86:1"},
        {"hsl", "hsl(0, 0%, 100%)", "hsl(240 100% 40%)", "11.21:1"},
        {"same colour", "gold", "rgb(255 215 0)", "1:1"},
        // Translucent text is laid over the box's background.
        {"half black text on white", "rgb(0 0 0 / 0.5)", "white", "3.97:1"},
        {"transparent text", "transparent", "white", "1:1"},
        // A translucent background shows the page under it, white or black: the worse counts.
        {"black on half white", "black", "rgba(255, 255, 255, 0.5)", "5.28:1"},
        {"black on faint white", "black", "#ffffff4d", "2.48:1"},
        {"white on faint black", "white", "hsla(0, 0%, 0%, 0.3)", "2.1:1"},
        {"anything on transparent", "black", "transparent", "1:1"},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.text << row.background << row.ratio;
}

// The WCAG 2 ratio of the box's colours, and the problem whenever it is under 4.5:1.
void TestModern::boxContrast() {
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(QString, ratio);
    const std::optional<CssColor> textColor = ParseCssColor(text.toStdString());
    const std::optional<CssColor> boxColor = ParseCssColor(background.toStdString());
    QVERIFY(textColor && boxColor);
    // The ratio text keeps at most two decimals and no trailing zeros, as "21:1" and "2.1:1" show.
    const double exact = ContrastRatio(*textColor, *boxColor);
    QCOMPARE(QString::fromStdString(ContrastRatioText(exact)), ratio);

    // Default options apart from the two colours, so the only problem possible is the contrast.
    ModernOptions options;
    options.boxTextColor = text.toStdString();
    options.boxColor = background.toStdString();
    const std::vector<Problem> problems = CheckModernOptions(options);
    // The threshold is tested on the exact ratio, not on the rounded text.
    if (exact >= 4.5) {
        QCOMPARE(kinds(problems), QList<int>());
        return;
    }
    QCOMPARE(kinds(problems), QList<int>{kind(Problem::Kind::BoxContrastTooLow)});
    // The problem carries the text colour, the background and the ratio text, in that order.
    QCOMPARE(QString::fromStdString(problems.front().text), text);
    QCOMPARE(QString::fromStdString(problems.front().other), background);
    QCOMPARE(QString::fromStdString(problems.front().limit), ratio);
}

void TestModern::boxColoursInItsStyleSheet_data() {
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("writtenBackground");
    QTest::addColumn<QByteArray>("writtenText");
    // Each row gives the typed background and text and the values the box's style must carry.
    QTest::newRow("as chosen") << "#1B2A41"
                               << "ivory" << QByteArray("#1B2A41") << QByteArray("ivory");
    QTest::newRow("blanks around") << " navy "
                                   << "white\t" << QByteArray("navy") << QByteArray("white");
    // A refused background falls back to #ffffff while an accepted text colour stays.
    QTest::newRow("refused background") << "red;}"
                                        << "#333333" << QByteArray("#ffffff") << QByteArray("#333333");
    // A refused text colour falls back to #1a1a1a.
    QTest::newRow("refused text") << "#f0f0f0"
                                  << "x" << QByteArray("#f0f0f0") << QByteArray("#1a1a1a");
    // Written as typed, text that does not read would be on the page; the opening pair reads.
    QTest::newRow("too little contrast") << "#ffffff"
                                         << "#777777" << QByteArray("#ffffff") << QByteArray("#1a1a1a");
    // A refused background falls back to white, and both colours are written as the opening pair
    // #ffffff and #1a1a1a.
    QTest::newRow("light text left on the default background")
        << "x"
        << "ivory" << QByteArray("#ffffff") << QByteArray("#1a1a1a");
}

// The box, its inputs and the provider's other fields take the box's colours; a refused one never reaches
// the page.
void TestModern::boxColoursInItsStyleSheet() {
    QFETCH(QString, background);
    QFETCH(QString, text);
    QFETCH(QByteArray, writtenBackground);
    QFETCH(QByteArray, writtenText);
    PopupSettings s = ModernDefaults();
    s.modern.boxColor = background.toStdString();
    s.modern.boxTextColor = text.toStdString();
    s.modern.action = "https://list.example.com/s";
    // A text area among the asked fields, so the style for the provider's fields is written.
    s.modern.formFields = {{.kind = FormFieldKind::TextArea, .name = "note", .asked = true}};
    const QByteArray box = Bytes(Built(s).strBodyTag);
    // The box's rule writes the text colour, then the background.
    QVERIFY2(box.contains("  color: " + writtenText + ";\r\n  background: " + writtenBackground + ";\r\n"),
             box.constData());
    // The background stands in two rules; the text colour only in the box's.
    QCOMPARE(box.count("background: " + writtenBackground + ";"), 2); // the box, and its fields of every kind
    QCOMPARE(box.count("color: " + writtenText + ";"), 1);
    // No ";}" anywhere, so no refused value closed a rule.
    QVERIFY(!box.contains(";}"));
}

void TestModern::cssColors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<double>("alpha");
    // Each hex digit is doubled: f gives 255, 8 gives 136, 0 gives 0.
    QTest::newRow("#rgb") << "#f80" << QColor(255, 136, 0) << 1.0;
    // The alpha is 0x80 out of 255, about 0.502.
    QTest::newRow("#rrggbbaa") << "#11223380" << QColor(0x11, 0x22, 0x33) << 128 / 255.0;
    QTest::newRow("name in any case") << "RebeccaPurple" << QColor(102, 51, 153) << 1.0;
    QTest::newRow("first and last names") << "aliceblue" << QColor(240, 248, 255) << 1.0;
    QTest::newRow("yellowgreen") << "yellowgreen" << QColor(154, 205, 50) << 1.0;
    // 50% of 255 is 127.5, which qRound makes 128.
    QTest::newRow("rgb percentages") << "rgb(100%, 0%, 50%)" << QColor(255, 0, 128) << 1.0;
    // Out-of-range channels are clamped to 0 to 255 and the alpha to at most 1.
    QTest::newRow("rgb clamped") << "rgb(300 -5 0 / 2)" << QColor(255, 0, 0) << 1.0;
    // A lightness of 25% at full saturation gives green 127.5, rounded to 128.
    QTest::newRow("hsl green") << "hsl(120, 100%, 25%)" << QColor(0, 128, 0) << 1.0;
    // A hue of -120 degrees wraps to 240, pure blue.
    QTest::newRow("hsl negative hue") << "hsl(-120deg 100% 50%)" << QColor(0, 0, 255) << 1.0;
    // Transparent is black with an alpha of 0.
    QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0) << 0.0;
}

void TestModern::cssColors() {
    QFETCH(QString, text);
    QFETCH(QColor, rgb);
    QFETCH(double, alpha);
    const std::optional<CssColor> c = ParseCssColor(text.toStdString());
    QVERIFY(c);
    // The parsed channels are doubles, rounded here before comparing.
    QCOMPARE(QColor(qRound(c->red), qRound(c->green), qRound(c->blue)), rgb);
    QCOMPARE(c->alpha, alpha);
}

void TestModern::captionTextColourReads_data() {
    QTest::addColumn<QString>("background");
    QTest::addColumn<QByteArray>("text");
    // The caption's text is black or white depending on the button colour.
    QTest::newRow("light grey") << "#CCCCCC" << QByteArray("#000000");
    QTest::newRow("red") << "#FF0000" << QByteArray("#000000");
    QTest::newRow("navy") << "navy" << QByteArray("#FFFFFF");
    QTest::newRow("dark green") << "hsl(120, 100%, 20%)" << QByteArray("#FFFFFF");
    QTest::newRow("yellow") << "yellow" << QByteArray("#000000");
    // Navy at an alpha of 0.1 still gets black text.
    QTest::newRow("navy, almost transparent") << "rgb(0 0 128 / 0.1)" << QByteArray("#000000");
}

// The caption stays readable whatever colour the user picks.
void TestModern::captionTextColourReads() {
    QFETCH(QString, background);
    QFETCH(QByteArray, text);
    PopupSettings s = ModernDefaults();
    s.intDColor = background.toStdString();
    // The background is written as typed, straight after the text colour.
    QVERIFY(
        Bytes(Built(s).strScript).contains("  color: " + text + ";\r\n  background: " + background.toUtf8()));
}

void TestModern::page() {
    PopupSettings s = ModernDefaults();
    s.strMessage = "Grüße € 😀";
    const GeneratorState state = Built(s);
    const QByteArray page = Bytes(PreviewPageBytes(state));
    // The page opens with a doctype, an English html element, UTF-8 and a viewport for phones.
    QVERIFY(page.startsWith("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"));
    QVERIFY(page.endsWith("</body>\r\n</html>\r\n"));
    // The snippets stand where a site owner pastes them: the style sheet in the head, the button in the
    // content, the box just before </body>.
    const qsizetype head = page.indexOf(Bytes(state.strScript));
    const qsizetype button = page.indexOf(Bytes(state.strButtonCode));
    const qsizetype box = page.indexOf(Bytes(state.strBodyTag));
    // The style sheet sits in the head, after its start.
    QVERIFY(head > 0 && head < page.indexOf("</head>"));
    QVERIFY(button > page.indexOf("<main>") && button < page.indexOf("</main>"));
    QVERIFY(box > page.indexOf("</main>"));
    // The box is followed by one CRLF and then </body>, so it is the last thing in the body.
    QCOMPARE(page.indexOf("</body>"), box + Bytes(state.strBodyTag).size() + 2);
    QVERIFY(page.contains("Grüße € 😀")); // UTF-8 as it is, no escapes
}

// The preview page carries the names the box and the program share for its simulator, as JSON in the head
// (the snippets stay where they were), and the box's script spells every one of them as the JSON does.
void TestModern::namesForTheSimulator() {
    PopupSettings s = ModernDefaults();
    s.trigger = PopupTrigger::EntryAndExit;
    s.modern.scrollPercent = 50;
    s.modern.visibleSeconds = 5;
    s.modern.pageViews = 2;
    s.modern.openLink = "join";
    s.modern.neverAgain = true;
    s.modern.teaser = true;
    const GeneratorState state = Built(s);
    const QByteArray page = Bytes(PreviewPageBytes(state));
    // The names are written as a JSON script element with this exact start.
    const QByteArray start = "<script type=\"application/json\" id=\"tindlewick-names\">";
    const qsizetype at = page.indexOf(start);
    // The JSON stands in the head, before the style sheet.
    QVERIFY(at > page.indexOf("<head>") && at < page.indexOf(Bytes(state.strScript)));
    QCOMPARE(page.count(start), 1);
    const qsizetype from = at + start.size();
    const QByteArray json = page.mid(from, page.indexOf("</script>", from) - from);
    // No "</" in the JSON, so it cannot end its script element early.
    QVERIFY(!json.contains("</"));

    QJsonParseError error{};
    const QJsonObject names = QJsonDocument::fromJson(json, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // QJsonObject keeps its keys sorted, so this list is alphabetical whatever order they were
    // written in.
    QCOMPARE(names.keys(), (QStringList{"analytics", "cookies", "events", "session", "triggers", "unsent",
                                        "waitsForConsent"}));
    QCOMPARE(names["cookies"].toObject().toVariantMap(),
             (QVariantMap{{"shown", "tindlewick_shown"}, {"subscribed", "tindlewick_subscribed"}}));
    QCOMPARE(names["session"].toObject().toVariantMap(), (QVariantMap{{"views", "tindlewick_views"}}));
    QCOMPARE(names["triggers"].toArray().toVariantList(),
             (QVariantList{"entry", "exit", "scroll-up", "tab-return", "scroll", "time", "page-views", "link",
                           "button", "api", "teaser"}));
    QCOMPARE(names["events"].toArray().toVariantList(),
             (QVariantList{"tindlewick-open", "tindlewick-close", "tindlewick-subscribe", "tindlewick-never",
                           "tindlewick-armed"}));
    QCOMPARE(names["unsent"].toArray().toVariantList(), (QVariantList{"unticked", "unchosen", "unsendable"}));

    // Each trigger, cookie and event name stands quoted in the box's script with every trigger chosen.
    const QByteArray box = Bytes(state.strBodyTag);
    QStringList quoted;
    for (const QJsonValue trigger : names["triggers"].toArray())
        quoted << trigger.toString();
    // The script builds event names from the prefix and the short name, so only the short name
    // stands quoted.
    for (const QJsonValue event : names["events"].toArray())
        quoted << event.toString().mid(int(box_names::kEventPrefix.size()));
    quoted << "tindlewick_shown"
           << "tindlewick_subscribed"
           << "tindlewick_views";
    for (const QString& name : quoted)
        QVERIFY2(box.contains("\"" + name.toUtf8() + "\""), qPrintable(name));
    // The template literal that adds the prefix to each short event name.
    QVERIFY(box.contains("new CustomEvent(`tindlewick-${what}`"));

    // The analytics tools the box tells, in one order however they are given (auto: every one), and
    // whether it waits for consent: the simulator stands in for those tools and offers the consent.
    QCOMPARE(names["analytics"].toArray().toVariantList(), QVariantList{});
    // A default of true, so a missing key fails the comparison.
    QCOMPARE(names["waitsForConsent"].toBool(true), false);
    // Builds other settings and reads their names in the same way as above.
    const auto namesOf = [&start](const PopupSettings& settings) {
        const QByteArray built = Bytes(PreviewPageBytes(Built(settings)));
        const qsizetype after = built.indexOf(start) + start.size();
        return QJsonDocument::fromJson(built.mid(after, built.indexOf("</script>", after) - after)).object();
    };
    // Tools are told in one fixed order however they are given: "umami, plausible" becomes
    // plausible, then umami.
    const struct {
        const char* analytics;
        bool consent;
        QVariantList told;
    } analyticsRows[] = {
        {"umami, plausible", true, {"plausible", "umami"}},
        {"gtm", false, {"gtm"}},
        {"auto", true, {"ga4", "gtm", "plausible", "matomo", "fathom", "umami"}},
    };
    for (const auto& row : analyticsRows) {
        PopupSettings told = s;
        told.modern.analytics = row.analytics;
        told.modern.waitForConsent = row.consent;
        const QJsonObject named = namesOf(told);
        // The tools listed and the consent flag follow each row.
        QCOMPARE(named["analytics"].toArray().toVariantList(), row.told);
        QCOMPARE(named["waitsForConsent"], QJsonValue(row.consent));
    }

    // The classic page carries nothing of the modern box.
    s.style = PopupStyle::Classic;
    // The classic page carries no names script.
    QVERIFY(!Bytes(PreviewPageBytes(Built(s))).contains("tindlewick-names"));
}

// The preview page tells its simulator which fields of the provider's form the box sends nothing for,
// and why; a field asked, or sent as the untouched form sends it, is not among them.
void TestModern::previewNotes() {
    using Kind = FormFieldKind;
    PopupSettings s = ModernDefaults();
    s.modern.action = "https://list.example.com/s";
    // The checkbox without an untouched value and the radio and multiple select that are not asked
    // are noted; the asked radio, the ticked checkbox and the untouched text field are not.
    s.modern.formFields = {
        {.kind = Kind::Checkbox, .name = "gdpr[1]"},
        {.kind = Kind::Checkbox, .name = "l", .untouched = {"1"}},
        {.kind = Kind::Radio, .name = "fmt\"<x>"},
        {.kind = Kind::Radio, .name = "asked", .asked = true},
        {.kind = Kind::Select, .name = "tags", .multiple = true},
        {.kind = Kind::Unsendable, .name = "cv", .required = true},
        {.kind = Kind::Text, .name = "FNAME", .untouched = {""}},
    };
    const QByteArray page = Bytes(PreviewPageBytes(Built(s)));
    // The notes form a hidden list just before </body>, in field order, with names escaped as
    // attributes.
    QVERIFY2(page.contains("<ul id=\"tindlewick-preview-notes\" hidden>\r\n"
                           "<li data-name=\"gdpr[1]\" data-why=\"unticked\"></li>\r\n"
                           "<li data-name=\"fmt&quot;&lt;x&gt;\" data-why=\"unchosen\"></li>\r\n"
                           "<li data-name=\"tags\" data-why=\"unchosen\"></li>\r\n"
                           "<li data-name=\"cv\" data-why=\"unsendable\"></li>\r\n</ul>\r\n</body>"),
             page.constData());
    // A box that mails the address sends no form's fields, and the snippets never carry the notes.
    const GeneratorState withProvider = Built(s);
    // The notes belong to the preview page only, never to the box snippet.
    QVERIFY(!Bytes(withProvider.strBodyTag).contains("tindlewick-preview-notes"));
    // Without an action the box mails the address, so it writes no notes.
    s.modern.action.clear();
    QVERIFY(!Bytes(PreviewPageBytes(Built(s))).contains("tindlewick-preview-notes"));
}

// What every visitor downloads: the three snippets for the opening values with a provider action, after
// gzip -9 (zlib's deflate at level 9, with gzip's 18 bytes of frame). The modal box alone stays within
// 2,560 bytes; the phone's bottom bar, which the opening values carry, adds at most 450.
void TestModern::weight() {
    PopupSettings s = ModernDefaults();
    // A long action address, so the weight covers a realistic provider form.
    s.modern.action = "https://list.example.com/subscribe/post?u=0123456789abcdef&id=fedcba9876";
    const auto gzipped = [](const PopupSettings& settings) {
        const GeneratorState state = Built(settings);
        const QByteArray snippets =
            Bytes(state.strScript) + Bytes(state.strButtonCode) + Bytes(state.strBodyTag);
        // qCompress adds a 4-byte length to zlib's 2-byte header and 4-byte checksum; removing
        // those 10 bytes and adding gzip's 10-byte header and 8-byte trailer gives gzip's size.
        return qCompress(snippets, 9).size() - 4 - 6 + 18; // Qt's length and zlib's frame, gzip's
    };
    const qsizetype withPhoneBar = gzipped(s);
    // A phone width of 0 drops the phone layout, leaving the modal box alone.
    s.modern.phoneWidth = 0;
    const qsizetype modalAlone = gzipped(s);
    QVERIFY2(modalAlone <= 2560, qPrintable(QString::number(modalAlone)));
    QVERIFY2(withPhoneBar - modalAlone <= 450, qPrintable(QString::number(withPhoneBar - modalAlone)));
}

QTEST_APPLESS_MAIN(TestModern)
#include "test_modern.moc"
