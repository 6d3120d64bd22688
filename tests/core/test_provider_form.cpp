// Reading a provider's sign-up form: the fixtures in the shapes providers document, hostile ones, and the
// rules for the e-mail input, the action and the spam traps on small forms.
#include "provider/provider_form.h"
#include "provider_fixtures.h"
#include "support.h"

#include <QtTest>

using namespace tindlewick;

namespace {

// Used only when a fixture expects a failure. Any FixtureProblem not named in a case falls to
// ProviderFormTooLarge, so adding a problem kind to the fixtures without a case here makes its
// rows compare against the wrong kind.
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
    case FixtureProblem::FrameEmbed:
        return Problem::Kind::ProviderFormFrameEmbed;
    case FixtureProblem::ScriptEmbed:
        return Problem::Kind::ProviderFormScriptEmbed;
    case FixtureProblem::PlaceholderAction:
        return Problem::Kind::ProviderFormPlaceholderAction;
    default:
        return Problem::Kind::ProviderFormTooLarge;
    }
}

// All the untouched form sends but the e-mail address, in order: the hidden fields, and what each field in
// sight sends where it stands among them (a field at position p stands before the p-th of the hidden
// fields and the e-mail input together). `emailAt` takes how many of them come before the e-mail input.
QList<QPair<QString, QString>> hiddenOf(const ProviderForm& form, int* emailAt = nullptr) {
    QList<QPair<QString, QString>> out;
    // Slots are the hidden fields plus the e-mail input. With two hidden fields there are three
    // slots, so places is 3.
    const std::size_t places = form.hiddenFields.size() + 1;
    // The loop runs to places inclusive, one past the last slot. That extra pass collects the
    // fields that stand after everything else; min() clamps any larger position onto it.
    for (std::size_t place = 0; place <= places; ++place) {
        for (const FormField& field : form.formFields)
            if (std::min(field.position, places) == place)
                for (const std::string& value : field.untouched)
                    out.append({QString::fromStdString(field.name), QString::fromStdString(value)});
        // At the e-mail slot only the count is taken. In the positions test (A, h1, R, email, B,
        // h2, C) with emailPosition 1, A and h1 are out before place 1, so emailAt is 2 unless R
        // sends something.
        if (place == form.emailPosition && emailAt != nullptr)
            *emailAt = int(out.size());
        else if (place < places && place != form.emailPosition) {
            // Slots after the e-mail input are shifted down by one to index hiddenFields. With
            // emailPosition 1, place 2 reads hiddenFields[1]. The last pass (place == places)
            // reads nothing.
            const HiddenField& field = form.hiddenFields[place < form.emailPosition ? place : place - 1];
            out.append({QString::fromStdString(field.name), QString::fromStdString(field.value)});
        }
    }
    return out;
}

// The fields in sight by name, a required one marked "!", one the untouched form does not send "-".
QStringList visibleOf(const ProviderForm& form) {
    QStringList out;
    // Traps out of sight are not in formFields, so they never appear in this list.
    for (const FormField& field : form.formFields)
        out.append(QString::fromStdString(field.name) + (field.required ? "!" : "") +
                   (field.untouched.empty() ? "-" : ""));
    return out;
}

// A field in sight as the box would ask it, in one line: kind, label, choices, wording with its links.
QString describe(const FormField& field) {
    // Indexed by the enum's underlying value, so this array must follow FormFieldKind's
    // declaration order.
    static const char* const kinds[] = {"text", "textarea", "checkbox", "radio", "select", "unsendable"};
    QString out = QString("%1 %2 \"%3\"")
                      .arg(kinds[int(field.kind)], QString::fromStdString(field.name),
                           QString::fromStdString(field.label));
    // Only text fields show their input type and only checkboxes their value. The other kinds
    // carry theirs in choices or nothing.
    if (field.kind == FormFieldKind::Text)
        out += " type=" + QString::fromStdString(field.type);
    if (field.kind == FormFieldKind::Checkbox)
        out += " value=" + QString::fromStdString(field.value);
    for (const FieldChoice& choice : field.choices)
        out += QString(" [%1|%2%3]")
                   .arg(QString::fromStdString(choice.value), QString::fromStdString(choice.label),
                        choice.chosen ? "*" : "");
    for (const WordingPart& part : field.wording)
        out += part.link.empty()
                   ? " {" + QString::fromStdString(part.text) + "}"
                   : QString(" {%1->%2}")
                         .arg(QString::fromStdString(part.text), QString::fromStdString(part.link));
    if (field.multiple)
        out += " multiple";
    if (field.required)
        out += " required";
    return out;
}

