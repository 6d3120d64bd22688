/*
 * Checks the head script that BuildJavaScript writes into GeneratorState.strScript against text
 * assembled from seven blocks, A to G. expectedScript joins them as frequency and delay choose.
 * Block B is the session or the dated variant with its day count, and EveryTime takes the short D
 * block instead of the cookie functions in C. The timer block F is present only for a non-null
 * millisecond text, and the result is converted to CR+LF. Further cases check line counts, how
 * message and delay are written, that the state's day count outlives a later frequency, and that a
 * rebuild replaces the script.
 */
#include "support.h"

#include "generator/popup.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// The blocks as a reader types them from the tables, with LF line ends; crlf() converts.
const char* const kBlockA = "<Script language=\"JavaScript\">\n"
                            "var msgstr='%MSG%';\n";
// Only the once-per-session frequency takes this block; the others use the dated one.
const char* const kBlockBSession = "var expdate = null;\n";
const char* const kBlockBDated = "var today = new Date();\n"
                                 "var expdate = new Date(today.getTime() + %DAYS% * 24 * 60 * 60 * 1000);\n";
const char* const kBlockC = R"(function JS_Set_Cookie_Val(name, value, expire)
{
    document.cookie = name + "=" + escape(value) + ((expire == null) ? "" : ("; expires=" + expire.toGMTString()))
}

function JS_Get_Cookie_Val(Name)
{
    var search = Name + "=";
    if (document.cookie.length > 0)
    {
        offset = document.cookie.indexOf(search);
        if (offset != -1) 
        {
            offset += search.length;end = document.cookie.indexOf(";",offset);
            if (end == -1)
                end = document.cookie.length;
            return unescape(document.cookie.substring(offset, end));
        }
    }
}

function JS_Is_Old_User()
{
    var Value="Zo_Cookie";
    JS_Set_Cookie_Val("Zo_Cookie",Value,expdate);
}

function JS_Confirm()
{
    if (navigator.appVersion.indexOf("AOL") == -1)
    {
        var GetIt=JS_Get_Cookie_Val("Zo_Cookie");
        if(GetIt==null)
        {
            if (confirm(msgstr))
            {
                JS_Is_Old_User();
                document.OptinForm.button.click();
            } 
            else
            {
                JS_Is_Old_User();
            }
        }
    }
}

function JS_Kill()
{
    JS_Set_Cookie_Val("Zo_Responder",null,null);
}

)";
const char* const kBlockD = R"(function JS_Confirm()
{
            if (confirm(msgstr))
            {
                document.OptinForm.button.click();
            } 
}


)";
// Block E writes the opt-in form with the default settings, since expectedScript varies only
// message, days and delay.
const char* const kBlockE = R"(function ShowButton()
{
document.write("<FORM NAME='OptinForm' METHOD='post'ACTION='mailto:yourname@example.com?subject=Subscribe Me' ENCTYPE='text/plain'>");
document.write("<INPUT TYPE='submit' NAME='button' VALUE='Subscribe Me Now!' onMouseOver=\"this.style.backgroundColor = '#FF0000'\" onMouseOut=\"this.style.backgroundColor = '#CCCCCC'\">");
document.write("</FORM>");
OptinForm.button.style.backgroundColor = '#CCCCCC'
}

)";
const char* const kBlockF = "function winTimer() {\n"
                            "self.setTimeout('JS_Confirm()', %MS%)\n"
                            "}\n"
                            "\n";
const char* const kBlockG = "var counted=0;\n"
                            "</Script>    ";

// The default message as it should appear in line A2, with its line breaks as \n and its quotes
// and apostrophes escaped.
const char* const kDefaultMessageEscaped =
    R"(Subscribe Today and :\n\n * Get \"FREE\" Product Updates   \n * Weekly News Letter!    \n\nClick OK to \'subscribe\' now!\n)";

// Converts every LF, so expected text must be written with LF only; a CR already there would end
// up doubled.
QByteArray crlf(QByteArray text) {
    return text.replace("\n", "\r\n");
}

QByteArray expectedScript(PopupFrequency frequency, int days, const QByteArray& millisecondText) {
    QByteArray s = kBlockA;
    s.replace("%MSG%", kDefaultMessageEscaped);
    s += frequency == PopupFrequency::OncePerSession
             ? QByteArray(kBlockBSession)
             : QByteArray(kBlockBDated).replace("%DAYS%", QByteArray::number(days));
    s += frequency == PopupFrequency::EveryTime ? QByteArray(kBlockD) : QByteArray(kBlockC);
    s += kBlockE;
    // A null array marks no timer block; an empty but non-null one would still add it.
    if (!millisecondText.isNull())
        s += QByteArray(kBlockF).replace("%MS%", millisecondText);
    s += kBlockG;
    return crlf(s);
}

// Lines of a head script without the timer block, by frequency; the timer block adds four.
int scriptLines(PopupFrequency frequency) {
    switch (frequency) {
    case PopupFrequency::EveryTime:
        return 23;
    case PopupFrequency::OncePerSession:
        return 65;
    case PopupFrequency::Weekly:
        break;
    }
    // Weekly falls through to here, as would any value outside the three cases.
    return 66;
}
constexpr int kTimerLines = 4;

