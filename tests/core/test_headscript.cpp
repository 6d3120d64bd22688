#include "generator/popup.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// The blocks as a reader types them from the tables, with LF line ends; crlf() converts.
const char* const kBlockA = "<Script language=\"JavaScript\">\n"
                            "var msgstr='%MSG%';\n";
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

const char* const kDefaultMessageEscaped =
    R"(Subscribe Today and :\n\n * Get \"FREE\" Product Updates   \n * Weekly News Letter!    \n\nClick OK to \'subscribe\' now!\n)";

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
    if (!millisecondText.isNull())
        s += QByteArray(kBlockF).replace("%MS%", millisecondText);
    s += kBlockG;
    return crlf(s);
}

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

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
    QTest::addColumn<int>("lines");

    const auto every = static_cast<int>(PopupFrequency::EveryTime);
    const auto session = static_cast<int>(PopupFrequency::OncePerSession);
    const auto weekly = static_cast<int>(PopupFrequency::Weekly);
    QTest::newRow("every time") << every << 0.0 << QByteArray() << 23;
    QTest::newRow("once per session") << session << 0.0 << QByteArray() << 65;
    QTest::newRow("weekly") << weekly << 0.0 << QByteArray() << 66;
    QTest::newRow("every time, 5 s") << every << 5.0 << QByteArray(" 5000") << 27;
    QTest::newRow("once per session, 2.5 s") << session << 2.5 << QByteArray(" 2500") << 69;
    QTest::newRow("weekly, -3 s") << weekly << -3.0 << QByteArray("-3000") << 70;
}

void TestHeadScript::wholeScript() {
    QFETCH(int, frequency);
    QFETCH(double, delay);
    QFETCH(QByteArray, millisecondText);
    QFETCH(int, lines);

    PopupSettings settings = DefaultPopupSettings();
    settings.frequency = static_cast<PopupFrequency>(frequency);
    settings.intTime = delay;
    GeneratorState state;
    const QByteArray actual = bytes(script(settings, state));

    const int days = settings.frequency == PopupFrequency::Weekly ? 7 : 0;
    QCOMPARE(actual, expectedScript(settings.frequency, days, millisecondText));
    QCOMPARE(actual.count("\r\n") + 1, lines);
    QCOMPARE(actual.count('\n'), actual.count("\r\n"));
    QVERIFY(actual.endsWith("</Script>    "));
}

void TestHeadScript::daysStayAfterWeekly() {
    GeneratorState state;
    PopupSettings settings = DefaultPopupSettings();
    QVERIFY(script(settings, state).find("getTime() + 0 * 24") != std::string::npos);
    QCOMPARE(state.intDays, std::int16_t{0});

    settings.frequency = PopupFrequency::Weekly;
    script(settings, state);
    QCOMPARE(state.intDays, std::int16_t{7});

    for (const auto later :
         {PopupFrequency::EveryTime, PopupFrequency::OncePerSession, PopupFrequency::EveryTime}) {
        settings.frequency = later;
        const std::string s = script(settings, state);
        QCOMPARE(state.intDays, std::int16_t{7});
        if (later == PopupFrequency::EveryTime)
            QCOMPARE(bytes(s), expectedScript(later, 7, QByteArray()));
    }
}

void TestHeadScript::messageEscaping_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("lineA2");

    QTest::newRow("empty") << QByteArray("") << QByteArray("var msgstr='';");
    QTest::newRow("backslash n stays two characters")
        << QByteArray("a\\nb") << QByteArray("var msgstr='a\\\\nb';");
    QTest::newRow("CR+LF at the end") << QByteArray("Hi\r\n") << QByteArray("var msgstr='Hi\\n';");
    QTest::newRow("quotes and apostrophes")
        << QByteArray("say \"hi\" it's") << QByteArray("var msgstr='say \\\"hi\\\" it\\'s';");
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
    const QByteArray s = bytes(script(settings, state));
    const QList<QByteArray> lines = s.split('\n');
    QCOMPARE(lines.at(1), lineA2 + "\r");
}

void TestHeadScript::millisecondText_data() {
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("5 s") << 5.0 * 1000 << " 5000";
    QTest::newRow("2.5 s") << 2.5 * 1000 << " 2500";
    QTest::newRow("1.005 s loses the float error") << 1.005 * 1000 << " 1005";
    QTest::newRow("0.0015 s") << 0.0015 * 1000 << " 1.5";
    QTest::newRow("-3 s") << -3.0 * 1000 << "-3000";
    QTest::newRow("0") << 0.0 << " 0";
    QTest::newRow("below one") << 0.25 << " 0.25";
    QTest::newRow("tiny") << 0.000125 << " 0.000125";
    QTest::newRow("15 digits kept") << 123456789.012345 << " 123456789.012345";
    QTest::newRow("16th digit rounded") << 1234567890.1234567 << " 1234567890.12346";
    QTest::newRow("1e15 without exponent") << 1e15 << " 1000000000000000";
    QTest::newRow("1e20 rounded, no exponent") << 123456789012345678901.0 << " 123456789012346000000";
}

void TestHeadScript::millisecondText() {
    QFETCH(double, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(MillisecondText(milliseconds)), text);
}

void TestHeadScript::delayDecidesTimerBlock_data() {
    QTest::addColumn<double>("delay");
    QTest::addColumn<bool>("timer");
    QTest::newRow("0") << 0.0 << false;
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
    const std::string s = script(settings, state);
    QCOMPARE(s.find("function winTimer() {") != std::string::npos, timer);
    QCOMPARE(QString::fromStdString(OpeningCall(delay)),
             timer ? QString("winTimer();") : QString("JS_Confirm();"));
    if (!timer)
        QVERIFY(s.find("}\r\n\r\nvar counted=0;") != std::string::npos);
}

void TestHeadScript::rebuildReplaces() {
    GeneratorState state;
    PopupSettings settings = DefaultPopupSettings();
    settings.frequency = PopupFrequency::OncePerSession;
    settings.intTime = 5;
    const std::string first = script(settings, state);
    QCOMPARE(script(settings, state), first);
    settings.frequency = PopupFrequency::EveryTime;
    settings.intTime = 0;
    const std::string shorter = script(settings, state);
    QCOMPARE(std::count(shorter.begin(), shorter.end(), '\n') + 1, 23);
}

QTEST_APPLESS_MAIN(TestHeadScript)
#include "test_headscript.moc"
