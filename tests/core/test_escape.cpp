/*
 * Runs each escaper from the generator's escape header on fixed input and compares the exact
 * bytes. It then checks AppendJsNumber and how settings land in lines of the generated head
 * script. The escape helper maps a Context to one Append call writing into a fresh string, and
 * bytes turns the result into a QByteArray for comparison. settingsInTheirLines changes one
 * PopupSettings field, builds the script with BuildJavaScript and finds the line by its start.
 * Each value is therefore seen after every layer of escaping that line applies.
 */
#include "generator/escape.h"
#include "generator/popup.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// Copies by explicit length so embedded NUL bytes survive, which a C-string conversion would cut
// off.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// One value per escaper and mode; data rows store it as an int because the table column is int.
enum class Context {
    JsNewline,
    JsExact,
    HtmlAttribute,
    MarkupAttribute,
    HtmlTextExact,
    HtmlTextNewline,
    MailtoAddress,
    MailtoSubject,
    ValidUrl,
    UrlAttribute,
    CssValue,
};

std::string escape(Context context, const QByteArray& in) {
    // The view covers the whole array by size, so NUL bytes inside the input are escaped rather
    // than ending it.
    const std::string_view text(in.constData(), static_cast<std::size_t>(in.size()));
    std::string out;
    switch (context) {
    case Context::JsNewline:
        AppendJsString(out, text, LineBreaks::AsNewline);
        break;
    case Context::JsExact:
        AppendJsString(out, text, LineBreaks::Exact);
        break;
    case Context::HtmlAttribute:
        AppendHtmlAttribute(out, text);
        break;
    case Context::MarkupAttribute:
        AppendMarkupAttribute(out, text);
        break;
    case Context::HtmlTextExact:
        AppendHtmlText(out, text, LineBreaks::Exact);
        break;
    case Context::HtmlTextNewline:
        AppendHtmlText(out, text, LineBreaks::AsNewline);
        break;
    case Context::ValidUrl:
        AppendValidUrl(out, text);
        break;
    case Context::UrlAttribute:
        AppendUrlAttribute(out, text);
        break;
    case Context::CssValue:
        AppendCssValue(out, text);
        break;
    case Context::MailtoAddress:
        AppendMailtoAddress(out, text);
        break;
    case Context::MailtoSubject:
        AppendMailtoSubject(out, text);
        break;
    }
    return out;
}

// Splits at LF and trims one trailing CR so CR+LF and LF scripts compare alike; no match gives a
// null array, which then fails the comparison.
QByteArray lineStartingWith(const std::string& script, const QByteArray& start) {
    for (const QByteArray& line : bytes(script).split('\n'))
        if (line.startsWith(start))
            return line.chopped(line.endsWith('\r') ? 1 : 0);
    return {};
}

} // namespace

class TestEscape : public QObject {
    Q_OBJECT
  private slots:
    void escapers_data();
    void escapers();
    void numbers_data();
    void numbers();
    void settingsInTheirLines_data();
    void settingsInTheirLines();
};

