/*
 * The program's main window. It reads the pop-up settings from its controls, checks them and
 * builds the snippets into a GeneratorState kept across builds. It then fills one reused,
 * parentless CodeWindow, or writes a preview page, publishes it and opens it. The File menu reads
 * and writes project files. A project counts as changed when its serialized text differs from the
 * text last saved or opened, and every edit recomputes that for the title's modified mark.
 * Dragging the bare background moves the window, and closing asks about unsaved changes before the
 * program quits.
 */
#include "ui/main_window.h"

#include "digest/qt_sha384.h"
#include "generator/colors.h"
#include "generator/delay.h"
#include "generator/project.h"
#include "ui/appearance.h"
#include "ui/code_window.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/instructions_window.h"
#include "ui/modern_options_window.h"
#include "ui/option_groups.h"
#include "ui/placement.h"
#include "ui/problem_text.h"
#include "ui/project_file.h"
#include "ui/recent_projects.h"
#include "ui_main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tindlewick::ui {

namespace {

// Each pixel counts as 15 twips in the background-drag arithmetic, which converts back to pixels
// before moving.
constexpr float kTwipsPerPixel = 15;

// The frames' part of the window, as main_window.ui draws it; the menu bar stands above.
constexpr int kFramesHeight = 551;

// The title of the window without a project, and of its messages.
const QString kProgramTitle = QStringLiteral("Tindlewick");

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// ParseDelay is given the locale's decimal point, so the delay box reads numbers as the user's
// locale writes them.
std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

// The delay as the box shows it: no exponent and no thousands separators, which it would not read back.
QString delayText(double seconds) {
    // E.g. 2.5 in a locale with a decimal comma becomes "2,5"; the shortest precision gives the
    // fewest digits that read back as the same value.
    return QString::number(seconds, 'f', QLocale::FloatingPointShortest)
        .replace(u'.', QLocale().decimalPoint());
}

// Menu texts are translated under the "MainWindow" context.
QString menuText(const char* text) {
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// The program's folder first, then the per-user writable application data folder.
PreviewFolders usualPreviewFolders() {
    return {QCoreApplication::applicationDirPath().toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()};
}

// The steps run in order: setUpFrame shifts the form's children down before createFileMenu adds
// the bar, so the bar stays at the top. watchChanges comes after startProject, so filling the
// opening values does not mark the project changed.
MainWindow::MainWindow(UrlOpener& opener, PreviewFolders folders, server::PreviewHostFactory makePreviewHost,
                       QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_opener(opener),
      m_previewWriter(std::move(folders)), m_servedPreview(std::move(makePreviewHost)) {
    m_ui->setupUi(this);
    m_fileChooser = &projectFileDialogs();
    setUpFrame();
    createFileMenu();
    applyLook();
    setControlFonts();
    setCursors();
    groupOptions();
    showOpeningValues();
    createColourChooser();
    connectButtons();
    // Records the opening values as the saved text, so a fresh window starts unmarked.
    startProject({});
    watchChanges();

    // The classic button block, there before the first build; every build writes its style's block
    // again (BuildSnippets: the same fixed block for the classic style, the caption's for the modern).
    m_state.strButtonCode = BuildButtonCode();

    m_ui->Command2->setFocus();
    centreOnScreen(*this);
}

void MainWindow::setUpFrame() {
    setUpTitledWindow(*this, Qt::Window);
    // E.g. 577 by 22 + 551 = 573 pixels.
    setFixedSize(kMainWindowWidth, kMenuBarHeight + kFramesHeight);
    // Every control keeps its place below the frames' top edge, the menu bar's height further down.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(0, kMenuBarHeight));
}

void MainWindow::createFileMenu() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    // A bar outside a layout sizes itself to its parent's width and its own height; the height is fixed, so
    // that the window's size is the same whatever the fonts.
    m_menuBar->setFixedHeight(kMenuBarHeight);
    m_menuBar->setGeometry(0, 0, kMainWindowWidth, kMenuBarHeight);
    QMenu* file = m_menuBar->addMenu(menuText("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    // Each action gets an object name, a translated text, a shortcut and its slot; the returned
    // action is unused by the callers here.
    const auto add = [&](const char* name, const char* text, QKeySequence keys, auto slot) {
        QAction* action = file->addAction(menuText(text));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("actionNew", "&New", QKeySequence::New, &MainWindow::newProject);
    add("actionOpen", "&Open...", QKeySequence::Open, &MainWindow::openProject);
    m_recentMenu = file->addMenu(menuText("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("menuRecent"));
    m_recentMenu->setToolTipsVisible(true);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    add("actionSave", "&Save", QKeySequence::Save, &MainWindow::saveProject);
    add("actionSaveAs", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        &MainWindow::saveProjectAs);
    file->addSeparator();
    // Quit goes through close(), so closeEvent asks about unsaved changes as closing the window
    // does.
    add("actionQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), &QWidget::close);
    // Filled once now so the submenu is complete before it is first opened; aboutToShow refills it
    // at each opening.
    fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
    // Later, since the item chosen may be what asks for the new list.
    for (QAction* old : m_recentMenu->actions()) {
        m_recentMenu->removeAction(old);
        old->deleteLater();
    }
    const QStringList paths = recentProjects();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // An '&' in a file name is doubled, so it shows as itself rather than marking a shortcut
        // letter.
        const QString name = QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"));
        QAction* action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setStatusTip(QDir::toNativeSeparators(path));
        // The path is captured by value; the list it came from is rebuilt at the next fill.
        connect(action, &QAction::triggered, this, [this, path] { openRecentProject(path); });
    }
    m_recentMenu->addSeparator();
    QAction* clear = m_recentMenu->addAction(menuText("&Clear Recent"));
    clear->setObjectName(QStringLiteral("actionClearRecent"));
    // Clear Recent is disabled when there is nothing to clear.
    clear->setEnabled(!paths.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        forgetRecentProjects();
        fillRecentMenu();
    });
    m_recentMenu->setEnabled(true);
}

void MainWindow::applyLook() {
    // The window's own font is set before the look is applied, as a base for children that get no
    // font of their own.
    setFont(tahomaFont());
    applyWindowLook(*this, true);
}

void MainWindow::setControlFonts() {
    for (QGroupBox* frame : {m_ui->Frame1, m_ui->Frame2, m_ui->Frame9, m_ui->Frame11, m_ui->Frame14})
        frame->setFont(verdanaFont(9, true));
    // Group boxes are skipped so the Verdana titles just set survive; every other descendant,
    // including controls inside the frames, gets Tahoma.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(tahomaFont());
    }
    // These three options are set after the Tahoma loop, which would otherwise overwrite them.
    for (QRadioButton* option : {m_ui->intPopEntry, m_ui->intPopExit, m_ui->intEX})
        option->setFont(verdanaFont(8.25));
    // Labels size themselves to their caption; option captions in the stand-in fonts may run a few
    // pixels wider than the originals, so they may grow to the right but never shrink.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    // Width becomes the larger of the form's width and the hint, e.g. 90 and 96 give 96, and 100
    // and 96 stay 100.
    for (QRadioButton* option : findChildren<QRadioButton*>())
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
}

void MainWindow::setCursors() {
    // The hand over the bare background only; frames and "&Instructions" keep the arrow.
    setCursor(handCursor(*this));
    // Children without a cursor of their own inherit their parent's, so the controls inside these
    // frames get the arrow too.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->Frame1), static_cast<QWidget*>(m_ui->Frame2),
                       static_cast<QWidget*>(m_ui->Frame9), static_cast<QWidget*>(m_ui->Frame11),
                       static_cast<QWidget*>(m_ui->Frame14), static_cast<QWidget*>(m_ui->Command2)})
        w->setCursor(Qt::ArrowCursor);
}

void MainWindow::groupOptions() {
    m_frequencyOptions = new QButtonGroup(this);
    // Each button's id is the enum's value, so checkedId() casts straight back to the setting and
    // button(id) finds the option for a setting.
    m_frequencyOptions->addButton(m_ui->intAlways, static_cast<int>(PopupFrequency::EveryTime));
    m_frequencyOptions->addButton(m_ui->intOnceS, static_cast<int>(PopupFrequency::OncePerSession));
    m_frequencyOptions->addButton(m_ui->intOnceW, static_cast<int>(PopupFrequency::Weekly));
    m_triggerOptions = new QButtonGroup(this);
    m_triggerOptions->addButton(m_ui->intPopEntry, static_cast<int>(PopupTrigger::Entry));
    m_triggerOptions->addButton(m_ui->intPopExit, static_cast<int>(PopupTrigger::Exit));
    m_triggerOptions->addButton(m_ui->intEX, static_cast<int>(PopupTrigger::EntryAndExit));
    m_styleOptions = new QButtonGroup(this);
    m_styleOptions->addButton(m_ui->intClassic, static_cast<int>(PopupStyle::Classic));
    m_styleOptions->addButton(m_ui->intModern, static_cast<int>(PopupStyle::Modern));
    for (QButtonGroup* group : {m_frequencyOptions, m_triggerOptions, m_styleOptions})
        keepOneTabStop(*group);
}

void MainWindow::showOpeningValues() {
    // The opening values are the defaults of the generator's settings, the same as a New project
    // shows.
    const PopupSettings defaults = DefaultPopupSettings();
    m_ui->strMessage->setPlainText(toQString(defaults.strMessage));
    for (const LineSetting& setting : kLineSettings)
        lineBox(setting)->setText(toQString(defaults.*setting.field));
    m_ui->intTime->setText(toQString(DefaultDelayText()));
    // Narrow boxes show their text from the start, as they do after typing.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
    m_ui->UpDown5->setBuddy(m_ui->intTime);
    m_ui->UpDown5->setRange(0, 1000);
}

void MainWindow::createColourChooser() {
    // The chooser is created once and kept, starting from the member colour.
    m_colourChooser = new QColorDialog(m_chosenColour, this);
    m_colourChooser->setOption(QColorDialog::DontUseNativeDialog);
}

void MainWindow::connectButtons() {
    connect(m_ui->cmdCode, &QPushButton::clicked, this, &MainWindow::generateCode);
    connect(m_ui->cmdPreview, &QPushButton::clicked, this, &MainWindow::preview);
    connect(m_ui->Command2, &QPushButton::clicked, this, &MainWindow::showInstructions);
    connect(m_ui->intModern, &QRadioButton::toggled, this, &MainWindow::enableModernOptions);
    // Runs on every toggle of the style group; followStyleMessage ignores the option that was
    // switched off.
    connect(m_styleOptions, &QButtonGroup::idToggled, this, &MainWindow::followStyleMessage);
    connect(m_ui->cmdModernOptions, &QPushButton::clicked, this, &MainWindow::openModernOptions);
    connect(m_ui->Command4, &QPushButton::clicked, this, [this] { chooseColour(m_ui->intDColor); });
    connect(m_ui->Command5, &QPushButton::clicked, this, [this] { chooseColour(m_ui->intMColor); });
}

void MainWindow::watchChanges() {
    // Every edit re-serializes the whole project to compare it with the saved text.
    connect(m_ui->strMessage, &QPlainTextEdit::textChanged, this, &MainWindow::showProjectState);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textChanged, this, &MainWindow::showProjectState);
    for (QButtonGroup* group : {m_frequencyOptions, m_triggerOptions, m_styleOptions})
        connect(group, &QButtonGroup::idToggled, this, &MainWindow::showProjectState);
}

MainWindow::~MainWindow() {
    // The code window is created without a parent, so it is not deleted with this widget and is
    // deleted here.
    delete m_codeWindow;
}

CodeWindow* MainWindow::codeWindow() const {
    return m_codeWindow;
}

QLineEdit* MainWindow::lineBox(const LineSetting& setting) const {
    // The box is found by its object name; a name with no matching child gives null.
    return findChild<QLineEdit*>(QString::fromLatin1(setting.box.data(), qsizetype(setting.box.size())));
}

std::string MainWindow::messageText() const {
    // The raw text keeps no-break spaces and U+2028 as typed (toPlainText would turn them into a blank
    // and a line break); its paragraphs are separated by U+2029. Generated text uses CR+LF.
    return m_ui->strMessage->document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
        .toStdString();
}

// For the classic style the Modern options are replaced by defaults, so they cannot affect its
// output. ReadProjectSettings keeps them so a saved project still holds them.
Result<PopupSettings> MainWindow::ReadPopupSettings() const {
    Result<PopupSettings> settings = ReadProjectSettings();
    // The generator gets the Modern options only for the modern style.
    if (!settings.ok() || settings.value().style == PopupStyle::Modern)
        return settings;
    PopupSettings classic = settings.value();
    classic.modern = ModernOptions{};
    return classic;
}

Result<PopupSettings> MainWindow::ReadProjectSettings() const {
    const Result<double> delaySeconds = ParseDelay(m_ui->intTime->text().toStdString(), decimalSeparator());
    if (!delaySeconds.ok())
        return delaySeconds.problems();
    PopupSettings settings;
    settings.strMessage = messageText();
    for (const LineSetting& setting : kLineSettings)
        settings.*setting.field = lineBox(setting)->text().toStdString();
    settings.trigger = static_cast<PopupTrigger>(m_triggerOptions->checkedId());
    settings.frequency = static_cast<PopupFrequency>(m_frequencyOptions->checkedId());
    settings.intTime = delaySeconds.value();
    settings.style = static_cast<PopupStyle>(m_styleOptions->checkedId());
    // modernOptions() loads the remembered options the first time they are needed.
    settings.modern = modernOptions().posted();
    return settings;
}

void MainWindow::showSettings(const PopupSettings& settings) {
    // The style first: choosing it may put in its own message, which the settings' then replaces.
    m_styleOptions->button(static_cast<int>(settings.style))->setChecked(true);
    m_ui->strMessage->setPlainText(
        toQString(settings.strMessage).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (const LineSetting& setting : kLineSettings)
        lineBox(setting)->setText(toQString(settings.*setting.field));
    m_ui->intTime->setText(delayText(settings.intTime));
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
    m_triggerOptions->button(static_cast<int>(settings.trigger))->setChecked(true);
    m_frequencyOptions->button(static_cast<int>(settings.frequency))->setChecked(true);
    m_modernOptions = TypedModernOptions{settings.modern, !settings.modern.action.empty()};
    // The controls' signals already call showProjectState, but the Modern options just set have no
    // signal, so the title is brought up to date here.
    showProjectState();
}

std::optional<std::string> MainWindow::projectText() const {
    const Result<PopupSettings> settings = ReadProjectSettings();
    // An unreadable delay gives no text, which hasUnsavedChanges counts as changed.
    if (!settings.ok())
        return std::nullopt;
    return ProjectText(settings.value());
}

bool MainWindow::hasUnsavedChanges() const {
    const std::optional<std::string> text = projectText();
    return !text || *text != m_savedText;
}

void MainWindow::showProjectState() {
    const bool changed = hasUnsavedChanges();
    setWindowFilePath(m_projectPath);
    // "Tindlewick" alone while nothing is open and nothing changed, as the program always opened.
    if (m_projectPath.isEmpty() && !changed)
        setWindowTitle(kProgramTitle);
    else
        setWindowTitle(
            QStringLiteral("%1[*] - %2")
                .arg(m_projectPath.isEmpty() ? untitledProjectName() : QFileInfo(m_projectPath).fileName(),
                     kProgramTitle));
    setWindowModified(changed);
}

void MainWindow::startProject(const QString& path) {
    m_projectPath = path;
    // What the controls make of the settings, so that an unchanged project is not marked.
    m_savedText = projectText().value_or(std::string());
    // A new pop-up starts as a new run would: no day count kept from another's Weekly build.
    m_state = GeneratorState{};
    // The button code is rebuilt into the fresh state, as the constructor does.
    m_state.strButtonCode = BuildButtonCode();
    showProjectState();
}

bool MainWindow::maySetAsideChanges() {
    if (!hasUnsavedChanges())
        return true;
    const QString name =
        m_projectPath.isEmpty() ? untitledProjectName() : QFileInfo(m_projectPath).fileName();
    // True means the caller may go on. Save goes on only if saving succeeded, so a cancelled Save
    // As keeps the changes and stops the caller. Cancel and closing the box both stop it.
    switch (QMessageBox::question(this, kProgramTitle, saveChangesText(name),
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
    case QMessageBox::Save:
        return saveProject();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::newProject() {
    if (!maySetAsideChanges())
        return;
    // showSettings sets m_modernOptions from the settings, so the remembered options must be put
    // in after it.
    showSettings(DefaultPopupSettings());
    // The Modern options as typed when last accepted, provider's fields kept, as the program opens with them.
    m_modernOptions = rememberedModernOptions();
    // startProject comes last, so the saved text is what the controls now hold and the new project
    // starts unmarked.
    startProject({});
}

void MainWindow::openProject() {
    if (!maySetAsideChanges())
        return;
    // An empty path means the chooser was cancelled; the current project stays.
    const QString path = m_fileChooser->pathToOpen(*this);
    if (!path.isEmpty())
        openProjectFile(path);
}

void MainWindow::openRecentProject(const QString& path) {
    // A missing file is dropped from the list before any question about unsaved changes, and the
    // current project is kept.
    if (!QFileInfo(path).isFile()) {
        QMessageBox::warning(this, kProgramTitle, recentProjectGoneText(path));
        forgetRecentProject(path);
        fillRecentMenu();
        return;
    }
    if (maySetAsideChanges())
        openProjectFile(path);
}

// Callers ask about unsaved changes first; at start-up main() calls this directly. On failure the
// controls keep what they showed.
bool MainWindow::openProjectFile(const QString& path) {
    std::variant<PopupSettings, QString> read = readProjectFile(path);
    if (const auto* message = std::get_if<QString>(&read)) {
        QMessageBox::warning(this, kProgramTitle, *message);
        return false;
    }
    const PopupSettings& settings = std::get<PopupSettings>(read);
    // A project with no trigger is refused with the controls left untouched.
    if (settings.trigger == PopupTrigger::None) {
        QMessageBox::warning(this, kProgramTitle, projectWithoutTriggerText(path));
        return false;
    }
    showSettings(settings);
    // After showSettings, so the saved text is what the controls make of the file; this also
    // resets the generator state.
    startProject(QFileInfo(path).absoluteFilePath());
    rememberRecentProject(m_projectPath);
    fillRecentMenu();
    return true;
}

bool MainWindow::saveProject() {
    // A project never saved goes through Save As.
    return m_projectPath.isEmpty() ? saveProjectAs() : saveProjectTo(m_projectPath);
}

bool MainWindow::saveProjectAs() {
    const QString suggested =
        m_projectPath.isEmpty() ? QDir::home().filePath(untitledProjectName() + QStringLiteral(".tindlewick"))
                                : m_projectPath;
    const QString path = m_fileChooser->pathToSave(*this, suggested);
    // An empty path (chooser cancelled) gives false without writing.
    return !path.isEmpty() && saveProjectTo(withProjectSuffix(path));
}

bool MainWindow::saveProjectTo(const QString& path) {
    // The project keeps the Modern options whichever style is chosen, unlike the generator's
    // input.
    const Result<PopupSettings> settings = ReadProjectSettings();
    if (!settings.ok()) {
        QMessageBox::warning(this, kProgramTitle, problemText(settings.problem()));
        return false;
    }
    const std::string text = ProjectText(settings.value());
    // A null reason means the write succeeded.
    if (const QString reason = writeProjectFile(path, text); !reason.isNull()) {
        QMessageBox::warning(this, kProgramTitle, projectNotSavedText(path, reason));
        return false;
    }
    // Only after a successful write do the path and saved text change, so a failed save leaves the
    // project marked.
    m_projectPath = QFileInfo(path).absoluteFilePath();
    m_savedText = text;
    rememberRecentProject(m_projectPath);
    fillRecentMenu();
    showProjectState();
    return true;
}

// The settings are read, checked, then built into m_state, which carries over from build to build
// until startProject resets it. The code window is filled last, so a refused setting leaves it as
// it was. Returns whether the window holds new code.
bool MainWindow::PrepareCode() {
    const Result<PopupSettings> settings = ReadPopupSettings();
    if (!settings.ok()) {
        QMessageBox::warning(this, kProgramTitle, problemText(settings.problem()));
        return false;
    }
    if (const std::vector<Problem> refused = CheckPopupSettings(settings.value()); !refused.empty()) {
        QMessageBox::warning(this, kProgramTitle, settingsRefusedText(refused));
        return false;
    }
    BuildSnippets(settings.value(), m_state, QtSha384);
    if (!m_codeWindow)
        m_codeWindow = new CodeWindow(nullptr);
    // The places are set before the snippets, in the order the code window expects.
    m_codeWindow->showPlacesFor(m_state.style);
    m_codeWindow->setButtonCode(toQString(m_state.strButtonCode));
    m_codeWindow->setHeadScript(toQString(m_state.strScript));
    m_codeWindow->setBodyTag(toQString(m_state.strBodyTag));
    // Without site files the code window hides its policy frame.
    m_codeWindow->setSiteFiles(m_state.siteFiles, toQString(settings.value().modern.filesPath),
                               toQString(m_state.contentSecurityPolicy));
    return true;
}

void MainWindow::generateCode() {
    if (PrepareCode())
        m_codeWindow->exec();
}

void MainWindow::preview() {
    if (!PrepareCode())
        return;
    // The same page bytes are written to a file and published to the preview host.
    const std::string page = PreviewPageBytes(m_state);
    const Result<WrittenPage> written = m_previewWriter.Write(page);
    if (!written.ok()) {
        QMessageBox::warning(this, kProgramTitle, pageNotWrittenText(written.problems()));
        return;
    }
    const QString path = QString::fromStdString(written.value().path.string());
    const PreviewAddress address =
        m_servedPreview.publish({QByteArray::fromStdString(page), m_state.style, m_state.siteFiles,
                                 QByteArray::fromStdString(m_state.contentSecurityPolicy)},
                                path);
    // A simulator that shows the page already takes up the new one itself: no second tab.
    const bool opened = address.watched || m_opener.open(address.url);
    // Whether the page was served is reported separately from whether a browser opened it.
    if (address.tellNotServed)
        QMessageBox::information(this, kProgramTitle, notServedText(address.notServedReason));
    // The writer decides from the written page and the opening's outcome which notice, if any,
    // follows.
    switch (m_previewWriter.NoticeAfterOpening(written.value(), opened)) {
    case PreviewNotice::NoBrowser:
        QMessageBox::warning(this, kProgramTitle, noBrowserText(path));
        break;
    case PreviewNotice::KeptInDataFolder:
        QMessageBox::information(this, kProgramTitle, keptInDataFolderText(path));
        break;
    case PreviewNotice::None:
        break;
    }
}

void MainWindow::showInstructions() {
    // A fresh modal dialog each time, destroyed when exec() returns.
    InstructionsWindow instructions(this);
    instructions.exec();
}

void MainWindow::enableModernOptions() {
    // The Modern options button is enabled only while the modern style is chosen.
    m_ui->cmdModernOptions->setEnabled(m_ui->intModern->isChecked());
}

void MainWindow::followStyleMessage(int style, bool chosen) {
    // The classic message asks for OK, which the modern box does not have: an untouched message is the
    // chosen style's own, an edited one stays as the user wrote it.
    if (!chosen)
        return;
    const PopupStyle now = static_cast<PopupStyle>(style);
    // E.g. switching to Modern while the message still equals the classic default puts in the
    // modern default; any other text is left as it is.
    const PopupStyle before = now == PopupStyle::Modern ? PopupStyle::Classic : PopupStyle::Modern;
    if (messageText() == DefaultMessage(before))
        m_ui->strMessage->setPlainText(toQString(DefaultMessage(now)));
}

void MainWindow::openModernOptions() {
    // Created once, with this window as parent, and reused at each opening.
    if (!m_modernOptionsWindow)
        m_modernOptionsWindow = new ModernOptionsWindow(this);
    m_modernOptionsWindow->showOptions(modernOptions());
    if (m_modernOptionsWindow->exec() != QDialog::Accepted)
        return;
    // Only an accepted dialog changes the project's options; cancelling leaves them as they were.
    m_modernOptions = m_modernOptionsWindow->options();
    showProjectState();
    // Accepted options are also stored for later New projects; failing to store them leaves the
    // project's options set.
    if (!rememberModernOptions(*m_modernOptions))
        QMessageBox::warning(this, kProgramTitle, optionsNotKeptText(rememberedModernOptionsPath()));
}

const TypedModernOptions& MainWindow::modernOptions() const {
    // Loaded from the remembered options on first need and then kept.
    if (!m_modernOptions)
        m_modernOptions = rememberedModernOptions();
    return *m_modernOptions;
}

void MainWindow::chooseColour(QLineEdit* box) {
    // The chooser keeps the last confirmed colour; a cancel writes that colour again.
    m_colourChooser->setCurrentColor(m_chosenColour);
    if (m_colourChooser->exec() == QDialog::Accepted)
        m_chosenColour = m_colourChooser->currentColor();
    const std::int32_t packedRgb =
        m_chosenColour.red() | (m_chosenColour.green() << 8) | (m_chosenColour.blue() << 16);
    box->setText(QStringLiteral("#") + toQString(ColorToHex(packedRgb)));
    box->setCursorPosition(0);
}

bool MainWindow::isOnBareBackground(const QMouseEvent* event) const {
    // Events that a frame, label or control passed on belong to that control, not the background.
    return childAt(event->position().toPoint()) == nullptr;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (!isOnBareBackground(event))
        return;
    if (event->button() == Qt::LeftButton) {
        // The grab point is kept in window coordinates as twips, e.g. a press at (100, 50) is kept
        // as (1500, 750).
        m_grabXTwips = std::floor(event->position().x()) * kTwipsPerPixel;
        m_grabYTwips = std::floor(event->position().y()) * kTwipsPerPixel;
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // A zero x means no drag is under way; release sets it back to zero.
    if (!(m_grabXTwips > 0))
        return;
    const float xTwips = std::floor(event->position().x()) * kTwipsPerPixel;
    const float yTwips = std::floor(event->position().y()) * kTwipsPerPixel;
    // One pixel (15 twips) added at every step, as the window always has.
    const float dxTwips = xTwips - m_grabXTwips + kTwipsPerPixel;
    const float dyTwips = yTwips - m_grabYTwips + kTwipsPerPixel;
    // E.g. from a grab at (100, 50), the pointer at (110, 50) gives dx = 1650 - 1500 + 15 = 165
    // twips, moving the window 11 pixels right and 1 down. Since the window moves with the
    // pointer, positions stay near the grab point.
    move(pos() +
         QPoint(static_cast<int>(dxTwips / kTwipsPerPixel), static_cast<int>(dyTwips / kTwipsPerPixel)));
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) {
    // Only x is reset, since it alone is tested to tell whether a drag is under way.
    m_grabXTwips = 0;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!maySetAsideChanges()) {
        // Cancelling the question, or a failed save, keeps the window open.
        event->ignore();
        return;
    }
    event->accept();
    // The parentless code window is closed here, and quit then ends the event loop whatever other
    // windows are open.
    if (m_codeWindow)
        m_codeWindow->close();
    QCoreApplication::quit();
}

} // namespace tindlewick::ui
