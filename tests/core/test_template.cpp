// The strict template filler, and every template of the box filled through it.
#include "digest/sha384.h"
#include "generator/modern.h"
#include "generator/template.h"
#include "generator/templates.h"
#include "modern_options.h"

#include <QtTest>

using namespace tindlewick;

namespace {

using Kind = TemplateFault::Kind;

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The fault of filling `text` with one value of each kind: "t" text, "n" a number, "m" markup.
std::optional<TemplateFault> faultOf(std::string_view text) {
    const auto filled =
        TryFillTemplate(text, {{"t", std::string_view("x")}, {"n", 1.0}, {"m", Markup::Fixed("<b>")}});
    if (const auto* fault = std::get_if<TemplateFault>(&filled))
        return *fault;
    return std::nullopt;
}

} // namespace

class TestTemplate : public QObject {
    Q_OBJECT

  private slots:
    void fills();
    void standaloneMarkup();
    void faults_data();
    void faults();
    void urlSlot_data();
    void urlSlot();
    void everyTemplateIsFilled();
};

void TestTemplate::fills() {
    const auto filled =
        TryFillTemplate("<p title=\"{{t|attr}}\">{{t|text}}</p>\n<script>\nf(\"{{t|js}}\", {{n|number}});\n"
                        "</script>{{m|markup}}",
                        {{"t", std::string_view("<\"&'\n")}, {"n", 2.5}, {"m", Markup::Fixed("<i>")}});
    QVERIFY(std::holds_alternative<Markup>(filled));
    QCOMPARE(bytes(std::get<Markup>(filled).text()),
             QByteArray("<p title=\"&lt;&quot;&amp;&#39;&#10;\">&lt;\"&amp;'&#10;</p>\r\n<script>\r\n"
                        "f(\"<\\\"&\\'\\n\", 2.5);\r\n</script><i>"));
}

// Markup alone on its line is indented as its slot, and leaves no line when empty.
void TestTemplate::standaloneMarkup() {
    const std::string_view text = "{\n  {{code|markup}}\n  {{none|markup}}\n  x{{inline|markup}}\n}\n";
    const auto filled = TryFillTemplate(text, {{"code", Markup::Fixed("a();\r\n\r\nif (b) {\r\n  c();\r\n}")},
                                               {"none", Markup()},
                                               {"inline", Markup::Fixed("y")}});
    QVERIFY(std::holds_alternative<Markup>(filled));
    QCOMPARE(bytes(std::get<Markup>(filled).text()),
             QByteArray("{\r\n  a();\r\n\r\n  if (b) {\r\n    c();\r\n  }\r\n  xy\r\n}\r\n"));
}

void TestTemplate::faults_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("slot");

    const auto add = [](const char* name, const char* text, Kind kind, const char* slot) {
        QTest::newRow(name) << QString::fromUtf8(text) << static_cast<int>(kind) << QString::fromUtf8(slot);
    };
    add("unclosed at the end", "{{t|text}} {{t|text}}{{n|number}}{{m|markup}} {{t", Kind::UnclosedSlot,
        "{{t");
    add("unclosed before the line ends", "{{t|text\n}}{{n|number}}{{m|markup}}", Kind::UnclosedSlot,
        "{{t|text");
    add("a single closing brace", "{{t|text}{{n|number}}{{m|markup}}", Kind::UnknownContext,
        "{{t|text}{{n|number}}");
    add("no context", "{{t}}{{n|number}}{{m|markup}}", Kind::NoContext, "{{t}}");
    add("unknown context", "{{t|html}}{{n|number}}{{m|markup}}", Kind::UnknownContext, "{{t|html}}");
    add("empty context", "{{t|}}{{n|number}}{{m|markup}}", Kind::UnknownContext, "{{t|}}");
    add("empty name", "{{|text}}", Kind::BadName, "{{|text}}");
    add("a name with a blank", "{{t x|text}}", Kind::BadName, "{{t x|text}}");
    add("a slot no value fills", "{{t|text}}{{n|number}}{{m|markup}}{{other|text}}", Kind::NoValue,
        "{{other|text}}");
    add("a value no slot takes", "{{t|text}}{{n|number}}", Kind::UnusedValue, "m");
    add("text for a number", "{{t|number}}{{n|number}}{{m|markup}}", Kind::WrongValue, "{{t|number}}");
    add("a number for text", "{{t|text}}{{n|attr}}{{m|markup}}", Kind::WrongValue, "{{n|attr}}");
    add("text for markup", "{{t|markup}}{{n|number}}{{m|markup}}", Kind::WrongValue, "{{t|markup}}");
    add("markup for text", "{{t|text}}{{n|number}}{{m|js}}", Kind::WrongValue, "{{m|js}}");
}

// Nothing loops and nothing is silently empty: each fault is named, with the slot as written.
void TestTemplate::faults() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, slot);
    const QByteArray utf8 = text.toUtf8();
    const std::optional<TemplateFault> fault = faultOf(std::string_view(utf8.constData(), utf8.size()));
    QVERIFY(fault.has_value());
    QCOMPARE(static_cast<int>(fault->kind), kind);
    QCOMPARE(QString::fromUtf8(fault->slot.data(), static_cast<qsizetype>(fault->slot.size())), slot);

    const std::optional<TemplateFault> syntax =
        TemplateSyntaxFault(std::string_view(utf8.constData(), utf8.size()));
    const bool ofSyntax =
        kind == static_cast<int>(Kind::UnclosedSlot) || kind == static_cast<int>(Kind::NoContext) ||
        kind == static_cast<int>(Kind::UnknownContext) || kind == static_cast<int>(Kind::BadName);
    QCOMPARE(syntax.has_value(), ofSyntax);
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             FillTemplate(std::string_view(utf8.constData(), utf8.size()), {}));
}