// Counts LF plus one, since the script's last line, block G, has no line end.
int lineCount(const std::string& script) {
    return static_cast<int>(std::count(script.begin(), script.end(), '\n')) + 1;
}

// Returns a copy so the caller can compare it with a later build on the same state.
std::string script(PopupSettings settings, GeneratorState& state) {
    BuildJavaScript(settings, state);
    return state.strScript;
}

} // namespace

class TestHeadScript : public QObject {
    Q_OBJECT
  private slots:
    void wholeScript_data();
    void wholeScript();
    void daysStayAfterWeekly();
    void messageEscaping_data();
    void messageEscaping();
    void millisecondText_data();
    void millisecondText();
    void delayDecidesTimerBlock_data();
    void delayDecidesTimerBlock();
    void rebuildReplaces();
};

void TestHeadScript::wholeScript_data() {
    QTest::addColumn<int>("frequency");
    QTest::addColumn<double>("delay");
    QTest::addColumn<QByteArray>("millisecondText");

    const auto every = static_cast<int>(PopupFrequency::EveryTime);
    const auto session = static_cast<int>(PopupFrequency::OncePerSession);
    const auto weekly = static_cast<int>(PopupFrequency::Weekly);
    QTest::newRow("every time") << every << 0.0 << QByteArray();
    QTest::newRow("once per session") << session << 0.0 << QByteArray();
    QTest::newRow("weekly") << weekly << 0.0 << QByteArray();
    // A non-negative millisecond count is preceded by a blank, whose place a minus sign takes: 5 s
    // gives " 5000", -3 s gives "-3000".
    QTest::newRow("every time, 5 s") << every << 5.0 << QByteArray(" 5000");
    QTest::newRow("once per session, 2.5 s") << session << 2.5 << QByteArray(" 2500");
    QTest::newRow("weekly, -3 s") << weekly << -3.0 << QByteArray("-3000");
}

void TestHeadScript::wholeScript() {
    QFETCH(int, frequency);
    QFETCH(double, delay);
    QFETCH(QByteArray, millisecondText);

    PopupSettings settings = DefaultPopupSettings();
    settings.frequency = static_cast<PopupFrequency>(frequency);
    settings.intTime = delay;
    GeneratorState state;
    const QByteArray actual = Bytes(script(settings, state));

    // Only Weekly gives a day count in a fresh state; the other frequencies leave it at 0.
    const int days = settings.frequency == PopupFrequency::Weekly ? 7 : 0;
    QCOMPARE(actual, expectedScript(settings.frequency, days, millisecondText));
    const int lines = scriptLines(settings.frequency) + (delay != 0 ? kTimerLines : 0);
    QCOMPARE(actual.count("\r\n") + 1, lines);
    // Every LF must belong to a CR+LF, so no bare line end slips in.
    QCOMPARE(actual.count('\n'), actual.count("\r\n"));
    // Block G ends the script with four blanks and no line end.
    QVERIFY(actual.endsWith("</Script>    "));
}

void TestHeadScript::daysStayAfterWeekly() {
    GeneratorState state;
    PopupSettings settings = DefaultPopupSettings();
    // A fresh state with default settings writes 0 days into the dated block and keeps 0 in
    // intDays.
    QVERIFY(script(settings, state).find("getTime() + 0 * 24") != std::string::npos);
    QCOMPARE(state.intDays, std::int16_t{0});

    settings.frequency = PopupFrequency::Weekly;
    script(settings, state);
    QCOMPARE(state.intDays, std::int16_t{7});

    // Once Weekly has set 7 days, later builds keep them, and the EveryTime script then expects 7
    // in its dated line.
    for (const auto later :
         {PopupFrequency::EveryTime, PopupFrequency::OncePerSession, PopupFrequency::EveryTime}) {
        settings.frequency = later;
        const std::string s = script(settings, state);
        QCOMPARE(state.intDays, std::int16_t{7});
        if (later == PopupFrequency::EveryTime)
            QCOMPARE(Bytes(s), expectedScript(later, 7, QByteArray()));
    }
}

void TestHeadScript::messageEscaping_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("lineA2");

    QTest::newRow("empty") << QByteArray("") << QByteArray("var msgstr='';");
    // A typed backslash followed by n has its backslash doubled, so it stays two characters rather
    // than becoming a line break.
    QTest::newRow("backslash n stays two characters")
        << QByteArray("a\\nb") << QByteArray("var msgstr='a\\\\nb';");
    QTest::newRow("CR+LF at the end") << QByteArray("Hi\r\n") << QByteArray("var msgstr='Hi\\n';");
    QTest::newRow("quotes and apostrophes")
        << QByteArray("say \"hi\" it's") << QByteArray("var msgstr='say \\\"hi\\\" it\\'s';");
    // Backslash, quote and CR+LF are each escaped once, as \\, \" and \n, with no backslash added
    // to those already written.
    QTest::newRow("added backslashes are not doubled")
        << QByteArray("\\\"\r\n") << QByteArray("var msgstr='\\\\\\\"\\n';");
    QTest::newRow("blanks kept") << QByteArray("  a  ") << QByteArray("var msgstr='  a  ';");
    QTest::newRow("UTF-8 kept") << QByteArray("Grüße ✓") << QByteArray("var msgstr='Grüße ✓';");
}

