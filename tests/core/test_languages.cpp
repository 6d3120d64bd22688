// The box in the site's language: which tags are taken, which way each runs, the words each brings, and
// where the site owner's own words land.
#include "modern_options.h"
#include "support.h"

#include "generator/languages.h"
#include "generator/popup.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// Tests the modern box's language handling: which language tags are well formed, which run right
// to left, which built-in word set each tag picks, the lang and dir attributes on the dialog,
// where the site owner's own words are escaped, the optional-field mark, and what happens to a
// malformed tag. Each test starts from ModernDefaults, changes the modern options, builds the box
// snippet with Built through box(), and searches the text for the expected markup. The _data slots
// feed rows to the test slot of the same name, which reads them with QFETCH.
QByteArray box(const PopupSettings& settings) {
    return Bytes(Built(settings).strBodyTag);
}

// The dialog's start tag, where lang and dir go.
QByteArray dialogTag(const QByteArray& box) {
    // Cuts from the first "<dialog" up to and including the first '>' after it; for "<dialog a>"
    // at position 0 the '>' is at 9, so mid(0, 10) takes the whole start tag.
    const qsizetype start = box.indexOf("<dialog");
    return box.mid(start, box.indexOf('>', start) + 1 - start);
}

// A provider's form with a field the visitor may leave empty, and one they may not, both asked.
PopupSettings withAskedFields() {
    // The action is a web address so the box writes the provider's form; "name" is asked but not
    // required, so it gets the optional mark, while "city" is required and must stay unmarked.
    PopupSettings s = ModernDefaults();
    s.modern.action = "https://list.example.com/subscribe";
    FormField optional{.kind = FormFieldKind::Text, .name = "name", .label = "Name"};
    optional.asked = true;
    FormField required{.kind = FormFieldKind::Text, .name = "city", .label = "City"};
    required.required = true;
    s.modern.formFields = {optional, required};
    return s;
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
  private slots:
    void tags_data();
    void tags();
    void dialogAttributes_data();
    void dialogAttributes();
    void everyBuiltInLanguageReachesTheBox();
    void ownWordsInTheirContexts_data();
    void ownWordsInTheirContexts();
    void optionalMark_data();
    void optionalMark();
    void malformedTagIsRefusedAndLeftOut();
};

// Tag, well formed, right to left, and the built-in language it takes the words of ("" for none).
void TestLanguages::tags_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("words");
    // Names each row by its tag; the empty tag would give an empty row name, so it is shown as
    // "(empty)".
    const auto row = [](const char* tag, bool wellFormed, bool rtl, const char* words) {
        QTest::newRow(*tag ? tag : "(empty)") << QString::fromUtf8(tag) << wellFormed << rtl << words;
    };
    row("de", true, false, "de");
    row("DE-at", true, false, "de");
    row("pt-BR", true, false, "pt");
    row("es-419", true, false, "es");
    row("ja-JP", true, false, "ja");
    row("zh-Hant", true, false, "");
    row("zh-yue-HK", true, false, ""); // an extended language subtag
    row("sr-Latn-RS", true, false, "");
    row("de-CH-1901", true, false, "de");         // a variant
    row("de-DE-u-co-phonebk", true, false, "de"); // an extension
    row("en-US-x-twain", true, false, "en");      // private use at the end
    row("x-whatever", true, false, "");
    row("i-klingon", true, false, "");
    row("ar", true, true, "ar");
    row("AR-eg", true, true, "ar");
    row("ar-Latn", true, false, "ar"); // the script decides over the language
    row("he", true, true, "he");
    row("iw", true, true, "");
    row("fa-IR", true, true, "");
    row("ur", true, true, "");
    row("ps", true, true, "");
    row("yi", true, true, "");
    row("ckb", true, true, "");
    row("dv", true, true, "");
    row("pa-Arab", true, true, "");
    row("az-arab-IR", true, true, "");
    row("ff-Adlm", true, true, "");
    row("man-Nkoo", true, true, "");
    row("sd-Deva", true, false, "");
    row("tr", true, false, "");
    // Every malformed row passes false for both the direction and the words, because tags() stops
    // after the well-formedness check for them.
    for (const char* bad : {"", "d", "de-", "-de", "de--AT", "de_AT", "en US", " de", "abcd", "toolongtag",
                            "en-a", "en-a-x-b-", "en-x", "x", "i-a", "de-AT-123456789", "dé", "de\"x", "1de"})
        row(bad, false, false, "");
}

void TestLanguages::tags() {
    QFETCH(QString, tag);
    QFETCH(bool, wellFormed);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, words);
    // The tag reaches the generator as UTF-8, so "dé" is checked as bytes and not as a single
    // character.
    const std::string t = tag.toStdString();
    QCOMPARE(IsWellFormedLanguageTag(t), wellFormed);
    if (!wellFormed)
        return;
    QCOMPARE(IsRightToLeft(t), rightToLeft);
    // BuiltInWords gives a pointer into the built-in table or null; a null result is compared
    // against the empty words column.
    const BoxWords* found = BuiltInWords(t);
    QCOMPARE(found ? QString::fromUtf8(found->language) : QString(), words);
    // WordsFor falls back to the English words when no built-in set matches, so "tr" and "zh-Hant"
    // both get "en".
    QCOMPARE(WordsFor(t).language, found ? found->language : std::string_view("en"));
}

