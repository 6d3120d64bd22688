// The Modern options window: its controls, the checks as values are typed, the hidden fields by
// keyboard, the form's fields to ask, Restore defaults, OK and Cancel, and the options kept between runs.
#include "../modern_options.h"
#include "support.h"

#include "generator/options.h"
#include "generator/problem_kinds.h"
#include "provider/provider_form.h"
#include "ui/appearance.h"
#include "ui/main_window.h"
#include "ui/modern_options_window.h"
#include "ui/problem_text.h"
#include "ui/remembered_modern_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tindlewick;
using tindlewick::ui::MainWindow;
using tindlewick::ui::ModernOptionsWindow;
using tindlewick::ui::TypedModernOptions;

namespace {

QLineEdit* Line(const QWidget& window, const char* name) {
    return Find<QLineEdit>(window, QString::fromLatin1(name));
}

QString Fixture(const char* file) {
    return QString::fromUtf8(ReadFile(QStringLiteral(PROVIDER_FORMS_DIR "/") + QLatin1String(file)));
}

QString Found(const QWidget& window) {
    return Find<QLabel>(window, QStringLiteral("LabelFormFound"))->text();
}

QComboBox* Choice(const QWidget& window, const char* name) {
    return Find<QComboBox>(window, QString::fromLatin1(name));
}

bool Marked(const QWidget& window, const QString& name) {
    return Find(window, name)->property("problem").toBool();
}

QListWidget* FieldList(const QWidget& window) {
    return Find<QListWidget>(window, QStringLiteral("lstFormFields"));
}

// The list's rows as shown: "[x] text" for a ticked row, "[ ] text" for one that is not, the text alone for
// a row without a check box.
QStringList FieldRows(const QWidget& window) {
    QStringList rows;
    const QListWidget* list = FieldList(window);
    for (int i = 0; i < list->count(); ++i) {
        const QVariant tick = list->item(i)->data(Qt::CheckStateRole);
        const QString box = !tick.isValid() ? QString() : tick.toInt() == Qt::Checked ? "[x] " : "[ ] ";
        rows << box + list->item(i)->text();
    }
    return rows;
}

// A form with `fields` after its e-mail input.
QString FormWith(const QString& fields) {
    const QString form =
        R"(<form action="https://lists.example.com/s"><input type="email" name="email">%1</form>)";
    return form.arg(fields);
}

void ReadInto(ModernOptionsWindow& w, const QString& form) {
    Find<QPlainTextEdit>(w, "strFormCode")->setPlainText(form);
    Click(w, "cmdReadForm");
}

// The options of a user who posts to a provider, with a form's fields: one it requires, one asked.
TypedModernOptions ProviderOptions() {
    return {
        .typed = {.action = "https://list.example.com/s",
                  .emailField = "EMAIL",
                  .hiddenFields = {{"list", "42"}, {"b_trap", ""}},
                  .emailPosition = 1,
                  .method = "get",
                  .enctype = "text/plain",
                  .formFields = {{.name = "FNAME", .label = "First name", .required = true, .position = 2},
                                 {.kind = FormFieldKind::TextArea,
                                  .name = "note",
                                  .asked = true,
                                  .position = 3,
                                  .untouched = {"Hi"}}},
                  .submitTarget = SubmitTarget::SameWindow,
                  .thanks = "Merci !",
                  .exitSensitivity = 35,
                  .boxColor = "#FFF8E7",
                  .boxTextColor = "rgb(40 20 0)"},
        .toProvider = true};
}

// A provider, the switches and the corner: every control of the window enabled.
TypedModernOptions EveryControlEnabled() {
    TypedModernOptions all = ProviderOptions();
    all.typed.neverAgain = true;
    all.typed.waitForConsent = true;
    all.typed.separateFiles = true;
    all.typed.teaser = true;
    all.typed.layout = BoxLayout::Corner;
    return all;
}

// Opens the Modern options from the main window, lets `edit` work on the window, then presses `button`.
void EditModernOptions(MainWindow& main, const std::function<void(ModernOptionsWindow&)>& edit,
                       const char* button) {
    ModalWatcher watcher;
    watcher.answer = [&](QWidget* modal) {
        auto* window = qobject_cast<ModernOptionsWindow*>(modal);
        QVERIFY(window);
        edit(*window);
        Click(*window, QString::fromLatin1(button));
    };
    Click(main, "cmdModernOptions");
    QCOMPARE(watcher.seen.size(), 1);
}

QTabWidget* Pages(const QWidget& window) {
    return Find<QTabWidget>(window, QStringLiteral("tabPages"));
}

// The access key of a caption ("Pa&ste" gives s), or none.
QChar KeyOf(QString caption) {
    caption.replace(QStringLiteral("&&"), QString());
    const qsizetype amp = caption.indexOf(u'&');
    return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toLower() : QChar();
}

// A control's access key: its own caption's, or that of a label it is the buddy of.
QChar AccessKey(const QWidget& window, QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return KeyOf(button->text());
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() == control && !KeyOf(label->text()).isNull())
            return KeyOf(label->text());
    return {};
}

// The controls on a page that take focus, by click or by Tab (the parts of a control, such as a spin box's
// line, are the control's).
QList<QWidget*> FocusableOn(const QWidget& page) {
    QList<QWidget*> controls;
    for (QWidget* child : page.findChildren<QWidget*>())
        // A label whose text can be selected takes a click's focus, but it is text, not a control.
        if (child->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel*>(child) &&
            !child->objectName().isEmpty() && !child->objectName().startsWith(QStringLiteral("qt_")))
            controls.append(child);
    return controls;
}

struct Main {
    RecordingOpener opener;
    QTemporaryDir folder;
    MainWindow window{opener, PreviewFoldersAt(folder.path(), folder.path())};
    Main() {
        window.show();
        Click(window, "intModern");
    }
    ModernOptions read() { return window.ReadPopupSettings().value().modern; }
};

} // namespace

class TestModernOptionsWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void opensWithTheDefaults();
    void accessKeysAndTabOrder();
    void badValuesAreMarkedAndHoldOk_data();
    void badValuesAreMarkedAndHoldOk();
    void fieldNamesWithControlCharacters_data();
    void fieldNamesWithControlCharacters();
    void everyOptionRowHasItsControl();
    void rulesGreyTheirControls_data();
    void rulesGreyTheirControls();
    void phoneLayoutTellsItsRanking();
    void analyticsToolsAsTicked_data();
    void analyticsToolsAsTicked();
    void analyticsToolsByKeyboard();
    void analyticsKeptAsTyped();
    void addressChoiceSendsNoFormAddress();
    void hiddenFieldsByKeyboard();
    void readsThePastedForm();
    void readFormSetsHowItSends_data();
    void readFormSetsHowItSends();
    void refusedFormFillsNothing_data();
    void refusedFormFillsNothing();
    void opensTheFormFromAFile_data();
    void opensTheFormFromAFile();
    void formFieldRows_data();
    void formFieldRows();
    void tickingAFieldAsksIt();
    void removingAHiddenFieldKeepsTheFormsOrder_data();
    void removingAHiddenFieldKeepsTheFormsOrder();
    void languageAndItsWords_data();
    void languageAndItsWords();
    void pausesAsTyped_data();
    void pausesAsTyped();
    void restoreDefaults();
    void okKeepsCancelDiscards();
    void keptAcrossRuns();
    void brokenKeptValuesReadAsDefaults_data();
    void brokenKeptValuesReadAsDefaults();
    void earlierIniReadsAsBefore();
    void brokenKeptFormFields_data();
    void brokenKeptFormFields();
    void optionsThatCannotBeKeptAreStillUsed();
};

void TestModernOptionsWindow::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestModernOptionsWindow::init() {
    QFile::remove(ui::rememberedModernOptionsPath());
    QDir(ui::rememberedModernOptionsPath()).removeRecursively();
}