void TestEscape::escapers_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const auto add = [](const char* name, Context c, const QByteArray& in, const QByteArray& out) {
        QTest::newRow(name) << static_cast<int>(c) << in << out;
    };
    // These characters pass unchanged through the JS, HTML attribute, markup attribute and HTML
    // text escapers, as the rows using it check.
    const QByteArray ordinary = "Subscribe Me Now! #CCCCCC (50% off) a@b.c";

    add("js: ordinary text unchanged", Context::JsExact, ordinary, ordinary);
    add("js: backslash and quotes", Context::JsExact, R"(a\b"c'd)", R"(a\\b\"c\'d)");
    add("js newline: every line break is one \\n", Context::JsNewline, "a\r\nb\rc\nd", R"(a\nb\nc\nd)");
    add("js exact: CR and LF kept apart", Context::JsExact, "a\r\nb\rc\nd", R"(a\r\nb\rc\nd)");
    // A closing tag inside a script string would end the script element, so the slash gets a
    // backslash.
    add("js: closing tag broken up", Context::JsExact, "x</script>y", R"(x<\/script>y)");
    add("js: comment opener hidden", Context::JsExact, "<!--", R"(\x3C!--)");
    add("js: plain less-than kept", Context::JsExact, "a < b <c", "a < b <c");
    add("js: line and paragraph separators", Context::JsExact, "a\u2028b\u2029c", R"(a\u2028b\u2029c)");
    // The NUL is appended on its own because a literal stops at it; controls become \x with two
    // upper-case digits while the tab stays raw.
    add("js: controls as hex, tab kept", Context::JsExact,
        QByteArray("a\x01\tb\x1f", 5) + QByteArray(1, '\0'), R"(a\x01	b\x1F\x00)");
    add("js: other Unicode kept", Context::JsExact, "Grüße € ✓ 😀", "Grüße € ✓ 😀");

    add("html: ordinary text unchanged", Context::HtmlAttribute, ordinary, ordinary);
    add("html: apostrophe", Context::HtmlAttribute, "Don't miss out!", "Don&#39;t miss out!");
    add("html: ampersand and quote", Context::HtmlAttribute, "Q&A \"now\"", "Q&amp;A &quot;now&quot;");
    // In an attribute each break becomes a numeric reference, so a CR+LF keeps both characters.
    add("html: line breaks", Context::HtmlAttribute, "a\r\nb", "a&#13;&#10;b");
    add("html: angle brackets kept inside script strings", Context::HtmlAttribute, "<b>", "<b>");
    // Unlike AppendHtmlAttribute, this escaper also turns < and > into references.
    add("markup attribute: angle brackets too", Context::MarkupAttribute, "\"><script>'&",
        "&quot;&gt;&lt;script&gt;&#39;&amp;");
    add("markup attribute: ordinary text unchanged", Context::MarkupAttribute, ordinary, ordinary);

    add("html text: ordinary text unchanged", Context::HtmlTextExact, ordinary, ordinary);
    add("html text: markup characters", Context::HtmlTextExact, "<b>Q&A</b> \"'",
        "&lt;b&gt;Q&amp;A&lt;/b&gt; \"'");
    add("html text exact: CR and LF as references", Context::HtmlTextExact, "a\r\nb\nc",
        "a&#13;&#10;b&#10;c");
    // CR+LF, a lone CR and a lone LF each become one CR+LF.
    add("html text lines: every line break a CR+LF", Context::HtmlTextNewline, "a\r\nb\rc\nd",
        "a\r\nb\r\nc\r\nd");
    add("html text: other Unicode kept", Context::HtmlTextExact, "Grüße 😀", "Grüße 😀");

    add("mailto address: ordinary unchanged", Context::MailtoAddress, "news@example.com", "news@example.com");
    add("mailto address: apostrophe", Context::MailtoAddress, "o'brien@example.com", "o%27brien@example.com");
    add("mailto address: query and fragment characters", Context::MailtoAddress, "a?b#c&d%e",
        "a%3Fb%23c%26d%25e");
    // Each UTF-8 byte of ü, C3 and BC, is encoded on its own.
    add("mailto address: non-ASCII as UTF-8", Context::MailtoAddress, "jürgen@example.com",
        "j%C3%BCrgen@example.com");
    add("mailto address: every blank encoded", Context::MailtoAddress, "a b ", "a%20b%20");
    // A leading "/" would make "mailto:" start a host ("//") or a path that resolves "." and "..".
    add("mailto address: leading // cannot start a host", Context::MailtoAddress, "//^", "%2F/^");
    add("mailto address: blanks after a leading //", Context::MailtoAddress, "//a b ", "%2F/a%20b%20");
    add("mailto address: one leading /", Context::MailtoAddress, "/a/../b", "%2Fa/../b");
    // Only the first slash is encoded; %2F followed by // no longer starts with two slashes.
    add("mailto address: only the first / of three", Context::MailtoAddress, "///x", "%2F//x");
    add("mailto address: a lone /", Context::MailtoAddress, "/", "%2F");
    add("mailto address: / further in unchanged", Context::MailtoAddress, "a//b/", "a//b/");
    add("mailto subject: blanks inside kept", Context::MailtoSubject, "Subscribe Me", "Subscribe Me");
    // The leading blank stays while both trailing blanks are encoded.
    add("mailto subject: trailing blanks encoded", Context::MailtoSubject, " Hi  ", " Hi%20%20");
    add("mailto subject: ampersand and hash", Context::MailtoSubject, "Q&A #5", "Q%26A %235");
    add("mailto subject: quotes and backslash", Context::MailtoSubject, R"(Say "hi" \ now)",
        "Say %22hi%22 %5C now");
    // A question mark stays here, whereas the address escaper encodes it as %3F.
    add("mailto subject: question mark kept", Context::MailtoSubject, "Why?", "Why?");
    add("mailto subject: line break", Context::MailtoSubject, "a\r\nb", "a%0D%0Ab");

    // Characters allowed in a URL pass as they are, the percent sign of an existing escape
    // included.
    add("url: what a URL holds unchanged", Context::ValidUrl,
        "mailto:a@b.c?subject=Hi%20there!$&'()*+,-./:;=_~",
        "mailto:a@b.c?subject=Hi%20there!$&'()*+,-./:;=_~");
    add("url: blanks and what browsers would encode", Context::ValidUrl, "a b|^[]{}`\"<>\\",
        "a%20b%7C%5E%5B%5D%7B%7D%60%22%3C%3E%5C");
    // Tab and DEL are encoded, but the UTF-8 bytes of ü pass through unchanged.
    add("url: controls encoded, non-ASCII kept", Context::ValidUrl, "a\tb\x7F\xC3\xBC", "a%09b%7F\xC3\xBC");

    // Only what names a page, a mail or a file of the site passes; anything else, however it is spelt,
    // becomes the placeholder, which runs nothing.
    const QByteArray placeholder(kUnsafeUrlPlaceholder.data(), qsizetype(kUnsafeUrlPlaceholder.size()));
    // An accepted URL is then escaped as in any attribute, so & becomes &amp; here, and quotes and
    // angle brackets become references further down.
    add("url: https", Context::UrlAttribute, "https://lists.example.org/s?u=1&id=2",
        "https://lists.example.org/s?u=1&amp;id=2");
    add("url: mixed-case HTTP", Context::UrlAttribute, "HtTp://Example.COM/", "HtTp://Example.COM/");
    add("url: mailto, blanks of its subject kept", Context::UrlAttribute, "MAILTO:a@b.c?subject=Hi there",
        "MAILTO:a@b.c?subject=Hi there");
    add("url: a path from the site's top", Context::UrlAttribute, "/assets/tindlewick-1.js",
        "/assets/tindlewick-1.js");
    add("url: the site's top", Context::UrlAttribute, "/", "/");
    add("url: empty, the page itself", Context::UrlAttribute, "", "");
    add("url: quotes escaped as in any attribute", Context::UrlAttribute, "https://x.org/\"><b>",
        "https://x.org/&quot;&gt;&lt;b&gt;");
    add("url: javascript", Context::UrlAttribute, "javascript:alert(1)", placeholder);
    add("url: javascript in mixed case", Context::UrlAttribute, "JaVaScRiPt:alert(1)", placeholder);
    // Leading blanks or controls, even ones a browser would skip, turn the whole value into the
    // placeholder rather than being trimmed.
    add("url: javascript after a blank", Context::UrlAttribute, " javascript:alert(1)", placeholder);
    add("url: javascript after controls", Context::UrlAttribute, "\x01\tjavascript:alert(1)", placeholder);
    add("url: javascript with a tab in its scheme", Context::UrlAttribute, "java\tscript:alert(1)",
        placeholder);
    add("url: data", Context::UrlAttribute, "data:text/html,<script>alert(1)</script>", placeholder);
    add("url: vbscript", Context::UrlAttribute, "vbscript:msgbox(1)", placeholder);
    add("url: https after a blank", Context::UrlAttribute, " https://x.org/", placeholder);
    // The scheme must match exactly, so a name that merely begins with https is refused.
    add("url: a scheme-like path is no scheme", Context::UrlAttribute, "https-evil:x", placeholder);
    add("url: another scheme", Context::UrlAttribute, "ftp://x.org/", placeholder);
    add("url: another host by //", Context::UrlAttribute, "//evil.example/x.js", placeholder);
    // A path starting with / passes only when what follows cannot make it a host: a second slash,
    // a backslash, or a tab before one, all fail.
    add("url: another host by /\\", Context::UrlAttribute, "/\\evil.example/x.js", placeholder);
    add("url: another host by a tab browsers drop", Context::UrlAttribute, "/\t/evil.example/x.js",
        placeholder);
    // Relative paths are refused; only a path from the site's top, an empty value, http, https or
    // mailto pass.
    add("url: a relative path", Context::UrlAttribute, "x.js", placeholder);

    add("css: colours unchanged", Context::CssValue, "rgb(0 128 255 / 50%)", "rgb(0 128 255 / 50%)");
    add("css: a hexadecimal colour", Context::CssValue, "#C00", "#C00");
    // Each CSS-special character becomes a backslash, its upper-case hex code and a blank that
    // ends the escape.
    add("css: what would end the declaration or the element", Context::CssValue, "red;}</style>",
        "red\\3B \\7D \\3C /style\\3E ");
    add("css: quotes and backslash", Context::CssValue, "\"'\\", "\\22 \\27 \\5C ");
    // CSS reads them as blanks, and browsers take colours typed with them.
    add("css: white space kept", Context::CssValue, "rgba(\f5 6\t7\r\n8)", "rgba(\f5 6\t7\r\n8)");
    // The literal is split so that d is not read as part of the \xA9 escape; é, UTF-8 C3 A9,
    // becomes the single escape of U+00E9.
    add("css: a character outside ASCII, as one escape", Context::CssValue,
        "r\xC3\xA9"
        "d",
        "r\\E9 d");
}

