// Reading a provider's sign-up form: the fixtures in the shapes providers document, hostile ones, and the
// rules for the e-mail input, the action and the spam traps on small forms.
#include "provider/provider_form.h"
#include "provider_fixtures.h"
#include "support.h"

#include <QtTest>

using namespace tindlewick;

namespace {

Problem::Kind kindOf(FixtureProblem problem) {
    switch (problem) {
    case FixtureProblem::NoForm:
        return Problem::Kind::ProviderFormNoForm;
    case FixtureProblem::SeveralForms:
        return Problem::Kind::ProviderFormSeveralForms;
    case FixtureProblem::NoEmailInput:
        return Problem::Kind::ProviderFormNoEmailInput;
    case FixtureProblem::ActionNotWebAddress:
        return Problem::Kind::ProviderFormActionNotWebAddress;
    default:
        return Problem::Kind::ProviderFormTooLarge;
    }
}

QList<QPair<QString, QString>> hiddenOf(const ProviderForm& form) {
    QList<QPair<QString, QString>> out;
    for (const HiddenField& field : form.hiddenFields)
        out.append({QString::fromStdString(field.name), QString::fromStdString(field.value)});
    return out;
}

QStringList otherOf(const ProviderForm& form) {
    QStringList out;
    for (const std::string& name : form.otherFields)
        out.append(QString::fromStdString(name));
    return out;
}

QList<int> kindsOf(const Result<ProviderForm>& result) {
    QList<int> out;
    for (const Problem& problem : result.problems())
        out.append(static_cast<int>(problem.kind));
    return out;
}

int kind(Problem::Kind k) {
    return static_cast<int>(k);
}

// A form around `fields`, posting to a web address.
QByteArray form(const QByteArray& fields) {
    return "<form action=\"https://lists.example.com/s\">" + fields + "</form>";
}

} // namespace

Q_DECLARE_METATYPE(ProviderFixture)

class TestProviderForm : public QObject {
    Q_OBJECT
  private slots:
    void fixtures_data();
    void fixtures();
    void emailAndAction_data();
    void emailAndAction();
    void spamTraps_data();
    void spamTraps();
};

void TestProviderForm::fixtures_data() {
    QTest::addColumn<ProviderFixture>("fixture");
    for (const ProviderFixture& fixture : ProviderFixtures())
        QTest::newRow(qPrintable(fixture.file)) << fixture;
}

void TestProviderForm::fixtures() {
    QFETCH(ProviderFixture, fixture);
    const QByteArray html = ReadFile(ProviderFixturePath(fixture.file));
    QVERIFY(!html.isEmpty());
    const Result<ProviderForm> result = ReadProviderForm(std::string_view(html.constData(), html.size()));
    if (fixture.problem != FixtureProblem::None) {
        QVERIFY(!result.ok());
        QCOMPARE(result.problems().size(), std::size_t(1));
        QCOMPARE(kind(result.problem().kind), kind(kindOf(fixture.problem)));
        QCOMPARE(QString::fromStdString(result.problem().text), fixture.problemText);
        QCOMPARE(QString::fromStdString(result.problem().limit), fixture.problemLimit);
        return;
    }
    QVERIFY(result.ok());
    const ProviderForm& read = result.value();
    QCOMPARE(QString::fromStdString(read.action), fixture.action);
    QCOMPARE(QString::fromStdString(read.emailField), fixture.emailField);
    QCOMPARE(QString::fromStdString(read.method), fixture.method);
    QCOMPARE(hiddenOf(read), fixture.hidden);
    QCOMPARE(otherOf(read), fixture.other);
}