void TestLanguages::dialogAttributes_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QByteArray>("attributes");
    // The direction travels through the table as an int and is cast back to BoxDirection in the
    // test.
    const int automatic = int(BoxDirection::Auto);
    const int ltr = int(BoxDirection::LeftToRight);
    const int rtl = int(BoxDirection::RightToLeft);
    // With no language and the automatic direction, the dialog carries neither attribute and takes
    // the page's.
    QTest::newRow("neither: the page's") << "" << automatic << QByteArray();
    QTest::newRow("German") << "de" << automatic << QByteArray(R"( lang="de" dir="ltr")");
    // The lang attribute keeps the tag's casing as typed, while the direction comes from the
    // language, here right to left.
    QTest::newRow("Arabic, as typed") << "AR-eg" << automatic << QByteArray(R"( lang="AR-eg" dir="rtl")");
    QTest::newRow("Arabic in Latin script")
        << "ar-Latn" << automatic << QByteArray(R"( lang="ar-Latn" dir="ltr")");
    QTest::newRow("a known tag without words") << "fa" << automatic << QByteArray(R"( lang="fa" dir="rtl")");
    QTest::newRow("direction alone") << "" << rtl << QByteArray(R"( dir="rtl")");
    QTest::newRow("left to right alone") << "" << ltr << QByteArray(R"( dir="ltr")");
    // A direction chosen by hand wins over the one the language would give: Hebrew, written left
    // to right.
    QTest::newRow("chosen over the language") << "he" << ltr << QByteArray(R"( lang="he" dir="ltr")");
}

void TestLanguages::dialogAttributes() {
    QFETCH(QString, lang);
    QFETCH(int, direction);
    QFETCH(QByteArray, attributes);
    PopupSettings s = ModernDefaults();
    s.modern.lang = lang.toStdString();
    s.modern.direction = BoxDirection(direction);
    // The settings must pass the checks, so the attributes come from accepted values and not from
    // a refused one.
    QVERIFY(CheckPopupSettings(s).empty());
    // The whole start tag is compared, so any added or reordered attribute fails the test; lang
    // and dir always follow aria-describedby.
    QCOMPARE(dialogTag(box(s)),
             R"(<dialog class="tindlewick-box" id="tindlewick-box" )"
             R"(aria-labelledby="tindlewick-title" aria-describedby="tindlewick-message")" +
                 attributes + ">");
}

// The fixed texts follow the language on every route; the site owner's caption and message stay theirs.
void TestLanguages::everyBuiltInLanguageReachesTheBox() {
    // Twelve built-in languages; adding or removing one means changing this count.
    QCOMPARE(BuiltInLanguages().size(), std::size_t{12});
    for (const BoxWords& words : BuiltInLanguages()) {
        const QByteArray language = Bytes(words.language);
        // The failure message names the language whose texts are empty.
        QVERIFY2(!words.ownName.empty() && !words.emailLabel.empty() && !words.closeName.empty() &&
                     !words.optionalMark.empty(),
                 language);
        PopupSettings s = withAskedFields();
        s.modern.lang = std::string(words.language);
        // Pairs each submit target with the thank-you text the box must say after sending that
        // way.
        const std::pair<SubmitTarget, std::string_view> routes[] = {
            {SubmitTarget::NewTab, words.newTabNext},
            {SubmitTarget::SameWindow, words.sameWindowNext},
            {SubmitTarget::HiddenFrame, words.hiddenFrameNext}};
        for (const auto& [target, next] : routes) {
            s.modern.submitTarget = target;
            // The thank-you text is written as the script's thanks option, a quoted string.
            QVERIFY2(box(s).contains("thanks: \"" + Bytes(next) + "\""), language);
        }
        const QByteArray b = box(s);
        QVERIFY2(b.contains(">" + Bytes(words.emailLabel) + "</label>"), language);
        QVERIFY2(b.contains("aria-label=\"" + Bytes(words.closeName) + "\""), language);
        QVERIFY2(b.contains(Bytes(words.optionalMark) + "</label>"), language);
        // The heading stays the default caption in every language; only the fixed texts change.
        QVERIFY2(b.contains("<h2 id=\"tindlewick-title\">Subscribe Me Now!</h2>"), language);
        // Without a provider the box mails the address, and its thank-you text is the language's
        // mail text.
        s.modern = WithoutProvider(s.modern);
        QVERIFY2(box(s).contains("thanks: \"" + Bytes(words.mailNext) + "\""), language);
        // Each language's texts are its own, not another's left in by a slip.
        for (const BoxWords& other : BuiltInLanguages())
            if (&other != &words)
                QVERIFY2(other.mailNext != words.mailNext && other.closeName != words.closeName, language);
    }
    // An empty tag also falls back to English.
    QCOMPARE(WordsFor("").language, std::string_view("en"));
}