void TestEscape::escapers() {
    QFETCH(int, context);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QCOMPARE(bytes(escape(static_cast<Context>(context), input)), output);
}

void TestEscape::numbers_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("whole") << 5000.0 << QByteArray("5000");
    QTest::newRow("fraction") << 1500.5 << QByteArray("1500.5");
    // The value is written with 15 significant digits, so the tiny error in the last binary place
    // is rounded away.
    QTest::newRow("15 significant digits, no float noise") << 100.00000000000001 << QByteArray("100");
    QTest::newRow("large, without exponent") << 2147483647.0 << QByteArray("2147483647");
    // Numbers small or large enough to take an exponent in shortest form are still written in
    // plain decimal.
    QTest::newRow("small, without exponent") << 0.000123 << QByteArray("0.000123");
    QTest::newRow("negative") << -20.0 << QByteArray("-20");
}

void TestEscape::numbers() {
    QFETCH(double, number);
    QFETCH(QByteArray, output);
    std::string out;
    AppendJsNumber(out, number);
    QCOMPARE(bytes(out), output);
}

// Each setting goes through every layer of the line it lands in.
void TestEscape::settingsInTheirLines_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("lineStart");
    QTest::addColumn<QByteArray>("line");

    // The caption is HTML-escaped for the VALUE attribute and then JS-escaped for the
    // document.write string; the apostrophe needs only the first layer.
    QTest::newRow("caption with apostrophe")
        << QByteArray("caption") << QByteArray("Don't miss out!") << QByteArray("document.write(\"<INPUT")
        << QByteArray(
               R"(document.write("<INPUT TYPE='submit' NAME='button' VALUE='Don&#39;t miss out!' onMouseOver=\"this.style.backgroundColor = '#FF0000'\" onMouseOut=\"this.style.backgroundColor = '#CCCCCC'\">");)");
    // Here the JS layer acts: the backslash is doubled and </script> is broken up, while the
    // attribute layer leaves the angle brackets.
    QTest::newRow("caption with a backslash and a closing tag")
        << QByteArray("caption") << QByteArray(R"(a\b</script>)") << QByteArray("document.write(\"<INPUT")
        << QByteArray(
               R"(document.write("<INPUT TYPE='submit' NAME='button' VALUE='a\\b<\/script>' onMouseOver=\"this.style.backgroundColor = '#FF0000'\" onMouseOut=\"this.style.backgroundColor = '#CCCCCC'\">");)");
    // The subject passes the mailto subject escaper before it joins the action URL, so quotes and
    // backslash become percent escapes.
    QTest::newRow("subject with quotes and backslash")
        << QByteArray("subject") << QByteArray(R"(Say "hi" \ now)") << QByteArray("document.write(\"<FORM")
        << QByteArray(
               R"(document.write("<FORM NAME='OptinForm' METHOD='post'ACTION='mailto:yourname@example.com?subject=Say %22hi%22 %5C now' ENCTYPE='text/plain'>");)");
    // The address passes the mailto address escaper, so its leading slash and trailing blank are
    // encoded inside the action URL.
    QTest::newRow("address starting with //, in the form's action")
        << QByteArray("email") << QByteArray("//list@example.com ") << QByteArray("document.write(\"<FORM")
        << QByteArray(
               R"(document.write("<FORM NAME='OptinForm' METHOD='post'ACTION='mailto:%2F/list@example.com%20?subject=Subscribe Me' ENCTYPE='text/plain'>");)");
    // The colour is JS-escaped for the handler's quoted string, giving red\', then
    // attribute-escaped to red\&#39;, then JS-escaped again for document.write, doubling the
    // backslash.
    QTest::newRow("colour with an apostrophe, in the handler")
        << QByteArray("hover") << QByteArray("red'") << QByteArray("document.write(\"<INPUT")
        << QByteArray(
               R"(document.write("<INPUT TYPE='submit' NAME='button' VALUE='Subscribe Me Now!' onMouseOver=\"this.style.backgroundColor = 'red\\&#39;'\" onMouseOut=\"this.style.backgroundColor = '#CCCCCC'\">");)");
    // The same three layers for a double quote: a\"b, then a\&quot;b, then a\\&quot;b.
    QTest::newRow("colour with a double quote, in the handler")
        << QByteArray("hover") << QByteArray("a\"b") << QByteArray("document.write(\"<INPUT")
        << QByteArray(
               R"(document.write("<INPUT TYPE='submit' NAME='button' VALUE='Subscribe Me Now!' onMouseOver=\"this.style.backgroundColor = 'a\\&quot;b'\" onMouseOut=\"this.style.backgroundColor = '#CCCCCC'\">");)");
    // Outside document.write the colour sits in one JS string only, so only the apostrophe gets a
    // backslash.
    QTest::newRow("colour with an apostrophe, on its own line")
        << QByteArray("default") << QByteArray("x'y") << QByteArray("OptinForm.button")
        << QByteArray(R"(OptinForm.button.style.backgroundColor = 'x\'y')");
}

void TestEscape::settingsInTheirLines() {
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, lineStart);
    QFETCH(QByteArray, line);
    PopupSettings s = DefaultPopupSettings();
    const std::string v = value.toStdString();
    // The field name in the table selects which settings member receives the value; an unknown
    // name fails the row.
    if (field == "caption")
        s.strButtonText = v;
    else if (field == "subject")
        s.strSubject = v;
    else if (field == "email")
        s.strEmail = v;
    else if (field == "hover")
        s.intMColor = v;
    else if (field == "default")
        s.intDColor = v;
    else
        QFAIL(qPrintable("no settings field is called " + field));
    GeneratorState state;
    BuildJavaScript(s, state);
    QCOMPARE(lineStartingWith(state.strScript, lineStart), line);
}

QTEST_APPLESS_MAIN(TestEscape)
#include "test_escape.moc"