void TestProviderForm::emailAndAction_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("problems");
    const QString address = "https://lists.example.com/s";
    const QList<int> noEmail{kind(Problem::Kind::ProviderFormNoEmailInput)};
    const QList<int> notWeb{kind(Problem::Kind::ProviderFormActionNotWebAddress)};

    QTest::newRow("type email wins over an earlier name")
        << form("<input name=email_text><input type=email name=addr>") << "addr" << address << QList<int>();
    QTest::newRow("name holding email, any case")
        << form("<input name=first><input type=text name=Your_EMail_Here>") << "Your_EMail_Here" << address
        << QList<int>();
    QTest::newRow("type EMAIL in upper case")
        << form("<input TYPE=EMAIL name=x>") << "x" << address << QList<int>();
    QTest::newRow("a name without email") << form("<input name=MERGE0><input name=mail>") << ""
                                          << "" << noEmail;
    // Opaque names: the e-mail input is known by what the form shows or tells browsers about it.
    QTest::newRow("label naming its id")
        << form("<label for=f2>E-mail address</label><input name=a1><input id=f2 "
                "name=a2>")
        << "a2" << address << QList<int>();
    QTest::newRow("label around it") << form("<label>Your <b>Email</b> <input name=a1></label>") << "a1"
                                     << address << QList<int>();
    QTest::newRow("a label elsewhere does not count") << form("<label>Email</label><input name=a1>") << ""
                                                      << "" << noEmail;
    QTest::newRow("autocomplete") << form("<input name=a1><input name=a2 autocomplete=EMAIL>") << "a2"
                                  << address << QList<int>();
    QTest::newRow("id") << form("<input name=a1 id=fieldEmail>") << "a1" << address << QList<int>();
    QTest::newRow("placeholder") << form("<input name=a1 placeholder='Your e-mail'>") << "a1" << address
                                 << QList<int>();
    QTest::newRow("aria-label") << form("<input name=a1 aria-label=Email>") << "a1" << address
                                << QList<int>();
    QTest::newRow("a trap labelled Email is still a trap")
        << form("<label for=t>Email</label><input id=t name=t style='display:none'><input name=x>") << ""
        << "" << noEmail;
    QTest::newRow("tel named email") << form("<input type=tel name=email>") << ""
                                     << "" << noEmail;
    QTest::newRow("disabled") << form("<input type=email name=email disabled>") << ""
                              << "" << noEmail;
    QTest::newRow("no name") << form("<input type=email><input type=email name=''>") << ""
                             << "" << noEmail;
    QTest::newRow("name with a line break")
        << form("<input type=email name='e&#10;mail'><input type=email name=ok>") << "ok" << address
        << QList<int>();
    QTest::newRow("outside the form") << QByteArray("<input type=email name=email><form action=\"https://"
                                                    "lists.example.com/s\"></form>")
                                      << ""
                                      << "" << noEmail;
    QTest::newRow("form hidden by what is around it")
        << "<div style=\"display:none\">" + form("<input type=email name=email>") + "</div>"
        << "email" << address << QList<int>();
    QTest::newRow("forms in a template and in SVG are not forms")
        << "<template><form action=\"javascript:x\"></form></template><svg><form></form></svg>" +
               form("<input type=email name=email>")
        << "email" << address << QList<int>();
    QTest::newRow("nested form start ignored, as browsers do")
        << form("<form action=\"javascript:x\"><input type=email name=email>") << "email" << address
        << QList<int>();
    QTest::newRow("blanks around the action")
        << QByteArray("<form action=\"\n  https://a.example/x?a=1&amp;b=&quot;2&quot; \t\"><input type=email "
                      "name=email></form>")
        << "email"
        << "https://a.example/x?a=1&b=\"2\"" << QList<int>();
    QTest::newRow("blank inside the action")
        << QByteArray("<form action=\"https://a.example/x y\"><input type=email name=email></form>") << ""
        << "" << notWeb;
    QTest::newRow("entity-encoded javascript")
        << QByteArray("<form action=\"&#106;avascript:alert(1)\"><input type=email name=e></form>") << ""
        << "" << notWeb;
    QTest::newRow("no scheme: https")
        << QByteArray("<form action=\"//a.example/x?u=1&amp;id=2\"><input type=email name=e></form>") << "e"
        << "https://a.example/x?u=1&id=2" << QList<int>();
    QTest::newRow("host missing") << QByteArray(
                                         "<form action=\"https:///x\"><input type=email name=e></form>")
                                  << ""
                                  << "" << notWeb;
    QTest::newRow("both problems") << QByteArray("<form action=\"/s\"><input name=name></form>") << ""
                                   << "" << notWeb + noEmail;
}

void TestProviderForm::emailAndAction() {
    QFETCH(QByteArray, html);
    QFETCH(QString, email);
    QFETCH(QString, action);
    QFETCH(QList<int>, problems);
    const Result<ProviderForm> result = ReadProviderForm(html.toStdString());
    QCOMPARE(kindsOf(result), problems);
    if (result.ok()) {
        QCOMPARE(QString::fromStdString(result.value().emailField), email);
        QCOMPARE(QString::fromStdString(result.value().action), action);
    }
}