void TestModernOptionsWindow::opensWithTheDefaults() {
    ModernOptionsWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("frmModernOptions"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Modern options"));
    QVERIFY(w.isModal());
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(w.options() == TypedModernOptions{});
    QVERIFY(Find<QRadioButton>(w, "intSendToAddress")->isChecked());
    for (const char* provider : {"strAction", "strEmailField", "grdHiddenFields", "cmdAddHiddenField",
                                 "lstFormFields", "intSubmitTarget", "intMethod"})
        QVERIFY2(!Find(w, provider)->isEnabled(), provider);
    // No form read: the box asks the e-mail address only.
    QCOMPARE(FieldRows(w), QStringList{"None besides the e-mail address"});
    QCOMPARE(Choice(w, "intSubmitTarget")->currentText(), QStringLiteral("In a new tab (recommended)"));
    QCOMPARE(Choice(w, "intSubmitTarget")->count(), 3);
    QCOMPARE(Choice(w, "intMethod")->currentText(), QStringLiteral("POST"));
    // An empty thank-you text is allowed: the box then says what happens next.
    QVERIFY(Line(w, "strThanks")->text().isEmpty());
    QCOMPARE(Line(w, "strThanks")->placeholderText(),
             QStringLiteral("Almost done: send the e-mail your mail program has opened."));
    QCOMPARE(Find<QSpinBox>(w, "intExitSensitivity")->minimum(), 0);
    QCOMPARE(Find<QSpinBox>(w, "intExitSensitivity")->maximum(), 200);
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    QVERIFY(Find<QLabel>(w, "LabelProblem")->text().isEmpty());
    // The place where the provider's sign-up form will be read in.
    QCOMPARE(Find<QGroupBox>(w, "FrameReadForm")->title(),
             QStringLiteral("Read in your provider's sign-up form"));
    for (const char* part : {"strFormCode", "cmdReadForm", "cmdOpenFormFile", "LabelFormFound"})
        Find(w, part);

    QCOMPARE(Pages(w)->count(), 6);

    // The fixed size fits a screen of 1024 x 700 (test_hidpi: 1920 x 1080 at twice the density), as high as
    // the tallest page asks; every label and caption of every page shows whole, and no control lies over
    // another.
    w.show();
    QVERIFY2(w.width() >= ui::kMainWindowWidth && w.frameGeometry().width() <= 1024,
             qPrintable(QString::number(w.width())));
    QVERIFY2(w.frameGeometry().height() <= 700, qPrintable(QString::number(w.frameGeometry().height())));
    QVERIFY(w.size().expandedTo(w.sizeHint()) == w.size());
    for (int page = 0; page < Pages(w)->count(); ++page) {
        Pages(w)->setCurrentIndex(page);
        QList<QWidget*> controls;
        for (QWidget* child : w.findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            QVERIFY2(ShowsWhole(child), qPrintable(child->objectName()));
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(QStringLiteral("qt_")) &&
                !qobject_cast<QGroupBox*>(child) && !qobject_cast<QTabWidget*>(child) &&
                (child->parentWidget() == &w || qobject_cast<QGroupBox*>(child->parentWidget())))
                controls.append(child);
        }
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect a(controls[i]->mapTo(&w, QPoint()), controls[i]->size());
                const QRect b(controls[j]->mapTo(&w, QPoint()), controls[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(controls[i]->objectName() + u' ' + controls[j]->objectName()));
            }
    }
}

// Each page: every control that takes focus has an access key, its own or its label's, that no other control
// of the page, no page's caption and no button of the window has; the key reaches the control, and a key of
// another page does nothing. Tab walks each page top to bottom, then the buttons.
void TestModernOptionsWindow::accessKeysAndTabOrder() {
    ModernOptionsWindow w;
    w.showOptions(EveryControlEnabled());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTabWidget* pages = Pages(w);
    // The window's own keys: the pages' captions and Restore defaults. OK and Cancel answer Enter and Escape.
    QMap<QChar, QString> windowKeys;
    for (int page = 0; page < pages->count(); ++page) {
        const QChar key = KeyOf(pages->tabText(page));
        QVERIFY2(!key.isNull() && !windowKeys.contains(key), qPrintable(pages->tabText(page)));
        windowKeys.insert(key, pages->widget(page)->objectName());
    }
    const QChar restore = KeyOf(Find<QPushButton>(w, "cmdRestoreDefaults")->text());
    QVERIFY(!restore.isNull() && !windowKeys.contains(restore));
    windowKeys.insert(restore, QStringLiteral("cmdRestoreDefaults"));
    QVERIFY(Find<QPushButton>(w, "cmdOK")->isDefault());

    for (int page = 0; page < pages->count(); ++page) {
        QWidget* shown = pages->widget(page);
        QMap<QChar, QString> keys = windowKeys;
        QList<std::pair<QChar, QWidget*>> labelled;
        for (QWidget* control : FocusableOn(*shown)) {
            const QChar key = AccessKey(w, control);
            QVERIFY2(!key.isNull(), qPrintable(control->objectName() + " has no access key"));
            QVERIFY2(!keys.contains(key),
                     qPrintable(control->objectName() + " and " + keys.value(key) + " share the key " + key));
            keys.insert(key, control->objectName());
            if (!qobject_cast<QAbstractButton*>(control)) // a button's key would press it
                labelled.append({key, control});
        }
        // The page's key shows it; its controls' keys then reach them.
        QTest::keyClick(&w, windowKeys.key(shown->objectName()).toLatin1(), Qt::AltModifier);
        QCOMPARE(pages->currentWidget(), shown);
        for (const auto& [key, control] : labelled) {
            QTest::keyClick(&w, key.toLatin1(), Qt::AltModifier);
            QVERIFY2(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(control->objectName()));
        }
    }
    // A key of a page not shown reaches nothing.
    QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), Find(w, "pageOpens"));
    Find(w, "intExitSensitivity")->setFocus();
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier); // the form's address, on another page
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("intExitSensitivity"));

    // "Read" waits for a pasted text.
    const QList<QList<std::pair<QString, QString>>> expected{
        {
            {"strFormCode", "Paste the sign-up form your provider gives you, or open it from a file:"},
            {"cmdOpenFormFile", "Open file..."},
        },
        {
            {"intSendToProvider", "To my e-mail provider"},
            {"strAction", "Form address:"},
            {"strEmailField", "E-mail field:"},
            {"grdHiddenFields", "Hidden fields"},
            {"cmdAddHiddenField", "Add"},
            {"lstFormFields", "Fields to ask"},
            // On Linux a combo box is named by its choice; its label is told as a relation (below).
            {"intSubmitTarget", "In place of the page"},
            {"intMethod", "GET"},
        },
        {
            {"cboLanguage", "Language:"},
            {"intDirection", "As the language is written"},
            {"strHeading", "Heading:"},
            {"strEmailLabel", "E-mail label:"},
            {"strSubmitCaption", "Submit button:"},
            {"strCloseName", "Close button:"},
            {"strOptionalMark", "Optional mark:"},
            {"strThanks", "Thank-you text:"},
            {"chkNeverAgain", "Don't show again: a button for visitors who don't want the box any more"},
            {"strNeverAgainText", "Don't show again button"},
        },
        {
            {"intLayout", "Panel in a corner"},
            {"intPhoneWidth", "Phone width"},
            {"intPhoneLayout", "Bar at the bottom"},
            {"intCorner", "At the end of the lines (right in left-to-right text)"},
            {"chkTeaser", "A tab at the window's edge brings the box back once closed"},
            {"strTeaserText", "Tab's caption"},
            {"strBoxTextColor", "Text colour"},
            {"strBoxColor", "Box colour"},
            {"chkSeparateFiles", "Use files of my site for script and style"},
            {"strFilesPath", "Folder of the files on your site"},
        },
        {
            {"intExitSensitivity", "Exit sensitivity:"},
            {"intScrollPercent", "Page read"},
            {"intVisibleSeconds", "Time visible"},
            {"intPageViews", "Required page views"},
            {"strOpenLink", "Jump link to"},
            {"intMinWidth", "Narrowest window"},
            {"intMaxWidth", "Widest window"},
            {"intPauseAfterClose", "Pause after closing"},
            {"intPauseAfterSubscribe", "Pause after subscribing"},
        },
        {
            {"lstAnalytics", "Tell my analytics"},
            {"chkWaitForConsent",
             "Wait for the visitor's consent before storing cookies and telling analytics"},
            {"strConsentCookie", "Consent cookie"},
        },
    };
    const QList<std::pair<QString, QString>> buttons{
        {"cmdRestoreDefaults", "Restore defaults"}, {"cmdOK", "OK"}, {"cmdCancel", "Cancel"}};
    QCOMPARE(expected.size(), pages->count());
    for (int page = 0; page < pages->count(); ++page) {
        // From the page's caption in the tab bar: the page's controls above in this order, each with its name
        // (a control added among them, each option row's checked by everyOptionRowHasItsControl, needs no
        // line here), then the buttons.
        pages->setCurrentIndex(page);
        pages->setFocus();
        const QList<std::pair<QString, QString>> stops = expected[page] + buttons;
        const QList<std::pair<QString, QString>> walked = WalkTabOrder(2 * int(stops.size()));
        QCOMPARE(walked.at(1), stops.front());
        qsizetype next = 0;
        for (const auto& stop : walked)
            if (next < stops.size() && stop == stops[next])
                ++next;
        QVERIFY2(next == stops.size(), next < stops.size() ? qPrintable(stops[next].first) : "");
    }
    for (const auto& [choice, label] :
         {std::pair{"intSubmitTarget", "Show the provider's answer:"}, std::pair{"intMethod", "Send with:"},
          std::pair{"intDirection", "Direction:"}, std::pair{"intLayout", "Layout:"},
          std::pair{"intPhoneLayout", "Phone layout:"}, std::pair{"intCorner", "Corner:"}}) {
        QStringList labels; // its group's title too
        for (const auto& [face, relation] :
             QAccessible::queryAccessibleInterface(Find(w, choice))->relations(QAccessible::Label))
            labels << face->text(QAccessible::Name);
        QVERIFY2(labels.contains(QLatin1String(label)), qPrintable(labels.join(u'|')));
    }
}

