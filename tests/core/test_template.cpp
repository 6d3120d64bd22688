// The strict template filler, and every template of the box filled through it.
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
    void faults_data();
    void faults();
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

// Every template goes into the snippets of one of the two routes (a provider with hidden fields and a field
// of each kind, its answer in a hidden frame, or a mail to the site owner) or the preview page: each piece of
// its own text, between its slots, stands in the output.
void TestTemplate::everyTemplateIsFilled() {
    std::string output;
    for (const bool provider : {true, false}) {
        PopupSettings settings = DefaultPopupSettings();
        settings.style = PopupStyle::Modern;
        if (provider) { // a field of every kind asked, the answer frame, and a field left unsent
            settings.modern = EveryModernOptionChanged();
            settings.modern.formFields.push_back(
                {.kind = FormFieldKind::TextArea, .name = "note", .untouched = {"Hi"}});
            for (FormField& field : settings.modern.formFields)
                field.asked = true;
            settings.modern.formFields.push_back({.kind = FormFieldKind::Unsendable, .name = "cv"});
        }
        GeneratorState state;
        try {
            BuildSnippets(settings, state);
            output += BuildModernPage(state);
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
            std::string piece(rest.substr(0, slot));
            for (std::size_t at = piece.find('\n'); at != std::string::npos; at = piece.find('\n', at + 2))
                piece.insert(at, 1, '\r');
            // A snippet drops the line end its file ends with.
            if (slot == std::string_view::npos && piece.ends_with("\r\n"))
                piece.resize(piece.size() - 2);
            QVERIFY2(output.find(piece) != std::string::npos,
                     (std::string(named.file) + ": " + piece).c_str());
            rest =
                slot == std::string_view::npos ? std::string_view() : rest.substr(rest.find("}}", slot) + 2);
        }
    }
}

QTEST_APPLESS_MAIN(TestTemplate)
#include "test_template.moc"