void TestHeadScript::messageEscaping() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, lineA2);
    PopupSettings settings = DefaultPopupSettings();
    settings.strMessage = message.toStdString();
    GeneratorState state;
    const QByteArray s = Bytes(script(settings, state));
    const QList<QByteArray> lines = s.split('\n');
    // Index 1 is line A2; splitting at LF leaves its CR, which is why one is appended to the
    // expected line.
    QCOMPARE(lines.at(1), lineA2 + "\r");
}

void TestHeadScript::millisecondText_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("5 s") << 5.0 << QByteArray(" 5000");
    QTest::newRow("2.5 s") << 2.5 << QByteArray(" 2500");
    // 1.005 s times 1000 comes out just under 1005 in double arithmetic; 15 significant digits
    // round it to 1005.
    QTest::newRow("1.005 s loses the float error") << 1.005 << QByteArray(" 1005");
    QTest::newRow("0.0015 s") << 0.0015 << QByteArray(" 1.5");
    QTest::newRow("-3 s") << -3.0 << QByteArray("-3000");
    QTest::newRow("below one millisecond") << 0.00025 << QByteArray(" 0.25");
    QTest::newRow("tiny") << 0.000000125 << QByteArray(" 0.000125");
    QTest::newRow("15 digits kept") << 123456.789012345 << QByteArray(" 123456789.012345");
    // 1234567.8901234567 s is 1234567890.1234567 ms, which 15 significant digits round to
    // 1234567890.12346.
    QTest::newRow("16th digit rounded") << 1234567.8901234567 << QByteArray(" 1234567890.12346");
    QTest::newRow("1e15 without exponent") << 1e12 << QByteArray(" 1000000000000000");
    // About 1.23e20 ms keeps 15 significant digits and pads with zeros instead of an exponent.
    QTest::newRow("1e20 rounded, no exponent")
        << 123456789012345678.901 << QByteArray(" 123456789012346000000");
}

// The delay as it stands in the timer call, line F2.
void TestHeadScript::millisecondText() {
    QFETCH(double, seconds);
    QFETCH(QByteArray, text);
    PopupSettings settings = DefaultPopupSettings();
    settings.intTime = seconds;
    GeneratorState state;
    QVERIFY(Bytes(script(settings, state)).contains("\r\nself.setTimeout('JS_Confirm()', " + text + ")\r\n"));
}

void TestHeadScript::delayDecidesTimerBlock_data() {
    QTest::addColumn<double>("delay");
    QTest::addColumn<bool>("timer");
    QTest::newRow("0") << 0.0 << false;
    // Negative zero equals zero, so it also leaves the timer block out.
    QTest::newRow("-0") << -0.0 << false;
    QTest::newRow("0.5") << 0.5 << true;
    QTest::newRow("-1") << -1.0 << true;
}

void TestHeadScript::delayDecidesTimerBlock() {
    QFETCH(double, delay);
    QFETCH(bool, timer);
    PopupSettings settings = DefaultPopupSettings();
    settings.intTime = delay;
    GeneratorState state;
    // BuildSnippets writes the body tag as well as the script, so both are checked against the
    // same delay.
    BuildSnippets(settings, state);
    const std::string& s = state.strScript;
    QCOMPARE(s.find("function winTimer() {") != std::string::npos, timer);
    // The body tag calls only what the head script defines.
    QCOMPARE(QString::fromStdString(state.strBodyTag),
             timer ? QString(R"(<body onload="javascript:winTimer();">)")
                   : QString(R"(<body onload="javascript:JS_Confirm();">)"));
    // Without block F, the blank line ending block E runs straight into block G.
    if (!timer)
        QVERIFY(s.find("}\r\n\r\nvar counted=0;") != std::string::npos);
}

void TestHeadScript::rebuildReplaces() {
    GeneratorState state;
    PopupSettings settings = DefaultPopupSettings();
    settings.frequency = PopupFrequency::OncePerSession;
    settings.intTime = 5;
    const std::string first = script(settings, state);
    // A second build with the same settings gives the same text, so the script is replaced rather
    // than appended to.
    QCOMPARE(script(settings, state), first);
    settings.frequency = PopupFrequency::EveryTime;
    settings.intTime = 0;
    // A shorter script after a longer one has exactly the EveryTime line count, so nothing of the
    // earlier build remains.
    QCOMPARE(lineCount(script(settings, state)), scriptLines(PopupFrequency::EveryTime));
}

QTEST_APPLESS_MAIN(TestHeadScript)
#include "test_headscript.moc"