void TestLanguages::ownWordsInTheirContexts_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("heading as text") << QByteArray("heading") << QByteArray("<b>Q&A</b>")
                                     << QByteArray(
                                            R"(<h2 id="tindlewick-title">&lt;b&gt;Q&amp;A&lt;/b&gt;</h2>)");
    QTest::newRow("e-mail label as text") << QByteArray("emailLabel") << QByteArray("Courriel </label>")
                                          << QByteArray(">Courriel &lt;/label&gt;</label>");
    QTest::newRow("submit caption as text") << QByteArray("submitCaption") << QByteArray("Go \"now\"")
                                            << QByteArray(R"(class="tindlewick-submit">Go "now"</button>)");
    // In an attribute the owner's quotes become &quot;, so the value cannot end the attribute and
    // start an onclick.
    QTest::newRow("close name in an attribute") << QByteArray("closeName") << QByteArray("Zu\" onclick=\"x")
                                                << QByteArray(R"(aria-label="Zu&quot; onclick=&quot;x")");
    QTest::newRow("optional mark as text")
        << QByteArray("optionalMark") << QByteArray("<i>(kann leer bleiben)</i>")
        << QByteArray("Name &lt;i&gt;(kann leer bleiben)&lt;/i&gt;</label>");
}

// The site owner's words replace the defaults, in German as in English, each through its context.
void TestLanguages::ownWordsInTheirContexts() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    // Each row is run with no language and with German, so an owner's words win over both word
    // sets.
    for (const char* lang : {"", "de"}) {
        PopupSettings s = withAskedFields();
        s.modern.lang = lang;
        // Picks the option to set through a pointer to member; any field name not listed falls
        // through to optionalMark.
        std::string ModernOptions::*member = field == "heading"         ? &ModernOptions::heading
                                             : field == "emailLabel"    ? &ModernOptions::emailLabel
                                             : field == "submitCaption" ? &ModernOptions::submitCaption
                                             : field == "closeName"     ? &ModernOptions::closeName
                                                                        : &ModernOptions::optionalMark;
        s.modern.*member = value.toStdString();
        const QByteArray b = box(s);
        QVERIFY2(b.contains(written), b.constData());
        // Exactly one occurrence, so the default text is not also written beside the owner's.
        QCOMPARE(b.count(written), 1);
    }
    // The heading and the submit button each keep the caption when only the other is set.
    PopupSettings s = ModernDefaults();
    // Only the heading is set, so the submit button must still show the default caption.
    s.modern.heading = "Join us";
    QVERIFY(box(s).contains(R"(class="tindlewick-submit">Subscribe Me Now!</button>)"));
}

void TestLanguages::optionalMark_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("label");
    // An empty mark means the language's own mark, in English "(optional)" after a blank.
    QTest::newRow("English") << ""
                             << ""
                             << "Name (optional)";
    QTest::newRow("French") << "fr-CA"
                            << ""
                            << "Name (facultatif)";
    // Japanese puts its full-width parentheses straight after the label, with no blank.
    QTest::newRow("Japanese, no space") << "ja"
                                        << ""
                                        << "Name（任意）";
    // An owner's mark is spaced as the language spaces its own: a blank in German, none in
    // Japanese.
    QTest::newRow("own mark, spaced as the language") << "de"
                                                      << "(freiwillig)"
                                                      << "Name (freiwillig)";
    QTest::newRow("own mark in Japanese") << "ja"
                                          << "（省略可）"
                                          << "Name（省略可）";
}

// Only the field the visitor may leave empty is marked.
void TestLanguages::optionalMark() {
    QFETCH(QString, lang);
    QFETCH(QString, mark);
    QFETCH(QString, label);
    PopupSettings s = withAskedFields();
    s.modern.lang = lang.toStdString();
    s.modern.optionalMark = mark.toStdString();
    const QByteArray b = box(s);
    // The label text sits between '>' and "</label>", so a mark written outside the label would
    // fail.
    QVERIFY2(b.contains(">" + label.toUtf8() + "</label>"), b.constData());
    // The required City field's label carries no mark in any language.
    QVERIFY(b.contains(">City</label>"));
}

void TestLanguages::malformedTagIsRefusedAndLeftOut() {
    PopupSettings s = ModernDefaults();
    // A tag with a quote and an attribute after it, which would break the dialog's start tag if
    // written.
    s.modern.lang = "ar\" onmouseover=\"x";
    const std::vector<Problem> problems = CheckModernOptions(s.modern);
    // One problem only, of the malformed-tag kind, whose text is the tag as typed.
    QCOMPARE(problems.size(), std::size_t{1});
    QCOMPARE(problems.front().kind, Problem::Kind::LanguageTagMalformed);
    QCOMPARE(problems.front().text, s.modern.lang);
    // Checking the whole settings finds that same single problem and no other.
    QCOMPARE(CheckPopupSettings(s).size(), std::size_t{1});
    // Built anyway, the box is as without a language.
    PopupSettings none = ModernDefaults();
    // The refused tag is left out entirely, not escaped: the built box equals one with no
    // language.
    QCOMPARE(box(s), box(none));
}

QTEST_APPLESS_MAIN(TestLanguages)
#include "test_languages.moc"