QList<int> kindsOf(const Result<ProviderForm>& result) {
    QList<int> out;
    // Kinds become ints so QCOMPARE can compare and print the whole list, order included.
    for (const Problem& problem : result.problems())
        out.append(static_cast<int>(problem.kind));
    return out;
}

int kind(Problem::Kind k) {
    return static_cast<int>(k);
}

// A form around `fields`, posting to a web address.
QByteArray form(const QByteArray& fields) {
    // Every helper-built form posts to the same address, so a row's expected action can reuse it
    // unless the row writes its own form tag.
    return "<form action=\"https://lists.example.com/s\">" + fields + "</form>";
}

} // namespace

// Needed for ProviderFixture to serve as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(ProviderFixture)

class TestProviderForm : public QObject {
    Q_OBJECT
  private slots:
    void fixtures_data();
    void fixtures();
    void emailAndAction_data();
    void emailAndAction();
    void sentAsTheFormSends_data();
    void sentAsTheFormSends();
    void formFields_data();
    void formFields();
    void positions();
};

void TestProviderForm::fixtures_data() {
    QTest::addColumn<ProviderFixture>("fixture");
    // One row per fixture, named after its file, so a failure names the page that broke.
    for (const ProviderFixture& fixture : ProviderFixtures())
        QTest::newRow(qPrintable(fixture.file)) << fixture;
}

void TestProviderForm::fixtures() {
    QFETCH(ProviderFixture, fixture);
    const QByteArray html = ReadFile(ProviderFixturePath(fixture.file));
    // Guards that the fixture file was actually read before its contents are judged.
    QVERIFY(!html.isEmpty());
    const Result<ProviderForm> result = ReadProviderForm(std::string_view(html.constData(), html.size()));
    // A failing fixture must yield exactly one problem, matching its kind, wording and limit. The
    // test returns early because such a result has no value to read.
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
    // Starts at -1 so that if hiddenOf never reaches emailPosition the comparison fails instead of
    // matching a zero.
    int emailAt = -1;
    QCOMPARE(hiddenOf(read, &emailAt), fixture.hidden);
    QCOMPARE(visibleOf(read), fixture.visible);
    QCOMPARE(emailAt, fixture.emailPosition);
}