void TestModernOptionsWindow::badValuesAreMarkedAndHoldOk_data() {
    QTest::addColumn<QString>("box");      // the control the value goes to
    QTest::addColumn<QString>("typed");    // the bad value
    QTest::addColumn<QString>("named");    // what the message says
    QTest::addColumn<QString>("repaired"); // a good value for the same control
    QTest::newRow("javascript: address") << "strAction"
                                         << "javascript:alert(1)"
                                         << "\"javascript:alert(1)\" is not a web address"
                                         << "https://list.example.com/s";
    QTest::newRow("address with a blank") << "strAction"
                                          << "https://a.example/b c"
                                          << "holds blanks"
                                          << "https://a.example/b%20c";
    QTest::newRow("empty e-mail field") << "strEmailField"
                                        << ""
                                        << "name of the e-mail field is empty"
                                        << "email";
    QTest::newRow("hidden field without a name") << "grdHiddenFields"
                                                 << "42"
                                                 << "hidden field (value \"42\") has no name"
                                                 << "list";
    QTest::newRow("box colour not a colour") << "strBoxColor"
                                             << "#FFF8E"
                                             << "box colour \"#FFF8E\" is not a colour"
                                             << "#FFF8E0";
    QTest::newRow("box text colour not a colour") << "strBoxTextColor"
                                                  << "rgb(40 20)"
                                                  << "text colour \"rgb(40 20)\" is not a colour"
                                                  << "rgb(40 20 0)";
    QTest::newRow("language tag with an underscore") << "cboLanguage"
                                                     << "pt_BR"
                                                     << "\"pt_BR\" is not a language tag"
                                                     << "pt-BR";
    QTest::newRow("files' folder not from the site's top") << "strFilesPath"
                                                           << "assets/"
                                                           << "\"assets/\" is not a folder of your site"
                                                           << "/assets/";
    QTest::newRow("consent cookie with a blank in its name")
        << "strConsentCookie"
        << "cookie consent=yes"
        << "\"cookie consent=yes\" is not a cookie's name"
        << "cookie_consent=yes";
    QTest::newRow("box text too light to read")
        << "strBoxTextColor"
        << "#999"
        << "text colour \"#999\" on the box colour \"#FFF8E7\" has a contrast of only 2.69:1; text needs at "
           "least 4.5:1"
        << "#595959";
}

void TestModernOptionsWindow::badValuesAreMarkedAndHoldOk() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(QString, repaired);
    ModernOptionsWindow w;
    w.showOptions(ProviderOptions());
    w.show();
    auto* table = Find<QTableWidget>(w, "grdHiddenFields");
    const auto type = [&](const QString& text) {
        if (box == QStringLiteral("grdHiddenFields")) {
            table->item(0, 1)->setText(typed);
            table->item(0, 0)->setText(text == typed ? QString() : text);
        } else if (box == QStringLiteral("cboLanguage")) {
            Choice(w, "cboLanguage")->setEditText(text);
        } else if (box == QStringLiteral("strFilesPath")) {
            Find<QCheckBox>(w, "chkSeparateFiles")->setChecked(true); // the folder counts only with files
            Line(w, "strFilesPath")->setText(text);
        } else if (box == QStringLiteral("strConsentCookie")) {
            Find<QCheckBox>(w, "chkWaitForConsent")->setChecked(true); // the cookie counts only while waiting
            Line(w, "strConsentCookie")->setText(text);
        } else {
            Line(w, qPrintable(box))->setText(text);
        }
    };
    type(typed);
    QVERIFY(Marked(w, box));
    const QString message = Find<QLabel>(w, "LabelProblem")->text();
    QVERIFY2(message.contains(named), qPrintable(message));
    QCOMPARE(Find(w, box)->accessibleDescription(), message);
    QCOMPARE(Find(w, "LabelProblem")->toolTip(), message); // whole, should it run past two lines
    QVERIFY(!Find(w, "cmdOK")->isEnabled());
    // Only the control at fault is marked.
    for (const char* other :
         {"strAction", "strEmailField", "grdHiddenFields", "intExitSensitivity", "strBoxColor",
          "strBoxTextColor", "cboLanguage", "strFilesPath", "strConsentCookie"})
        QVERIFY2(other == box || !Marked(w, other), other);
    // The style sheet outlines it in red, and its page's caption is red too, whichever page is shown.
    const QImage look = Find(w, box)->grab().toImage();
    QCOMPARE(look.pixelColor(0, look.height() / 2), QColor(0xCC, 0x00, 0x00));
    QTabWidget* pages = Pages(w);
    for (int page = 0; page < pages->count(); ++page)
        QCOMPARE(pages->tabBar()->tabTextColor(page) == QColor(0xCC, 0x00, 0x00),
                 pages->widget(page)->isAncestorOf(Find(w, box)));

    type(repaired);
    QVERIFY(!Marked(w, box));
    QVERIFY(Find<QLabel>(w, "LabelProblem")->text().isEmpty());
    QVERIFY(Find(w, box)->accessibleDescription().isEmpty());
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    QVERIFY(w.problems().empty());
    for (int page = 0; page < pages->count(); ++page)
        QVERIFY(!pages->tabBar()->tabTextColor(page).isValid());
}

void TestModernOptionsWindow::fieldNamesWithControlCharacters_data() {
    QTest::addColumn<QString>("box"); // the control the name goes to, and the one marked
    QTest::addColumn<QString>("typed");
    QTest::newRow("e-mail field") << "strEmailField"
                                  << "E\tMAIL";
    QTest::newRow("hidden field") << "grdHiddenFields"
                                  << "li\nst";
    // The same name in both: the e-mail field's is found first.
    QTest::newRow("hidden field named like the e-mail field") << "grdHiddenFields"
                                                              << "EMAIL\n";
}

// The core says which field holds control characters; only that field's control is marked.
void TestModernOptionsWindow::fieldNamesWithControlCharacters() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    ModernOptionsWindow w;
    w.showOptions(ProviderOptions());
    if (box == QStringLiteral("grdHiddenFields"))
        Find<QTableWidget>(w, box)->item(0, 0)->setText(typed);
    else
        Line(w, qPrintable(box))->setText(typed);
    QVERIFY(!Find(w, "cmdOK")->isEnabled());
    QCOMPARE(w.problems().size(), std::size_t(1));
    QCOMPARE(int(w.problems().front().kind),
             int(box == QStringLiteral("strEmailField") ? Problem::Kind::EmailFieldNameHasControls
                                                        : Problem::Kind::HiddenFieldNameHasControls));
    for (const char* control : {"strAction", "strEmailField", "grdHiddenFields", "intExitSensitivity"})
        QCOMPARE(Marked(w, control), box == QLatin1String(control));
}

// Each modern row of the option table has its control in the window, of the class its kind needs, with the
// row's range and words, a name for screen readers, a tab stop and its default in the tooltip; and so does
// each control the problem table outlines.
void TestModernOptionsWindow::everyOptionRowHasItsControl() {
    ModernOptionsWindow w;
    // Every control enabled, so that each takes its tab stop.
    w.showOptions(EveryControlEnabled());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList inTabOrder;
    for (int page = 0; page < Pages(w)->count(); ++page) {
        Pages(w)->setCurrentIndex(page);
        Pages(w)->setFocus();
        for (const auto& [name, spoken] : WalkTabOrder(30))
            inTabOrder << name;
    }
    int bound = 0;
    for (const OptionRow& row : kOptions) {
        if (!(row.rules & kModernOnly) || row.control.empty())
            continue;
        const QString name = QString::fromLatin1(row.control.data(), qsizetype(row.control.size()));
        QWidget* control = w.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(inTabOrder.contains(name), qPrintable(name + " has no tab stop"));
        QVERIFY2(!AccessibleName(control).isEmpty(), qPrintable(name + " has no accessible name"));
        // An empty default is hinted in the box itself (the language's words), or means "none".
        if (row.kind != OptionKind::List && !OptionDefault(row).empty())
            QVERIFY2(ShownToolTip(*control).contains("Default: "), qPrintable(name));
        switch (row.kind) {
        case OptionKind::WholeNumber: {
            const auto* number = qobject_cast<QSpinBox*>(control);
            QVERIFY2(number, qPrintable(name));
            QCOMPARE(number->minimum(), row.special.value_or(row.least));
            QCOMPARE(number->maximum(), row.most);
            break;
        }
        case OptionKind::Choice: {
            const auto* choices = qobject_cast<QComboBox*>(control);
            QVERIFY2(choices && !choices->isEditable(), qPrintable(name));
            QCOMPARE(std::size_t(choices->count()), row.choices.size());
            break;
        }
        case OptionKind::Switch:
        case OptionKind::File:
            QVERIFY2(qobject_cast<QCheckBox*>(control), qPrintable(name));
            break;
        case OptionKind::Text:
        case OptionKind::Colour:
            if (!row.choices.empty()) {
                // Words joined by commas: a row to tick for each word, in the row's order.
                const auto* list = qobject_cast<QListWidget*>(control);
                QVERIFY2(list, qPrintable(name));
                QCOMPARE(std::size_t(list->count()), row.choices.size());
                for (int i = 0; i < list->count(); ++i)
                    QVERIFY(list->item(i)->flags().testFlag(Qt::ItemIsUserCheckable));
                break;
            }
            QVERIFY2(qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control),
                     qPrintable(name));
            break;
        case OptionKind::List:
            break;
        }
        ++bound;
    }
    QVERIFY(bound >= 25);
    for (const ProblemKindRow& row : kProblemKinds) {
        const std::string_view control = ControlOf(row.kind);
        if (!control.empty())
            QVERIFY(w.findChild<QWidget*>(QString::fromLatin1(control.data(), qsizetype(control.size()))));
    }
}