// Each row puts a field named "candidate" beside a plain e-mail input; where it ends up tells the rule.
void TestProviderForm::spamTraps_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("where"); // hidden (posted with its value), other, or dropped
    const QByteArray text = "<input type=text name=candidate value=v>";
    const auto around = [&text](const QByteArray& attributes) {
        return "<div " + attributes + ">" + text + "</div>";
    };

    QTest::newRow("in sight") << text << "other";
    QTest::newRow("aria-hidden") << around("aria-hidden=\"true\"") << "hidden";
    QTest::newRow("aria-hidden TRUE, deeper")
        << "<div aria-hidden=\" TRUE \"><p><span>" + text + "</span></p></div>"
        << "hidden";
    QTest::newRow("aria-hidden false") << around("aria-hidden=\"false\"") << "other";
    QTest::newRow("hidden attribute") << around("hidden") << "hidden";
    QTest::newRow("display none on the input")
        << QByteArray("<input name=candidate value=v style=\"DISPLAY : NONE\">") << "hidden";
    QTest::newRow("display none important") << around("style=\"display:none !important\"") << "hidden";
    QTest::newRow("display none, then block") << around("style=\"display:none; display:block\"") << "other";
    QTest::newRow("visibility hidden") << around("style=\"visibility: hidden\"") << "hidden";
    QTest::newRow("absolute, far left") << around("style=\"position: absolute; left: -5000px;\"") << "hidden";
    QTest::newRow("fixed, far up in em") << around("style=\"top:-40em;position:fixed\"") << "hidden";
    QTest::newRow("absolute, at the threshold")
        << around("style=\"position:absolute;left:-500px\"") << "hidden";
    QTest::newRow("absolute, a little left") << around("style=\"position:absolute;left:-50px\"") << "other";
    QTest::newRow("far left, not positioned") << around("style=\"left:-5000px\"") << "other";
    QTest::newRow("far left, relative") << around("style=\"position:relative;left:-5000px\"") << "other";
    QTest::newRow("far left in percent") << around("style=\"position:absolute;left:-900%\"") << "other";
    QTest::newRow("hidden by a style sheet only")
        << QByteArray("<style>.hp{display:none}</style><div class=hp>") + text + "</div>"
        << "other";
    QTest::newRow("tabindex -1 and autocomplete off")
        << QByteArray("<input name=candidate value=v tabindex=-1 autocomplete=off>") << "hidden";
    QTest::newRow("tabindex -1 alone") << QByteArray("<input name=candidate value=v tabindex=-1>") << "other";
    QTest::newRow("search type out of sight")
        << QByteArray("<input type=search name=candidate value=v hidden>") << "hidden";
    QTest::newRow("unknown type out of sight")
        << QByteArray("<input type=website name=candidate value=v hidden>") << "hidden";
    QTest::newRow("checkbox out of sight")
        << around("hidden").replace("type=text", "type=checkbox") << "dropped";
    QTest::newRow("checkbox in sight") << QByteArray("<input type=checkbox name=candidate>") << "other";
    QTest::newRow("select") << QByteArray("<select name=candidate><option>a</select>") << "other";
    QTest::newRow("text area out of sight")
        << QByteArray("<textarea name=candidate hidden></textarea>") << "dropped";
    QTest::newRow("submit") << QByteArray("<input type=submit name=candidate value=Go>") << "dropped";
    QTest::newRow("button element") << QByteArray("<button name=candidate value=v>Go</button>") << "dropped";
    QTest::newRow("e-mail type out of sight is a trap, not the e-mail input")
        << QByteArray("<input type=email name=candidate value=v hidden>") << "hidden";
}

void TestProviderForm::spamTraps() {
    QFETCH(QByteArray, field);
    QFETCH(QString, where);
    const Result<ProviderForm> result =
        ReadProviderForm(form(field + "<input type=email name=email>").toStdString());
    QVERIFY(result.ok());
    QCOMPARE(result.value().emailField, "email");
    const QList<QPair<QString, QString>> hidden = hiddenOf(result.value());
    const QStringList other = otherOf(result.value());
    if (where == "hidden")
        QCOMPARE(hidden, (QList<QPair<QString, QString>>{{"candidate", "v"}}));
    else
        QVERIFY(hidden.isEmpty());
    QCOMPARE(other, where == "other" ? QStringList{"candidate"} : QStringList{});
}

QTEST_GUILESS_MAIN(TestProviderForm)
#include "test_provider_form.moc"