void TestProviderForm::emailAndAction_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("problems");
    const QString address = "https://lists.example.com/s";
    const QList<int> noEmail{kind(Problem::Kind::ProviderFormNoEmailInput)};
    const QList<int> notWeb{kind(Problem::Kind::ProviderFormActionNotWebAddress)};

    // type=email outranks a name that merely contains "email", even when that name comes first.
    QTest::newRow("type email wins over an earlier name")
        << form("<input name=email_text><input type=email name=addr>") << "addr" << address << QList<int>();
    // The name match ignores case and finds "email" anywhere inside the name.
    QTest::newRow("name holding email, any case")
        << form("<input name=first><input type=text name=Your_EMail_Here>") << "Your_EMail_Here" << address
        << QList<int>();
    QTest::newRow("type EMAIL in upper case")
        << form("<input TYPE=EMAIL name=x>") << "x" << address << QList<int>();
    // Without a form only ProviderFormNoForm is reported; the e-mail input outside it is not
    // looked for.
    QTest::newRow("no form at all") << QByteArray("<p>Join</p><input type=email name=email>") << ""
                                    << "" << QList<int>{kind(Problem::Kind::ProviderFormNoForm)};
    // "mail" alone does not match, so neither input qualifies.
    QTest::newRow("a name without email") << form("<input name=MERGE0><input name=mail>") << ""
                                          << "" << noEmail;
    // Opaque names: the e-mail input is known by what the form shows or tells browsers about it.
    QTest::newRow("label naming its id")
        << form("<label for=f2>E-mail address</label><input name=a1><input id=f2 "
                "name=a2>")
        << "a2" << address << QList<int>();
    QTest::newRow("label around it") << form("<label>Your <b>Email</b> <input name=a1></label>") << "a1"
                                     << address << QList<int>();
    // A label counts only through for= or by wrapping the input. One merely standing nearby is
    // ignored.
    QTest::newRow("a label elsewhere does not count") << form("<label>Email</label><input name=a1>") << ""
                                                      << "" << noEmail;
    QTest::newRow("autocomplete") << form("<input name=a1><input name=a2 autocomplete=EMAIL>") << "a2"
                                  << address << QList<int>();
    QTest::newRow("id") << form("<input name=a1 id=fieldEmail>") << "a1" << address << QList<int>();
    QTest::newRow("placeholder") << form("<input name=a1 placeholder='Your e-mail'>") << "a1" << address
                                 << QList<int>();
    QTest::newRow("aria-label") << form("<input name=a1 aria-label=Email>") << "a1" << address
                                << QList<int>();
    // Being out of sight outranks the label. The trap goes to the hidden fields, and the plain
    // input left has nothing marking it as e-mail.
    QTest::newRow("a trap labelled Email is still a trap")
        << form("<label for=t>Email</label><input id=t name=t style='display:none'><input name=x>") << ""
        << "" << noEmail;
    // type=tel rules the input out even when it is named email.
    QTest::newRow("tel named email") << form("<input type=tel name=email>") << ""
                                     << "" << noEmail;
    // A disabled input is never sent, so it cannot be the e-mail input.
    QTest::newRow("disabled") << form("<input type=email name=email disabled>") << ""
                              << "" << noEmail;
    // Both a missing name and an empty one disqualify an input.
    QTest::newRow("no name") << form("<input type=email><input type=email name=''>") << ""
                             << "" << noEmail;
    // The decoded line break makes the first name unusable, so the next e-mail input is taken.
    QTest::newRow("name with a line break")
        << form("<input type=email name='e&#10;mail'><input type=email name=ok>") << "ok" << address
        << QList<int>();
    QTest::newRow("outside the form") << QByteArray("<input type=email name=email><form action=\"https://"
                                                    "lists.example.com/s\"></form>")
                                      << ""
                                      << "" << noEmail;
    // Hiding around the form does not hide the form itself from being read.
    QTest::newRow("form hidden by what is around it")
        << "<div style=\"display:none\">" + form("<input type=email name=email>") + "</div>"
        << "email" << address << QList<int>();
    QTest::newRow("forms in a template and in SVG are not forms")
        << "<template><form action=\"javascript:x\"></form></template><svg><form></form></svg>" +
               form("<input type=email name=email>")
        << "email" << address << QList<int>();
    // The inner form tag is dropped and its action ignored, so the outer action stands.
    QTest::newRow("nested form start ignored, as browsers do")
        << form("<form action=\"javascript:x\"><input type=email name=email>") << "email" << address
        << QList<int>();
    // Entities are decoded and surrounding blanks trimmed before the action is judged.
    QTest::newRow("blanks around the action")
        << QByteArray("<form action=\"\n  https://a.example/x?a=1&amp;b=&quot;2&quot; \t\"><input type=email "
                      "name=email></form>")
        << "email"
        << "https://a.example/x?a=1&b=\"2\"" << QList<int>();
    QTest::newRow("blank inside the action")
        << QByteArray("<form action=\"https://a.example/x y\"><input type=email name=email></form>") << ""
        << "" << notWeb;
    // Decoding happens before the scheme check, so an encoded javascript: is still refused.
    QTest::newRow("entity-encoded javascript")
        << QByteArray("<form action=\"&#106;avascript:alert(1)\"><input type=email name=e></form>") << ""
        << "" << notWeb;
    // A scheme-relative action is completed with https.
    QTest::newRow("no scheme: https")
        << QByteArray("<form action=\"//a.example/x?u=1&amp;id=2\"><input type=email name=e></form>") << "e"
        << "https://a.example/x?u=1&id=2" << QList<int>();
    QTest::newRow("host missing") << QByteArray(
                                         "<form action=\"https:///x\"><input type=email name=e></form>")
                                  << ""
                                  << "" << notWeb;
    // Both problems are reported, the action's first. The comparison is on the ordered list.
    QTest::newRow("both problems") << QByteArray("<form action=\"/s\"><input name=name></form>") << ""
                                   << "" << notWeb + noEmail;
}

void TestProviderForm::emailAndAction() {
    QFETCH(QByteArray, html);
    QFETCH(QString, email);
    QFETCH(QString, action);
    QFETCH(QList<int>, problems);
    // The reader is handed the whole page. The expected problem kinds must match in order, and the
    // fields are checked only when nothing went wrong.
    const Result<ProviderForm> result = ReadProviderForm(html.toStdString());
    QCOMPARE(kindsOf(result), problems);
    if (result.ok()) {
        QCOMPARE(QString::fromStdString(result.value().emailField), email);
        QCOMPARE(QString::fromStdString(result.value().action), action);
    }
}