void TestModernOptionsWindow::rulesGreyTheirControls_data() {
    QTest::addColumn<bool>("provider");
    QTest::addColumn<QStringList>("chosen"); // option=value, chosen in the window's controls in this order
    QTest::addColumn<QStringList>("greyed"); // the options' controls greyed; all others enabled
    const QStringList provider{"action", "email-field", "hidden", "method", "submit", "ask"};
    // What goes with a switch that is off at the opening values.
    const QStringList switchesOff{"dont-show-again-text", "files-path", "teaser-text", "consent-cookie"};
    QTest::newRow("opening values, to a provider")
        << true << QStringList{} << switchesOff + QStringList{"corner"};
    QTest::newRow("opening values, to the address")
        << false << QStringList{} << provider + switchesOff + QStringList{"corner"};
    QTest::newRow("switches on") << true
                                 << QStringList{"dont-show-again=true", "files=true", "teaser=true",
                                                "wait-for-consent=true"}
                                 << QStringList{"corner"};
    QTest::newRow("corner panel") << true << QStringList{"layout=corner"} << switchesOff;
    QTest::newRow("corner panel on phones") << true << QStringList{"phone-layout=corner"} << switchesOff;
    QTest::newRow("corner panel on phones, but no phone width")
        << true << QStringList{"phone-layout=corner", "phone-width=0"}
        << switchesOff + QStringList{"phone-layout", "corner"};
    QTest::newRow("form in the page")
        << true << QStringList{"teaser=true", "phone-layout=corner", "layout=inline"}
        << switchesOff + QStringList{"phone-width", "phone-layout", "corner", "teaser"};
    QTest::newRow("form in the page, then a bar")
        << true << QStringList{"teaser=true", "layout=inline", "layout=bar-top"}
        << QStringList{"dont-show-again-text", "files-path", "corner", "consent-cookie"};
}

// A row's rules grey its control with its labels, as the controls change: an option that goes with a switch,
// a provider's option, an option the chosen layouts do not have.
void TestModernOptionsWindow::rulesGreyTheirControls() {
    QFETCH(bool, provider);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, greyed);
    ModernOptionsWindow w;
    TypedModernOptions options = ProviderOptions();
    options.toProvider = provider;
    w.showOptions(options);
    for (const QString& choice : chosen) {
        const QStringList parts = choice.split(u'=');
        const OptionRow& row = OptionNamed(parts[0].toStdString());
        QWidget* control = Find(w, QString::fromLatin1(row.control.data(), qsizetype(row.control.size())));
        if (auto* tick = qobject_cast<QCheckBox*>(control))
            tick->setChecked(parts[1] == "true");
        else if (auto* number = qobject_cast<QSpinBox*>(control))
            number->setValue(parts[1].toInt());
        else if (auto* choices = qobject_cast<QComboBox*>(control)) {
            int index = -1;
            for (std::size_t i = 0; i < row.choices.size(); ++i)
                if (QString::fromLatin1(row.choices[i].word.data(), qsizetype(row.choices[i].word.size())) ==
                    parts[1])
                    index = int(i);
            QVERIFY2(index >= 0, qPrintable(choice));
            choices->setCurrentIndex(index);
        }
    }
    for (const OptionRow& row : kOptions) {
        if (!(row.rules & kModernOnly) || row.control.empty())
            continue;
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        QWidget* control = Find(w, QString::fromLatin1(row.control.data(), qsizetype(row.control.size())));
        QVERIFY2(control->isEnabled() != greyed.contains(name), qPrintable(name));
        for (QLabel* label : w.findChildren<QLabel*>())
            if (label->buddy() == control)
                QVERIFY2(label->isEnabled() == control->isEnabled(), qPrintable(label->objectName()));
    }
    QCOMPARE(Find(w, "cmdAddHiddenField")->isEnabled(), provider);
    QCOMPARE(Find(w, "LabelPhoneRanking")->isEnabled(), !greyed.contains("phone-layout"));
    // What is greyed is not refused: a teaser kept from another layout is not used with the form in the page.
    QVERIFY(w.problems().empty());
    QCOMPARE(w.options().posted().teaser, chosen.contains("teaser=true") && !greyed.contains("teaser"));
}

// The analytics tools as words joined by commas, shown as the rows ticked and read back in the list's order.
void TestModernOptionsWindow::analyticsToolsAsTicked_data() {
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("ticked"); // the rows ticked, as captioned
    QTest::addColumn<QString>("read");       // what the window gives back
    const QString ga4 = QStringLiteral("Google Analytics 4 (gtag)");
    QTest::newRow("none") << "" << QStringList{} << "";
    QTest::newRow("two") << "ga4,plausible" << QStringList{ga4, "Plausible"} << "ga4,plausible";
    QTest::newRow("in another order")
        << "umami,gtm" << QStringList{"Google Tag Manager (dataLayer)", "Umami"} << "gtm,umami";
    QTest::newRow("whichever is on the page") << "auto" << QStringList{"Whichever is on the page"} << "auto";
    // What the list cannot show (a project edited by hand) is not kept: the rest is.
    QTest::newRow("with whichever") << "fathom,auto" << QStringList{"Whichever is on the page"} << "auto";
    QTest::newRow("a tool the box cannot tell") << "ga4,segment" << QStringList{ga4} << "ga4";
}

void TestModernOptionsWindow::analyticsToolsAsTicked() {
    QFETCH(QString, kept);
    QFETCH(QStringList, ticked);
    QFETCH(QString, read);
    ModernOptionsWindow w;
    TypedModernOptions options;
    options.typed.analytics = kept.toStdString();
    w.showOptions(options);
    const auto* list = Find<QListWidget>(w, "lstAnalytics");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            shown << list->item(i)->text();
    QCOMPARE(shown, ticked);
    QCOMPARE(QString::fromStdString(w.options().typed.analytics), read);
    QVERIFY(w.problems().empty());
}

// Ticked by keyboard; "Whichever is on the page" greys the six tools and stands alone, and unticked gives
// back what they were.
void TestModernOptionsWindow::analyticsToolsByKeyboard() {
    ModernOptionsWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    auto* list = Find<QListWidget>(w, "lstAnalytics");
    QVERIFY(list->hasFocus());
    const auto tick = [list](int row) {
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    };
    const auto analytics = [&w] { return QString::fromStdString(w.options().typed.analytics); };
    tick(0);
    tick(2);
    QCOMPARE(analytics(), QStringLiteral("ga4,plausible"));
    // A screen reader hears each row as a box to tick, and whether it is.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    QVERIFY(face && face->childCount() == list->count());
    for (int row = 0; row < list->count(); ++row) {
        const QAccessible::State state = face->child(row)->state();
        QVERIFY(state.checkable);
        QCOMPARE(bool(state.checked), row == 0 || row == 2);
    }
    QCOMPARE(list->item(6)->text(), QStringLiteral("Whichever is on the page"));
    tick(6);
    QCOMPARE(analytics(), QStringLiteral("auto"));
    for (int row = 0; row < 6; ++row) {
        const QListWidgetItem* tool = list->item(row);
        QVERIFY2(tool->checkState() == Qt::Unchecked && !tool->flags().testFlag(Qt::ItemIsUserCheckable),
                 qPrintable(tool->text()));
        // Still reachable, and a screen reader says why it is greyed.
        QVERIFY(tool->flags().testFlag(Qt::ItemIsEnabled));
        QVERIFY2(tool->data(Qt::AccessibleDescriptionRole).toString().contains("Whichever"),
                 qPrintable(tool->text()));
    }
    tick(3); // greyed: nothing changes
    QCOMPARE(analytics(), QStringLiteral("auto"));
    QVERIFY(w.problems().empty());
    tick(6);
    QCOMPARE(analytics(), QStringLiteral("ga4,plausible"));
    QVERIFY(list->item(3)->flags().testFlag(Qt::ItemIsUserCheckable));
    tick(0);
    QCOMPARE(analytics(), QStringLiteral("plausible"));
}

// The tools as the ini file keeps them: QSettings puts a text with commas in quotes, but a line typed by hand
// without them reads as well.
void TestModernOptionsWindow::analyticsKeptAsTyped() {
    for (const char* line : {"analytics=\"gtm,umami\"", "analytics=gtm,umami"}) {
        QFile file(ui::rememberedModernOptionsPath());
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[modern]\n") + line + "\n");
        file.close();
        QCOMPARE(ui::rememberedModernOptions().typed.analytics, std::string("gtm,umami"));
    }
}

// The line under the phone layout says what the choice means for the page's place in search results.
void TestModernOptionsWindow::phoneLayoutTellsItsRanking() {
    ModernOptionsWindow w;
    auto* phone = Choice(w, "intPhoneLayout");
    const auto line = [&w] { return Find<QLabel>(w, "LabelPhoneRanking")->text(); };
    QCOMPARE(phone->currentText(), QStringLiteral("Bar at the bottom"));
    const QString accepted = line();
    QVERIFY2(accepted.contains("accept"), qPrintable(accepted));
    phone->setCurrentIndex(0);
    QCOMPARE(phone->currentText(), QStringLiteral("Dialog over the page"));
    QVERIFY2(line().contains("rank this page lower"), qPrintable(line()));
    for (int other : {1, 2, 3}) {
        phone->setCurrentIndex(other);
        QCOMPARE(line(), accepted);
    }
    TypedModernOptions dialog;
    dialog.typed.phoneLayout = BoxLayout::Modal;
    w.showOptions(dialog);
    QVERIFY(line().contains("rank this page lower"));
    // Each layout's choice shows its drawing; a phone has no form in the page.
    QCOMPARE(Choice(w, "intLayout")->count(), 5);
    QCOMPARE(phone->count(), 4);
    for (QComboBox* choices : {Choice(w, "intLayout"), phone, Choice(w, "intCorner")})
        for (int i = 0; i < choices->count(); ++i)
            QVERIFY(!choices->itemIcon(i).isNull());
    QCOMPARE(Find<QSpinBox>(w, "intPhoneWidth")->value(), 640);
    Find<QSpinBox>(w, "intPhoneWidth")->setValue(0);
    QCOMPARE(Find<QSpinBox>(w, "intPhoneWidth")->text(), QStringLiteral("None"));
    QCOMPARE(w.options().typed.phoneWidth, 0);
}