// A url slot writes an address a script could run from as the placeholder, in the slot itself, and
// escapes what it keeps as an attribute value.
void TestTemplate::urlSlot_data() {
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("filled");
    const QByteArray refused = "<a href=\"about:invalid#tindlewick\">";
    QTest::newRow("https") << QByteArray("https://x.org/?a=1&b=2")
                           << QByteArray("<a href=\"https://x.org/?a=1&amp;b=2\">");
    QTest::newRow("mailto") << QByteArray("mailto:a@b.c") << QByteArray("<a href=\"mailto:a@b.c\">");
    QTest::newRow("a site path") << QByteArray("/box/x.css") << QByteArray("<a href=\"/box/x.css\">");
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << refused;
    QTest::newRow("JaVaScRiPt after a blank") << QByteArray(" JaVaScRiPt:alert(1)") << refused;
    QTest::newRow("data") << QByteArray("data:text/html,x") << refused;
    QTest::newRow("vbscript") << QByteArray("vbscript:x") << refused;
}

void TestTemplate::urlSlot() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, filled);
    const auto out =
        TryFillTemplate("<a href=\"{{u|url}}\">", {{"u", std::string_view(url.constData(), url.size())}});
    QVERIFY(std::holds_alternative<Markup>(out));
    QCOMPARE(bytes(std::get<Markup>(out).text()), filled);
    // An address is text: a number or markup in its place is the caller's fault.
    QVERIFY(std::holds_alternative<TemplateFault>(TryFillTemplate("{{u|url}}", {{"u", 1.0}})));
}

// Every template goes into the snippets of one of the two routes (a provider with hidden fields and a field
// of each kind, its answer in a hidden frame, in separate files; or a mail to the site owner, inline), their
// files, or the preview page: each piece of its own text, between its slots, stands in the output. The
// mail's route is written in four shapes too: the opening values, the modal box alone, one shape at every
// width, and a form in the page.
void TestTemplate::everyTemplateIsFilled() {
    std::string output;
    const struct {
        BoxLayout layout;
        int phoneWidth;
    } shapes[] = {{BoxLayout::Corner, kDefaultPhoneWidth}, // the provider's route
                  {BoxLayout::Modal, kDefaultPhoneWidth},
                  {BoxLayout::Modal, 0},
                  {BoxLayout::BarTop, 0},
                  {BoxLayout::Inline, kDefaultPhoneWidth}};
    for (const auto& [layout, phoneWidth] : shapes) {
        const bool provider = layout == BoxLayout::Corner;
        PopupSettings settings = DefaultPopupSettings();
        settings.style = PopupStyle::Modern;
        settings.modern.layout = layout;
        settings.modern.phoneWidth = phoneWidth;
        if (provider) { // a field of every kind asked, the answer frame, and a field left unsent
            settings.modern = EveryModernOptionChanged();
            settings.modern.formFields.push_back(
                {.kind = FormFieldKind::TextArea, .name = "note", .untouched = {"Hi"}});
            for (FormField& field : settings.modern.formFields)
                field.asked = true;
            settings.modern.formFields.push_back({.kind = FormFieldKind::Unsendable, .name = "cv"});
            settings.trigger = PopupTrigger::EntryAndExit;
            // Every analytics tool, held for consent that a cookie may give.
            settings.modern.analytics = "auto";
            settings.modern.waitForConsent = true;
            settings.modern.consentCookie = "CookieConsent=statistics:true";
        }
        if (layout == BoxLayout::Inline) { // consent without cookies to hold
            settings.modern.analytics = "umami";
            settings.modern.waitForConsent = true;
        }
        GeneratorState state;
        try {
            BuildSnippets(settings, state, Sha384);
            output += BuildModernPage(state);
            for (const SiteFile& file : state.siteFiles)
                output += file.bytes;
        } catch (const std::logic_error& fault) {
            QFAIL(fault.what());
        }
    }
    QVERIFY(!templates::kAll[0].text.empty());
    for (const templates::NamedTemplate& named : templates::kAll) {
        QVERIFY2(!TemplateSyntaxFault(named.text), named.file.data());
        std::string_view rest = named.text;
        while (!rest.empty()) {
            const std::size_t slot = rest.find("{{");
            // Line by line, blanks around each left out: code written in only for some settings is
            // indented where it stands.
            std::string_view piece = rest.substr(0, slot);
            while (!piece.empty()) {
                const std::size_t end = std::min(piece.find('\n'), piece.size());
                std::string_view line = piece.substr(0, end);
                piece.remove_prefix(std::min(end + 1, piece.size()));
                line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
                line = line.substr(0, line.find_last_not_of(' ') + 1);
                QVERIFY2(output.find(line) != std::string::npos,
                         (std::string(named.file) + ": " + std::string(line)).c_str());
            }
            rest =
                slot == std::string_view::npos ? std::string_view() : rest.substr(rest.find("}}", slot) + 2);
        }
    }
}

QTEST_APPLESS_MAIN(TestTemplate)
#include "test_template.moc"