// Each row puts fields named "candidate" beside a plain e-mail input: what the untouched form sends for them
// ("name=value" each, ";" between) and how they are listed when in sight (see visibleOf).
void TestProviderForm::sentAsTheFormSends_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("visible");
    const QByteArray text = "<input type=text name=candidate value=v>";
    // Wraps the candidate text input in a div that carries the attributes under test, so the
    // hiding comes from an ancestor.
    const auto around = [&text](const QByteArray& attributes) {
        return "<div " + attributes + ">" + text + "</div>";
    };
    const QStringList none;
    const QStringList seen{"candidate"};
    // Each row gives the candidate markup, what the untouched form sends for it, and the visibleOf
    // list (none means it is not listed in sight).
    const auto row = [](const char* name, const QByteArray& field, const char* sent,
                        const QStringList& visible) {
        QTest::newRow(name) << field << QString(sent) << visible;
    };

    // Out of sight, text fields are spam traps, sent as they stand; in sight, sent as typed in the form.
    row("in sight", text, "candidate=v", seen);
    row("aria-hidden", around("aria-hidden=\"true\""), "candidate=v", none);
    // The attribute value is trimmed and its case ignored, and hiding reaches inputs several
    // levels down.
    row("aria-hidden TRUE, deeper", "<div aria-hidden=\" TRUE \"><p><span>" + text + "</span></p></div>",
        "candidate=v", none);
    row("aria-hidden false", around("aria-hidden=\"false\""), "candidate=v", seen);
    row("hidden attribute", around("hidden"), "candidate=v", none);
    row("display none on the input", "<input name=candidate value=v style=\"DISPLAY : NONE\">", "candidate=v",
        none);
    row("display none important", around("style=\"display:none !important\""), "candidate=v", none);
    // Declarations are read in order, so the later display:block undoes the earlier none.
    row("display none, then block", around("style=\"display:none; display:block\""), "candidate=v", seen);
    row("visibility hidden", around("style=\"visibility: hidden\""), "candidate=v", none);
    row("absolute, far left", around("style=\"position: absolute; left: -5000px;\""), "candidate=v", none);
    row("fixed, far up in em", around("style=\"top:-40em;position:fixed\""), "candidate=v", none);
    // An offset of exactly -500px already counts as out of sight.
    row("absolute, at the threshold", around("style=\"position:absolute;left:-500px\""), "candidate=v", none);
    // A small negative offset keeps the field in sight.
    row("absolute, a little left", around("style=\"position:absolute;left:-50px\""), "candidate=v", seen);
    // An offset without absolute or fixed positioning does not hide.
    row("far left, not positioned", around("style=\"left:-5000px\""), "candidate=v", seen);
    // Percent offsets are not treated as hiding.
    row("far left in percent", around("style=\"position:absolute;left:-900%\""), "candidate=v", seen);
    // Style sheets are not applied; only inline styles and attributes decide sight.
    row("hidden by a style sheet only", "<style>.hp{display:none}</style><div class=hp>" + text + "</div>",
        "candidate=v", seen);
    // Together these two attributes mark a trap even with no styling.
    row("tabindex -1 and autocomplete off", "<input name=candidate value=v tabindex=-1 autocomplete=off>",
        "candidate=v", none);
    row("e-mail type out of sight is a trap, not the e-mail input",
        "<input type=email name=candidate value=v hidden>", "candidate=v", none);
    // The value is sent exactly as written, not reformatted.
    row("a date as written", "<input type=date name=candidate value=2026-01-02>", "candidate=2026-01-02",
        seen);
    // Boxes and lists: what a browser sends for them untouched.
    row("checkbox unticked", "<input type=checkbox name=candidate value=y>", "", {"candidate-"});
    row("checkbox ticked, out of sight", "<input type=checkbox name=candidate value=y checked hidden>",
        "candidate=y", none);
    // A ticked box without a value sends "on", as browsers do.
    row("checkbox ticked without a value", "<input type=checkbox name=candidate checked>", "candidate=on",
        seen);
    row("radio group: the ticked one, listed once",
        "<input type=radio name=candidate value=a><input type=radio name=candidate value=b checked>",
        "candidate=b", seen);
    // With no value the option's text is sent, its blanks trimmed and folded: "  a \n b " becomes
    // "a b".
    row("select: its first option", "<select name=candidate><option>  a \n b </option><option>c</select>",
        "candidate=a b", seen);
    row("select: the chosen one",
        "<select name=candidate><option value=1>a<option value=2 selected>b</select>", "candidate=2", seen);
    row("select: the first not disabled",
        "<select name=candidate><option disabled>-<option value=x>y</select>", "candidate=x", seen);
    // Each chosen option of a multiple select is sent as its own pair, in document order.
    row("select: several chosen",
        "<select name=candidate multiple><option selected>a<option>b<option selected>c</select>",
        "candidate=a;candidate=c", seen);
    // A list box showing several lines with nothing chosen sends nothing, unlike a drop-down.
    row("select: a list of several lines, none chosen", "<select name=candidate size=3><option>a</select>",
        "", {"candidate-"});
    // A text area sends its content even when it is out of sight.
    row("text area, out of sight too", "<textarea name=candidate hidden>line one\nline two</textarea>",
        "candidate=line one\nline two", none);
    row("file input", "<input type=file name=candidate>", "", {"candidate-"});
    // Never sent.
    row("disabled", "<input name=candidate value=v disabled>", "", none);
    row("submit", "<input type=submit name=candidate value=Go>", "", none);
    row("button element", "<button name=candidate value=v>Go</button>", "", none);
    // What the form requires, in its ways.
    row("required", "<input name=candidate required>", "candidate=", {"candidate!"});
    row("aria-required", "<input name=candidate aria-required=true>", "candidate=", {"candidate!"});
    row("a required class", "<input name=candidate class=\"text required\">", "candidate=", {"candidate!"});
    row("a required class on its label",
        "<label class=required for=c>Name</label><input id=c name=candidate>", "candidate=", {"candidate!"});
    // The consent box is required yet unticked, so it is marked "!-": required and not sent.
    row("a required consent", "<label><input type=checkbox name=candidate value=1 required> I agree</label>",
        "", {"candidate!-"});
}