void TestModernOptionsWindow::addressChoiceSendsNoFormAddress() {
    ModernOptionsWindow w;
    w.showOptions(ProviderOptions());
    Line(w, "strAction")->setText(QStringLiteral("javascript:alert(1)"));
    QVERIFY(!Find(w, "cmdOK")->isEnabled());
    Click(w, "intSendToAddress");
    // The address is kept as typed but not sent, so it is not refused either.
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    QVERIFY(!Marked(w, "strAction"));
    QVERIFY(!Find(w, "strAction")->isEnabled());
    QCOMPARE(w.options().typed.action, std::string("javascript:alert(1)"));
    QVERIFY(w.options().posted().action.empty());
    // Nor are the greyed-out e-mail field and hidden fields: kept as typed, neither checked nor posted.
    Line(w, "strEmailField")->clear();
    Find<QTableWidget>(w, "grdHiddenFields")->item(0, 0)->setText(QString());
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    QVERIFY(w.problems().empty());
    for (const char* greyed : {"strEmailField", "grdHiddenFields"})
        QVERIFY2(!Marked(w, greyed), greyed);
    QVERIFY(w.options().typed.emailField.empty());
    QCOMPARE(w.options().typed.hiddenFields.size(), std::size_t(2));
    QCOMPARE(w.options().posted().emailField, ModernOptions{}.emailField);
    QVERIFY(w.options().posted().hiddenFields.empty());
    // The form's fields, how it sends and where its answer shows: greyed out, kept, not posted.
    for (const char* greyed : {"lstFormFields", "intSubmitTarget", "intMethod"})
        QVERIFY2(!Find(w, greyed)->isEnabled(), greyed);
    const ModernOptions kept = w.options().typed;
    const ModernOptions typed = ProviderOptions().typed;
    QVERIFY(kept.emailPosition == typed.emailPosition && kept.method == typed.method &&
            kept.enctype == typed.enctype && kept.submitTarget == typed.submitTarget &&
            kept.formFields == typed.formFields);
    ModernOptions mailed;
    mailed.thanks = typed.thanks;
    mailed.exitSensitivity = typed.exitSensitivity;
    mailed.boxColor = typed.boxColor;
    mailed.boxTextColor = typed.boxTextColor;
    QCOMPARE(w.options().posted(), mailed);
    Click(w, "intSendToProvider");
    QVERIFY(!Find(w, "cmdOK")->isEnabled());
    for (const char* refused : {"strAction", "strEmailField", "grdHiddenFields"})
        QVERIFY2(Marked(w, refused), refused);
    QVERIFY(Find(w, "intSubmitTarget")->isEnabled() && Find(w, "intMethod")->isEnabled() &&
            Find(w, "lstFormFields")->isEnabled());
    QCOMPARE(w.options().posted().method, typed.method);
}

void TestModernOptionsWindow::hiddenFieldsByKeyboard() {
    ModernOptionsWindow w;
    w.showOptions(ProviderOptions());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* table = Find<QTableWidget>(w, "grdHiddenFields");
    QVERIFY(!Find(w, "cmdRemoveHiddenField")->isEnabled());
    QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier); // the page where subscriptions go

    // Add opens the new row's name; Tab goes on to its value; Enter ends.
    QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(table->rowCount(), 3);
    QVERIFY(!Find(w, "cmdOK")->isEnabled()); // a field without a name, for now
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("source"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("popup"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The table takes what was typed once the event loop runs.
    QTRY_COMPARE(w.options().typed.hiddenFields.back(), (HiddenField{"source", "popup"}));
    QVERIFY(Find(w, "cmdOK")->isEnabled());

    // Edit the first row's name from the keyboard, then remove the second row.
    table->setCurrentCell(0, 0);
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("group"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(table->item(0, 0)->text(), QStringLiteral("group"));
    table->setCurrentCell(1, 0);
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    const std::vector<HiddenField> expected{{"group", "42"}, {"source", "popup"}};
    QTRY_COMPARE(w.options().typed.hiddenFields, expected);
    // The e-mail input stood after the first field; it stays between the same fields as rows go.
    QCOMPARE(w.options().typed.emailPosition, std::size_t(1));
    table->setCurrentCell(0, 0);
    Click(w, "cmdRemoveHiddenField");
    QCOMPARE(w.options().typed.hiddenFields, (std::vector<HiddenField>{{"source", "popup"}}));
    QCOMPARE(w.options().typed.emailPosition, std::size_t(0));
}

void TestModernOptionsWindow::readsThePastedForm() {
    ModernOptionsWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(!Find(w, "cmdReadForm")->isEnabled()); // nothing pasted yet
    const QString pasted = Fixture("hidden-list-ids.html");
    Find<QPlainTextEdit>(w, "strFormCode")->setPlainText(pasted);
    QTest::keyClick(&w, Qt::Key_R, Qt::AltModifier);

    const Result<ProviderForm> read = ReadProviderForm(pasted.toStdString());
    QVERIFY(read.ok());
    QTRY_VERIFY(w.options().toProvider);
    QCOMPARE(w.options().typed.action, read.value().action);
    QCOMPARE(w.options().typed.emailField, read.value().emailField);
    QCOMPARE(w.options().typed.hiddenFields, read.value().hiddenFields);
    QCOMPARE(w.options().typed.emailPosition, read.value().emailPosition);
    QVERIFY(w.options().typed.emailPosition > 0); // the form puts its e-mail input after hidden fields
    // The box's own texts are the user's, not the form's.
    QCOMPARE(w.options().typed.thanks, ModernOptions{}.thanks);
    QVERIFY(Find(w, "strAction")->isEnabled());
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    const QString found = Found(w);
    for (const QString& part : {QStringLiteral("https://app.example.net/forms/v2/8861/subscriptions"),
                                QStringLiteral("\"email\""), QStringLiteral("4 fields more")})
        QVERIFY2(found.contains(part), qPrintable(found));
    QVERIFY(!Marked(w, "LabelFormFound"));
    // The fields people fill in are listed, none asked, as the form requires none of them.
    QCOMPARE(w.options().typed.formFields, read.value().formFields);
    QCOMPARE(FieldRows(w),
             (QStringList{"[ ] First name (first_name)", "[ ] I agree to receive e-mails (consent)"}));
}

void TestModernOptionsWindow::readFormSetsHowItSends_data() {
    QTest::addColumn<QString>("form"); // its attributes, around an e-mail input after a hidden field
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("enctype");
    QTest::addColumn<int>("submitTarget"); // the choice shown
    QTest::newRow("get, into a new window") << R"(method="GET" target="_blank")"
                                            << "get"
                                            << "" << int(SubmitTarget::NewTab);
    QTest::newRow("post, multipart, no target") << R"(method="post" enctype="multipart/form-data")"
                                                << "post"
                                                << "multipart/form-data" << int(SubmitTarget::NewTab);
    QTest::newRow("no method, in the page itself") << R"(target="_self")"
                                                   << "get"
                                                   << "" << int(SubmitTarget::SameWindow);
}

// The form says how it sends and where its answer shows; what it says replaces what was chosen before.
void TestModernOptionsWindow::readFormSetsHowItSends() {
    QFETCH(QString, form);
    QFETCH(QString, method);
    QFETCH(QString, enctype);
    QFETCH(int, submitTarget);
    ModernOptionsWindow w;
    TypedModernOptions before = ProviderOptions();
    before.typed.submitTarget = SubmitTarget::HiddenFrame;
    w.showOptions(before);
    Find<QPlainTextEdit>(w, "strFormCode")
        ->setPlainText(
            QStringLiteral(R"(<form action="https://lists.example.com/s" %1>)"
                           R"(<input type="hidden" name="list" value="7">)"
                           R"(<input type="email" name="addr"><input type="hidden" name="u" value="1">)"
                           R"(</form>)")
                .arg(form));
    Click(w, "cmdReadForm");
    const ModernOptions read = w.options().typed;
    QCOMPARE(read.hiddenFields, (std::vector<HiddenField>{{"list", "7"}, {"u", "1"}}));
    QCOMPARE(read.emailPosition, std::size_t(1));
    QCOMPARE(QString::fromStdString(read.method), method);
    QCOMPARE(QString::fromStdString(read.enctype), enctype);
    QCOMPARE(int(read.submitTarget), submitTarget);
    QCOMPARE(Choice(w, "intMethod")->currentText(), method.toUpper());
    QCOMPARE(Choice(w, "intSubmitTarget")->currentIndex(), submitTarget);
    // What has no control goes through OK and the next opening unchanged.
    w.showOptions(w.options());
    QCOMPARE(w.options().typed, read);
}

void TestModernOptionsWindow::refusedFormFillsNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named");
    QTest::newRow("two forms") << "two-forms.html"
                               << "2 forms";
    QTest::newRow("javascript: action") << "javascript-action.html"
                                        << "javascript:";
    QTest::newRow("no e-mail input") << "no-email-input.html"
                                     << "no e-mail input";
    QTest::newRow("a script that builds the form") << "no-form.html"
                                                   << "script from cdn.example.com";
}

void TestModernOptionsWindow::refusedFormFillsNothing() {
    QFETCH(QString, file);
    QFETCH(QString, named);
    ModernOptionsWindow w;
    const TypedModernOptions before = ProviderOptions();
    w.showOptions(before);
    auto* paste = Find<QPlainTextEdit>(w, "strFormCode");
    paste->setPlainText(Fixture(qPrintable(file)));
    Click(w, "cmdReadForm");
    QVERIFY(w.options() == before);
    const Result<ProviderForm> read = ReadProviderForm(paste->toPlainText().toStdString());
    QVERIFY(!read.ok());
    QCOMPARE(Found(w), ui::problemText(read.problem()));
    QVERIFY2(Found(w).contains(named), qPrintable(Found(w)));
    QVERIFY(Marked(w, "strFormCode") && Marked(w, "LabelFormFound"));
    // The options themselves are as good as before.
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    paste->insertPlainText(QStringLiteral(" "));
    QVERIFY(!Marked(w, "strFormCode"));
}

void TestModernOptionsWindow::opensTheFormFromAFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("value"); // of the hidden field "list"
    const QByteArray form = "<form action=\"https://lists.example.com/s\" method=\"post\">"
                            "<input type=\"email\" name=\"email\"><input type=\"hidden\" name=\"list\" "
                            "value=\"caf\xC3\xA9 \xE2\x9C\x93\"></form>";
    QTest::newRow("UTF-8") << form << QStringLiteral("café ✓");
    QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + form << QStringLiteral("café ✓");
    QTest::newRow("ISO-8859-1 named by the page")
        << QByteArray("<meta charset=\"iso-8859-1\"><form action=\"https://lists.example.com/s\">"
                      "<input type=\"email\" name=\"email\"><input type=\"hidden\" name=\"list\" "
                      "value=\"caf\xE9\"></form>")
        << QStringLiteral("café");
    QTest::newRow("not UTF-8, naming nothing")
        << QByteArray("<form action=\"https://lists.example.com/s\"><input type=\"email\" name=\"email\">"
                      "<input type=\"hidden\" name=\"list\" value=\"caf\xE9\"></form>")
        << QStringLiteral("café");
}

void TestModernOptionsWindow::opensTheFormFromAFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, value);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sign-up form.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    ModernOptionsWindow w;
    w.show();
    ModalWatcher watcher;
    watcher.answer = [&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        QVERIFY(chooser);
        chooser->selectFile(path);
        static_cast<QDialog*>(chooser)->accept();
    };
    Click(w, "cmdOpenFormFile");
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY(w.options().toProvider);
    QCOMPARE(w.options().typed.action, std::string("https://lists.example.com/s"));
    QCOMPARE(w.options().typed.hiddenFields, (std::vector<HiddenField>{{"list", value.toStdString()}}));
    // The file's text is shown in the paste box, where it can be read again.
    QVERIFY(
        Find<QPlainTextEdit>(w, "strFormCode")->toPlainText().contains(QStringLiteral("value=\"") + value));
}

void TestModernOptionsWindow::formFieldRows_data() {
    QTest::addColumn<QString>("field"); // in a form, after its e-mail input
    QTest::addColumn<QString>("row");   // as FieldRows shows it
    QTest::addColumn<bool>("tickable");
    QTest::addColumn<QString>("why"); // in the row's tooltip and description
    QTest::newRow("required by its attribute")
        << R"(<label for="f">First name</label> <input id="f" name="FNAME" required>)"
        << "[x] First name (FNAME)" << false << "requires this field, so the box always asks for it";
    QTest::newRow("optional, sent empty")
        << R"(<label>Last name <input name="LNAME"></label>)"
        << "[ ] Last name (LNAME)" << true << "unticked, the box sends what the untouched form has in it";
    QTest::newRow("unticked box, not sent") << R"(<label><input type="checkbox" name="news"> News</label>)"
                                            << "[ ] News (news)" << true << "unticked, the box leaves it out";
    QTest::newRow("without a label: its name") << R"(<input name="code">)"
                                               << "[ ] code" << true << "Ticked, the box asks for it";
    QTest::newRow("a file") << R"(<input type="file" name="cv">)"
                            << "[ ] cv" << false << "cannot ask for a file, colour or range";
    QTest::newRow("a colour the form requires")
        << R"(<label>Colour <input type="color" name="hue" required></label>)"
        << "[ ] Colour (hue)" << false << "your provider may refuse sign-ups without it";
}

// Each field's row: its tick as the box asks it, Space changes only what the site owner may choose, and
// the row tells why it is as it is.
void TestModernOptionsWindow::formFieldRows() {
    QFETCH(QString, field);
    QFETCH(QString, row);
    QFETCH(bool, tickable);
    QFETCH(QString, why);
    ModernOptionsWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ReadInto(w, FormWith(field));
    QCOMPARE(FieldRows(w), QStringList{row});
    QListWidgetItem* item = FieldList(w)->item(0);
    QVERIFY2(item->toolTip().contains(why), qPrintable(item->toolTip()));
    QCOMPARE(item->data(Qt::AccessibleDescriptionRole).toString(), item->toolTip());
    const bool asked = IsAsked(w.options().typed.formFields.at(0));
    QCOMPARE(asked, row.startsWith(QStringLiteral("[x]")));

    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
    FieldList(w)->setCurrentRow(0);
    QTest::keyClick(FieldList(w), Qt::Key_Space);
    QCOMPARE(IsAsked(w.options().typed.formFields.at(0)), tickable ? !asked : asked);
    QCOMPARE(item->checkState() == Qt::Checked, IsAsked(w.options().typed.formFields.at(0)));
    // What no tick can mend is said under the form too.
    QCOMPARE(Found(w).contains(why), why.contains(QStringLiteral("refuse")));
}

// The walk of the site owner: a form with a required field and optional ones is read, one of these is
// ticked from the keyboard, and OK gives the main window a box that asks both.
void TestModernOptionsWindow::tickingAFieldAsksIt() {
    Main main;
    EditModernOptions(
        main.window,
        [](ModernOptionsWindow& w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            ReadInto(w, Fixture("required-merge-fields.html"));
            QCOMPARE(FieldRows(w),
                     (QStringList{"[x] First Name (FNAME)", "[ ] Last Name (LNAME)", "[ ] Email (gdpr[11])",
                                  "[ ] Customized Online Advertising (gdpr[12])"}));
            QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier); // the page where subscriptions go
            QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), FieldList(w));
            FieldList(w)->setCurrentRow(0);
            QTest::keyClick(FieldList(w), Qt::Key_Space); // required: stays ticked
            QTest::keyClick(FieldList(w), Qt::Key_Down);
            QTest::keyClick(FieldList(w), Qt::Key_Space);
            QCOMPARE(FieldRows(w).mid(0, 2),
                     (QStringList{"[x] First Name (FNAME)", "[x] Last Name (LNAME)"}));
            const std::vector<FormField> fields = w.options().typed.formFields;
            QVERIFY(fields[0].required && !fields[0].asked);
            QVERIFY(fields[1].asked && !fields[2].asked && !fields[3].asked);
        },
        "cmdOK");
    PopupSettings settings = main.window.ReadPopupSettings().value();
    GeneratorState state;
    BuildSnippets(settings, state);
    for (const char* asked : {R"(type="text" name="FNAME" required>)", R"(type="text" name="LNAME">)"})
        QVERIFY2(state.strBodyTag.find(asked) != std::string::npos, asked);
    QVERIFY(state.strBodyTag.find(R"(name="gdpr[11]")") == std::string::npos); // unticked and not sent
}

void TestModernOptionsWindow::removingAHiddenFieldKeepsTheFormsOrder_data() {
    QTest::addColumn<int>("row");
    // EveryModernOptionChanged(): a trap, the e-mail input, a hidden field, the first of the form's fields, a
    // hidden field, the other fields of the form.
    QTest::newRow("before the e-mail input") << 0;
    QTest::newRow("before the form's fields") << 1;
    QTest::newRow("among the form's fields") << 2;
}

// The e-mail input and the form's fields stay between the same fields as rows go, as the core keeps them.
void TestModernOptionsWindow::removingAHiddenFieldKeepsTheFormsOrder() {
    QFETCH(int, row);
    ModernOptionsWindow w;
    w.showOptions({.typed = EveryModernOptionChanged(), .toProvider = true});
    Find<QTableWidget>(w, "grdHiddenFields")->setCurrentCell(row, 0);
    Click(w, "cmdRemoveHiddenField");
    ModernOptions expected = EveryModernOptionChanged();
    RemoveHiddenField(expected, static_cast<std::size_t>(row));
    QCOMPARE(w.options().typed, expected);
}