void TestProviderForm::sentAsTheFormSends() {
    QFETCH(QByteArray, field);
    QFETCH(QString, sent);
    QFETCH(QStringList, visible);
    // The candidate stands before the e-mail input, so a visible candidate gets position 0.
    const Result<ProviderForm> result =
        ReadProviderForm(form(field + "<input type=email name=email>").toStdString());
    QVERIFY(result.ok());
    QCOMPARE(result.value().emailField, "email");
    QStringList pairs;
    // Traps land in hiddenFields and visible fields in formFields. hiddenOf merges both, so sent
    // checks the value whichever list the field ends in.
    for (const auto& [name, value] : hiddenOf(result.value()))
        pairs.append(name + '=' + value);
    QCOMPARE(pairs.join(';'), sent);
    QCOMPARE(visibleOf(result.value()), visible);
}

// Each field in sight as the box asks it: its label as the form shows it, its choices and, for a
// checkbox, its wording with the links a visitor may follow.
void TestProviderForm::formFields_data() {
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("read");

    // Line breaks and runs of blanks fold to one space, and the asterisk span is left out of the
    // label.
    QTest::newRow("label by for, asterisk and blanks folded, required by class")
        << QByteArray(
               "<label for=f>First\n   name <span class=asterisk>*</span></label><input id=f name=FNAME "
               "class=required>")
        << "text FNAME \"First name\" type=text required";
    // The trailing colon is dropped from the label and the input type is lowered to "tel".
    QTest::newRow("required by a class on its label; the colon is the form's")
        << QByteArray("<label class=required>Phone: <input type=TEL name=PHONE></label>")
        << "text PHONE \"Phone\" type=tel required";
    // With no label the placeholder is used, trimmed.
    QTest::newRow("aria-required, label from the placeholder")
        << QByteArray("<input name=city placeholder=' City ' aria-required=true>")
        << "text city \"City\" type=text required";
    QTest::newRow("text area") << QByteArray(
                                      "<label for=n>Note</label><textarea id=n name=note>Hi</textarea>")
                               << "textarea note \"Note\"";
    // Only the https link stays a link, its entities decoded. The javascript: and relative links
    // become plain text merged into the following part, and the trailing asterisk is dropped.
    QTest::newRow("consent with a link; javascript: and relative links stay words")
        << QByteArray("<label><input type=checkbox name=OPT_IN value=1 required> I accept the "
                      "<a href='https://example.com/terms?a=1&amp;b=2'>terms</a> and <a "
                      "href='javascript:x()'>this</a>"
                      " and <a href=/p>that</a> *</label>")
        << "checkbox OPT_IN \"I accept the terms and this and that\" value=1 {I accept the } "
           "{terms->https://example.com/terms?a=1&b=2} { and this and that} required";
    // A label after the input still applies through for=, and a missing value reads as "on".
    QTest::newRow("checkbox without a value, its label by for")
        << QByteArray("<input type=checkbox id=g name='gdpr[1]'><label for=g><span>Email</span></label>")
        << "checkbox gdpr[1] \"Email\" value=on {Email}";
    // The legend heads the group minus its asterisk. The group is listed once, required because
    // one button is, with the checked button starred.
    QTest::newRow("radio group under a legend, once, the checked one chosen")
        << QByteArray(
               "<fieldset><legend>Format *</legend><label><input type=radio name=f value=h> HTML</label>"
               "<label><input type=radio name=f value=t checked required> Text</label></fieldset>")
        << "radio f \"Format\" [h|HTML] [t|Text*] required";
    // Without a legend or label for the group, the text before it becomes its heading, trimmed.
    QTest::newRow("radio group headed by the text before it")
        << QByteArray(
               "<div><strong>Email Format </strong><ul><li><input type=radio value=html name=EMAILTYPE "
               "id=r0><label for=r0>html</label></li><li><input type=radio value=text name=EMAILTYPE "
               "id=r1><label for=r1>text</label></li></ul></div>")
        << "radio EMAILTYPE \"Email Format\" [html|html] [text|text]";
    // The disabled option is left out. An option without a value uses its text as the value, and
    // an empty value stays empty.
    QTest::newRow("select: its options, disabled ones left out, the chosen one marked")
        << QByteArray("<label for=s>Country</label><select id=s name=country required><option value=''>Choose"
                      "</option><option disabled>Old</option><option value=fr selected>France</option>"
                      "<option>Spain</option></select>")
        << "select country \"Country\" [|Choose] [fr|France*] [Spain|Spain] required";
    // A field with no label source gets an empty label.
    QTest::newRow("several choices") << QByteArray("<select name=t multiple><option>A</option></select>")
                                     << "select t \"\" [A|A] multiple";
    // A file input is listed in sight but kind "unsendable", since its value cannot be filled in.
    QTest::newRow("a file input cannot be asked")
        << QByteArray("<input type=file name=cv required>") << "unsendable cv \"\" required";
}