// The language picked by its name or typed as a tag; the empty boxes hint at what the box says instead.
void TestModernOptionsWindow::languageAndItsWords_data() {
    QTest::addColumn<QString>("typed"); // "=Name (tag)" picks the language from the list
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("emailLabel");
    QTest::addColumn<QString>("closeName");
    QTest::addColumn<QString>("thanks"); // on the provider's route, a new tab
    QTest::newRow("none") << ""
                          << ""
                          << "Your e-mail address"
                          << "Close"
                          << "Almost done: finish in the new tab, then confirm from your inbox.";
    QTest::newRow("picked")
        << "=Deutsch (de)"
        << "de"
        << "Ihre E-Mail-Adresse"
        << "Schließen"
        << "Fast geschafft: Schließen Sie die Anmeldung im neuen Tab ab und bestätigen Sie "
           "sie dann in Ihrem Posteingang.";
    QTest::newRow("picked, right to left") << "=עברית (he)"
                                           << "he"
                                           << "כתובת האימייל שלך"
                                           << "סגירה"
                                           << "כמעט סיימת: יש להשלים את ההרשמה בכרטיסייה החדשה ולאשר אותה "
                                              "דרך תיבת הדואר הנכנס.";
    QTest::newRow("typed with a region") << " pt-BR "
                                         << "pt-BR"
                                         << "Endereço de e-mail"
                                         << "Fechar"
                                         << "Quase pronto: conclua na página que se abriu e depois confirme "
                                            "na sua caixa de entrada.";
    QTest::newRow("typed, no words built in") << "sv"
                                              << "sv"
                                              << "Your e-mail address"
                                              << "Close"
                                              << "Almost done: finish in the new tab, then confirm from your "
                                                 "inbox.";
    QTest::newRow("malformed: English hints") << "de_AT"
                                              << "de_AT"
                                              << "Your e-mail address"
                                              << "Close"
                                              << "Almost done: finish in the new tab, then confirm from your "
                                                 "inbox.";
}

void TestModernOptionsWindow::languageAndItsWords() {
    QFETCH(QString, typed);
    QFETCH(QString, tag);
    QFETCH(QString, emailLabel);
    QFETCH(QString, closeName);
    QFETCH(QString, thanks);
    ModernOptionsWindow w;
    TypedModernOptions shown = ProviderOptions();
    shown.typed.submitTarget = SubmitTarget::NewTab;
    shown.typed.thanks.clear();
    w.showOptions(shown);
    QComboBox* languages = Choice(w, "cboLanguage");
    QCOMPARE(languages->count(), 12);
    if (typed.startsWith(u'='))
        languages->setCurrentIndex(languages->findText(typed.mid(1)));
    else
        languages->setEditText(typed);
    QCOMPARE(QString::fromStdString(w.options().typed.lang), tag);
    QCOMPARE(Line(w, "strEmailLabel")->placeholderText(), emailLabel);
    QCOMPARE(Line(w, "strCloseName")->placeholderText(), closeName);
    QCOMPARE(Line(w, "strNeverAgainText")->placeholderText(),
             QString::fromUtf8(WordsFor(tag.toStdString()).neverAgain));
    QCOMPARE(Line(w, "strThanks")->placeholderText(), thanks);
    QCOMPARE(Find(w, "cmdOK")->isEnabled(), tag != "de_AT");
    // The hint follows the route too: the mail the visitor still has to send.
    Click(w, "intSendToAddress");
    QCOMPARE(Line(w, "strThanks")->placeholderText(),
             QString::fromUtf8(DefaultThanks(WithoutProvider(w.options().posted()))));
    QVERIFY(Line(w, "strThanks")->placeholderText() != thanks);
    // Shown again, a built-in language shows by its name, any other tag as typed.
    w.showOptions(w.options());
    QCOMPARE(QString::fromStdString(w.options().typed.lang), tag);
    if (typed.startsWith(u'='))
        QCOMPARE(languages->currentText(), typed.mid(1));
}

void TestModernOptionsWindow::pausesAsTyped_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    const QString close = QStringLiteral("intPauseAfterClose");
    const QString subscribe = QStringLiteral("intPauseAfterSubscribe");
    QTest::newRow("as the frequency") << close << "By frequency" << -1 << "By frequency";
    QTest::newRow("the session, in any case") << close << "this SESSION" << 0 << "This session";
    QTest::newRow("one day") << close << "1" << 1 << "1 day";
    QTest::newRow("days, shortened") << close << "7 d" << 7 << "7 days";
    QTest::newRow("days, as shown") << subscribe << "30 days" << 30 << "30 days";
    QTest::newRow("zero is the session") << subscribe << "0" << 0 << "This session";
    QTest::newRow("the frequency is not a subscribe pause")
        << subscribe << "By frequency" << 365 << "365 days";
}

// The pauses read as people type them, and show days in words.
void TestModernOptionsWindow::pausesAsTyped() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    ModernOptionsWindow w;
    w.showOptions(TypedModernOptions{});
    auto* pause = qobject_cast<QSpinBox*>(Find(w, control));
    QVERIFY(pause);
    pause->selectAll();
    QTest::keyClicks(pause, typed);
    QTest::keyClick(pause, Qt::Key_Return);
    QCOMPARE(pause->value(), value);
    pause->setValue(pause->value()); // shown again as the box writes it
    QCOMPARE(pause->text(), shown);
    const ModernOptions options = w.options().typed;
    QCOMPARE(control == QLatin1String("intPauseAfterClose") ? options.pauseAfterClose
                                                            : options.pauseAfterSubscribe,
             value);
}

void TestModernOptionsWindow::restoreDefaults() {
    ModernOptionsWindow w;
    w.showOptions(ProviderOptions());
    Line(w, "strEmailField")->clear();
    Line(w, "strBoxTextColor")->setText(QStringLiteral("white"));
    QVERIFY(!Find(w, "cmdOK")->isEnabled());
    Choice(w, "intSubmitTarget")->setCurrentIndex(2);
    Click(w, "cmdRestoreDefaults");
    QVERIFY(w.options() == TypedModernOptions{});
    QCOMPARE(Find<QTableWidget>(w, "grdHiddenFields")->rowCount(), 0);
    QCOMPARE(FieldRows(w), QStringList{"None besides the e-mail address"});
    QCOMPARE(Choice(w, "intSubmitTarget")->currentIndex(), 0);
    QCOMPARE(Choice(w, "intMethod")->currentIndex(), 0);
    QVERIFY(Find(w, "cmdOK")->isEnabled());
    QVERIFY(!Marked(w, "strEmailField"));
    QVERIFY(!Marked(w, "strBoxTextColor"));
    QCOMPARE(Line(w, "strBoxColor")->text(), QStringLiteral("#ffffff"));
}

void TestModernOptionsWindow::okKeepsCancelDiscards() {
    Main main;
    const ModernOptions defaults = main.read();
    EditModernOptions(
        main.window,
        [](ModernOptionsWindow& w) {
            Click(w, "intSendToProvider");
            Line(w, "strAction")->setText(QStringLiteral("https://list.example.com/s"));
            Line(w, "strThanks")->setText(QStringLiteral("Danke schön!"));
            Choice(w, "intSubmitTarget")->setCurrentIndex(2);
        },
        "cmdCancel");
    QCOMPARE(main.read().thanks, defaults.thanks);
    QCOMPARE(main.read().submitTarget, defaults.submitTarget);
    QVERIFY(main.read().action.empty());
    QVERIFY(!QFile::exists(ui::rememberedModernOptionsPath()));

    EditModernOptions(
        main.window,
        [](ModernOptionsWindow& w) {
            // Cancel left nothing behind in the window either.
            QVERIFY(w.options() == TypedModernOptions{});
            Click(w, "intSendToProvider");
            Line(w, "strAction")->setText(QStringLiteral("https://list.example.com/s"));
            Line(w, "strThanks")->setText(QStringLiteral("Danke schön!"));
            Choice(w, "intSubmitTarget")->setCurrentIndex(2);
            Choice(w, "intMethod")->setCurrentIndex(1);
        },
        "cmdOK");
    QCOMPARE(main.read().thanks, std::string("Danke schön!"));
    QCOMPARE(main.read().submitTarget, SubmitTarget::HiddenFrame);
    QCOMPARE(main.read().method, std::string("get"));
    QCOMPARE(main.read().action, std::string("https://list.example.com/s"));
    QVERIFY(QFile::exists(ui::rememberedModernOptionsPath()));
}

void TestModernOptionsWindow::keptAcrossRuns() {
    const TypedModernOptions typed = ProviderOptions();
    {
        Main first;
        EditModernOptions(
            first.window, [&](ModernOptionsWindow& w) { w.showOptions(typed); }, "cmdOK");
    }
    Main second;
    QCOMPARE(second.read(), typed.posted());
    EditModernOptions(
        second.window, [&](ModernOptionsWindow& w) { QVERIFY(w.options() == typed); }, "cmdCancel");
    // Only the options are kept: the main window opens with its own values.
    QCOMPARE(second.window.ReadPopupSettings().value().strEmail, DefaultPopupSettings().strEmail);
}

void TestModernOptionsWindow::brokenKeptValuesReadAsDefaults_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kept");
    const std::pair<const char*, const char*> junk[] = {
        {"method", "put"},
        {"method", "GET"},
        {"enctype", "application/json"},
        {"submit", "_blank"},
        {"submit", "popup"},
        {"direction", "sideways"},
        {"emailPosition", "one"},
        {"emailPosition", "-1"},
        {"emailPosition", "3"}, // past the two hidden fields
        {"exitSensitivity", "abc"},
        {"exitSensitivity", "201"},
        {"exitSensitivity", "20px"},
        {"scrollPercent", "-5"},
        {"visibleSeconds", "1e3"},
        {"pageViews", " 3"},
        {"maxWidth", "99999999999"},
        {"pauseAfterClose", "abc"},
        {"pauseAfterClose", "-2"},
        {"pauseAfterSubscribe", "401"},
        {"neverAgain", "abc"},
        {"neverAgain", "1"},
        {"separateFiles", "yes"},
        {"layout", "Corner"},
        {"phoneLayout", "inline"}, // a layout, but not a phone's
        {"phoneWidth", "10001"},
        {"analytics", "ga4,umami-cloud"},
        {"analytics", "GA4"},
        {"analytics", "ga4, umami"},
        {"analytics", "ga4,,umami"},
        {"analytics", "ga4,ga4"},
        {"analytics", "auto,ga4"}, // auto stands for every tool: the window greys the others
        {"waitForConsent", "on"},
    };
    for (const auto& [key, kept] : junk)
        QTest::addRow("%s=%s", key, kept) << key << kept;
}

// A file edited by hand: a value the window could not have written reads as its row's default, the rest as
// kept.
void TestModernOptionsWindow::brokenKeptValuesReadAsDefaults() {
    QFETCH(QString, key);
    QFETCH(QString, kept);
    TypedModernOptions typed = ProviderOptions();
    typed.typed.pauseAfterClose = 3;
    typed.typed.neverAgain = true;
    typed.typed.separateFiles = true;
    typed.typed.direction = BoxDirection::RightToLeft;
    typed.typed.scrollPercent = 40;
    typed.typed.visibleSeconds = 10;
    typed.typed.pageViews = 2;
    typed.typed.maxWidth = 900;
    typed.typed.pauseAfterSubscribe = 30;
    typed.typed.layout = BoxLayout::BarTop;
    typed.typed.phoneLayout = BoxLayout::Modal;
    typed.typed.phoneWidth = 480;
    typed.typed.analytics = "gtm,matomo";
    typed.typed.waitForConsent = true;
    QVERIFY(ui::rememberModernOptions(typed));
    QCOMPARE(ui::rememberedModernOptions(), typed);
    {
        QSettings file(ui::rememberedModernOptionsPath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("modern/") + key, kept);
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& each : kOptions)
        if (QLatin1String(each.iniKey.data(), qsizetype(each.iniKey.size())) == key)
            row = &each;
    QVERIFY(row);
    PopupSettings expected;
    expected.modern = typed.typed;
    QVERIFY(SetOptionText(*row, expected, OptionDefault(*row)));
    QCOMPARE(ui::rememberedModernOptions().typed, expected.modern);
}

// A file the program wrote before the option table: its keys and values read as they always did.
void TestModernOptionsWindow::earlierIniReadsAsBefore() {
    {
        QFile file(ui::rememberedModernOptionsPath());
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[modern]\n"
                   "action=https://list.example.com/s\n"
                   "boxColor=#FFF8E7\n"
                   "boxTextColor=rgb(40 20 0)\n"
                   "closeName=Close\n"
                   "direction=rtl\n"
                   "emailField=EMAIL\n"
                   "emailPosition=1\n"
                   "enctype=\n"
                   "exitSensitivity=35\n"
                   "filesPath=/assets/\n"
                   "heading=\n"
                   "hiddenFields\\1\\name=list\n"
                   "hiddenFields\\1\\value=42\n"
                   "hiddenFields\\size=1\n"
                   "lang=de\n"
                   "method=get\n"
                   "neverAgain=true\n"
                   "neverAgainText=\n"
                   "openLink=join\n"
                   "pauseAfterClose=-1\n"
                   "pauseAfterSubscribe=90\n"
                   "scrollPercent=50\n"
                   "separateFiles=false\n"
                   "submit=same-window\n"
                   "thanks=Merci !\n"
                   "toProvider=true\n");
    }
    const TypedModernOptions read = ui::rememberedModernOptions();
    ModernOptions expected;
    expected.action = "https://list.example.com/s";
    expected.boxColor = "#FFF8E7";
    expected.boxTextColor = "rgb(40 20 0)";
    expected.closeName = "Close";
    expected.direction = BoxDirection::RightToLeft;
    expected.emailField = "EMAIL";
    expected.emailPosition = 1;
    expected.exitSensitivity = 35;
    expected.filesPath = "/assets/";
    expected.hiddenFields = {{"list", "42"}};
    expected.lang = "de";
    expected.method = "get";
    expected.neverAgain = true;
    expected.openLink = "join";
    expected.pauseAfterSubscribe = 90;
    expected.scrollPercent = 50;
    expected.submitTarget = SubmitTarget::SameWindow;
    expected.thanks = "Merci !";
    QCOMPARE(read.typed, expected);
    QVERIFY(read.toProvider);
}

void TestModernOptionsWindow::brokenKeptFormFields_data() {
    QTest::addColumn<QString>("member");  // of the second field; empty: the whole value is `kept`
    QTest::addColumn<QJsonValue>("kept"); // undefined: the member taken out
    QTest::addColumn<int>("position");    // where the second field stands then; -1: no fields read
    QTest::newRow("not JSON") << QString() << QJsonValue("[{") << -1;
    QTest::newRow("an object, not a list") << QString() << QJsonValue("{}") << -1;
    QTest::newRow("a kind the window has none of") << "kind" << QJsonValue("password") << -1;
    QTest::newRow("no kind") << "kind" << QJsonValue(QJsonValue::Undefined) << -1;
    QTest::newRow("an empty name") << "name" << QJsonValue("") << -1;
    QTest::newRow("a name with a line break") << "name" << QJsonValue("con\nsent") << -1;
    QTest::newRow("required as a word") << "required" << QJsonValue("yes") << -1;
    QTest::newRow("a javascript: link")
        << "wording"
        << QJsonValue(QJsonArray{QJsonObject{{"text", "terms"}, {"link", "javascript:alert(1)"}}}) << -1;
    QTest::newRow("a choice that is a word") << "choices" << QJsonValue(QJsonArray{"Weekly"}) << -1;
    QTest::newRow("an untouched value that is a number") << "untouched" << QJsonValue(QJsonArray{1}) << -1;
    QTest::newRow("a position below zero") << "position" << QJsonValue(-1) << -1;
    QTest::newRow("a position between two") << "position" << QJsonValue(1.5) << -1;
    // Past the hidden fields and the e-mail input: after the last of them.
    QTest::newRow("a position past the end") << "position" << QJsonValue(99) << 4;
    QTest::newRow("another position, as edited") << "position" << QJsonValue(2) << 2;
}

// The form's fields, kept whole through the file; edited by hand into what the window could not have
// written, they read as no fields at all, never as parts of them.
void TestModernOptionsWindow::brokenKeptFormFields() {
    QFETCH(QString, member);
    QFETCH(QJsonValue, kept);
    QFETCH(int, position);
    const TypedModernOptions typed{.typed = EveryModernOptionChanged(), .toProvider = true};
    QVERIFY(ui::rememberModernOptions(typed));
    QCOMPARE(ui::rememberedModernOptions(), typed);
    {
        QSettings file(ui::rememberedModernOptionsPath(), QSettings::IniFormat);
        const QString key = QStringLiteral("modern/formFields");
        QString value = kept.toString();
        if (!member.isEmpty()) {
            QJsonArray fields = QJsonDocument::fromJson(file.value(key).toString().toUtf8()).array();
            QJsonObject field = fields[1].toObject();
            QVERIFY(field.contains(member));
            if (kept.isUndefined())
                field.remove(member);
            else
                field[member] = kept;
            fields[1] = field;
            value = QString::fromUtf8(QJsonDocument(fields).toJson());
        }
        file.setValue(key, value);
    }
    TypedModernOptions expected = typed;
    if (position < 0)
        expected.typed.formFields.clear();
    else
        expected.typed.formFields[1].position = static_cast<std::size_t>(position);
    QCOMPARE(ui::rememberedModernOptions(), expected);
}

void TestModernOptionsWindow::optionsThatCannotBeKeptAreStillUsed() {
    // A folder where the file should be: it cannot be written.
    QVERIFY(QDir().mkpath(ui::rememberedModernOptionsPath()));
    Main main;
    ModalWatcher watcher;
    watcher.answer = [](QWidget* modal) {
        if (auto* window = qobject_cast<ModernOptionsWindow*>(modal)) {
            Line(*window, "strThanks")->setText(QStringLiteral("Merci !"));
            Click(*window, "cmdOK");
        } else {
            static_cast<QDialog*>(modal)->accept();
        }
    };
    Click(main.window, "cmdModernOptions");
    QTRY_COMPARE(watcher.seen.size(), 2);
    QCOMPARE(watcher.seen.last().className, QStringLiteral("QMessageBox"));
    QVERIFY2(watcher.seen.last().text.contains(QDir::toNativeSeparators(ui::rememberedModernOptionsPath())),
             qPrintable(watcher.seen.last().text));
    QCOMPARE(main.read().thanks, std::string("Merci !"));
}

QTEST_MAIN(TestModernOptionsWindow)
#include "test_modern_options_window.moc"