void TestProviderForm::formFields() {
    QFETCH(QByteArray, fields);
    QFETCH(QString, read);
    const Result<ProviderForm> result =
        ReadProviderForm(form(fields + "<input type=email name=email>").toStdString());
    QVERIFY(result.ok());
    // The e-mail input is not among formFields, so each row must produce exactly one field.
    QCOMPARE(result.value().formFields.size(), std::size_t(1));
    QCOMPARE(describe(result.value().formFields.front()), read);
}

// Where the fields in sight stand among the hidden fields and the e-mail input, so that the box can ask
// each in the form's order; a radio group stands where its first button does.
void TestProviderForm::positions() {
    // Two hidden fields plus the e-mail input give three slots. A stands before h1 (0), R's first
    // button after h1 (1), B after the e-mail input (2), and C after h2 (3). R's second button
    // adds no new entry.
    const Result<ProviderForm> result = ReadProviderForm(
        form("<input name=A><input type=hidden name=h1><input type=radio name=R value=1><input type=email "
             "name=email><input name=B><input type=hidden name=h2><input type=radio name=R value=2><input "
             "name=C>")
            .toStdString());
    QVERIFY(result.ok());
    QStringList positions;
    for (const FormField& field : result.value().formFields)
        positions.append(QString::fromStdString(field.name) + "@" + QString::number(field.position));
    QCOMPARE(positions, QStringList({"A@0", "R@1", "B@2", "C@3"}));
    // emailPosition counts the hidden fields before the e-mail input, here only h1.
    QCOMPARE(result.value().emailPosition, std::size_t(1));
}

// The reader needs no GUI, so the test runs under a core application.
QTEST_GUILESS_MAIN(TestProviderForm)
#include "test_provider_form.moc"
