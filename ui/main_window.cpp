#include "ui/main_window.h"

#include "digest/qt_sha384.h"
#include "generator/colors.h"
#include "generator/delay.h"
#include "ui/appearance.h"
#include "ui/code_window.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/instructions_window.h"
#include "ui/modern_options_window.h"
#include "ui/option_groups.h"
#include "ui/placement.h"
#include "ui/problem_text.h"
#include "ui_main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tindlewick::ui {

namespace {

constexpr float kTwipsPerPixel = 15;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

} // namespace

PreviewFolders usualPreviewFolders() {
    return {QCoreApplication::applicationDirPath().toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()};
}

MainWindow::MainWindow(UrlOpener& opener, PreviewFolders folders, server::PreviewHostFactory makePreviewHost,
                       QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_opener(opener),
      m_previewWriter(std::move(folders)), m_servedPreview(std::move(makePreviewHost)) {
    m_ui->setupUi(this);
    setUpFrame();
    applyLook();
    setControlFonts();
    setCursors();
    groupOptions();
    showOpeningValues();
    createColourChooser();
    connectButtons();

    // The classic button block, there before the first build; every build writes its style's block
    // again (BuildSnippets: the same fixed block for the classic style, the caption's for the modern).
    m_state.strButtonCode = BuildButtonCode();

    m_ui->Command2->setFocus();
    centreOnScreen(*this);
}

void MainWindow::setUpFrame() {
    setUpTitledWindow(*this, Qt::Window);
    setFixedSize(kMainWindowWidth, 551);
}

void MainWindow::applyLook() {
    setFont(tahomaFont());
    applyWindowLook(*this, true);
}

void MainWindow::setControlFonts() {
    for (QGroupBox* frame : {m_ui->Frame1, m_ui->Frame2, m_ui->Frame9, m_ui->Frame11, m_ui->Frame14})
        frame->setFont(verdanaFont(9, true));
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(tahomaFont());
    }
    for (QRadioButton* option : {m_ui->intPopEntry, m_ui->intPopExit, m_ui->intEX})
        option->setFont(verdanaFont(8.25));
    // Labels size themselves to their caption; option captions in the stand-in fonts may run a few
    // pixels wider than the originals, so they may grow to the right but never shrink.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    for (QRadioButton* option : findChildren<QRadioButton*>())
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
}

void MainWindow::setCursors() {
    // The hand over the bare background only; frames and "&Instructions" keep the arrow.
    setCursor(handCursor(*this));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->Frame1), static_cast<QWidget*>(m_ui->Frame2),
                       static_cast<QWidget*>(m_ui->Frame9), static_cast<QWidget*>(m_ui->Frame11),
                       static_cast<QWidget*>(m_ui->Frame14), static_cast<QWidget*>(m_ui->Command2)})
        w->setCursor(Qt::ArrowCursor);
}

void MainWindow::groupOptions() {
    m_frequencyOptions = new QButtonGroup(this);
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
    m_colourChooser = new QColorDialog(m_chosenColour, this);
    m_colourChooser->setOption(QColorDialog::DontUseNativeDialog);
}

void MainWindow::connectButtons() {
    connect(m_ui->cmdCode, &QPushButton::clicked, this, &MainWindow::generateCode);
    connect(m_ui->cmdPreview, &QPushButton::clicked, this, &MainWindow::preview);
    connect(m_ui->Command2, &QPushButton::clicked, this, &MainWindow::showInstructions);
    connect(m_ui->intModern, &QRadioButton::toggled, this, &MainWindow::enableModernOptions);
    connect(m_styleOptions, &QButtonGroup::idToggled, this, &MainWindow::followStyleMessage);
    connect(m_ui->cmdModernOptions, &QPushButton::clicked, this, &MainWindow::openModernOptions);
    connect(m_ui->Command4, &QPushButton::clicked, this, [this] { chooseColour(m_ui->intDColor); });
    connect(m_ui->Command5, &QPushButton::clicked, this, [this] { chooseColour(m_ui->intMColor); });
}

MainWindow::~MainWindow() {
    delete m_codeWindow;
}

CodeWindow* MainWindow::codeWindow() const {
    return m_codeWindow;
}

QLineEdit* MainWindow::lineBox(const LineSetting& setting) const {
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

Result<PopupSettings> MainWindow::ReadPopupSettings() const {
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
    if (settings.style == PopupStyle::Modern)
        settings.modern = modernOptions().posted();
    return settings;
}

bool MainWindow::PrepareCode() {
    const Result<PopupSettings> settings = ReadPopupSettings();
    if (!settings.ok()) {
        QMessageBox::warning(this, windowTitle(), problemText(settings.problem()));
        return false;
    }
    if (const std::vector<Problem> refused = CheckPopupSettings(settings.value()); !refused.empty()) {
        QMessageBox::warning(this, windowTitle(), settingsRefusedText(refused));
        return false;
    }
    BuildSnippets(settings.value(), m_state, QtSha384);
    if (!m_codeWindow)
        m_codeWindow = new CodeWindow(nullptr);
    m_codeWindow->showPlacesFor(m_state.style);
    m_codeWindow->setButtonCode(toQString(m_state.strButtonCode));
    m_codeWindow->setHeadScript(toQString(m_state.strScript));
    m_codeWindow->setBodyTag(toQString(m_state.strBodyTag));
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
    const std::string page = PreviewPageBytes(m_state);
    const Result<WrittenPage> written = m_previewWriter.Write(page);
    if (!written.ok()) {
        QMessageBox::warning(this, windowTitle(), pageNotWrittenText(written.problems()));
        return;
    }
    const QString path = QString::fromStdString(written.value().path.string());
    const PreviewAddress address =
        m_servedPreview.publish({QByteArray::fromStdString(page), m_state.style, m_state.siteFiles,
                                 QByteArray::fromStdString(m_state.contentSecurityPolicy)},
                                path);
    // A simulator that shows the page already takes up the new one itself: no second tab.
    const bool opened = address.watched || m_opener.open(address.url);
    if (address.tellNotServed)
        QMessageBox::information(this, windowTitle(), notServedText(address.notServedReason));
    switch (m_previewWriter.NoticeAfterOpening(written.value(), opened)) {
    case PreviewNotice::NoBrowser:
        QMessageBox::warning(this, windowTitle(), noBrowserText(path));
        break;
    case PreviewNotice::KeptInDataFolder:
        QMessageBox::information(this, windowTitle(), keptInDataFolderText(path));
        break;
    case PreviewNotice::None:
        break;
    }
}

void MainWindow::showInstructions() {
    InstructionsWindow instructions(this);
    instructions.exec();
}

void MainWindow::enableModernOptions() {
    m_ui->cmdModernOptions->setEnabled(m_ui->intModern->isChecked());
}

void MainWindow::followStyleMessage(int style, bool chosen) {
    // The classic message asks for OK, which the modern box does not have: an untouched message is the
    // chosen style's own, an edited one stays as the user wrote it.
    if (!chosen)
        return;
    const PopupStyle now = static_cast<PopupStyle>(style);
    const PopupStyle before = now == PopupStyle::Modern ? PopupStyle::Classic : PopupStyle::Modern;
    if (messageText() == DefaultMessage(before))
        m_ui->strMessage->setPlainText(toQString(DefaultMessage(now)));
}

void MainWindow::openModernOptions() {
    if (!m_modernOptionsWindow)
        m_modernOptionsWindow = new ModernOptionsWindow(this);
    m_modernOptionsWindow->showOptions(modernOptions());
    if (m_modernOptionsWindow->exec() != QDialog::Accepted)
        return;
    m_modernOptions = m_modernOptionsWindow->options();
    if (!rememberModernOptions(*m_modernOptions))
        QMessageBox::warning(this, windowTitle(), optionsNotKeptText(rememberedModernOptionsPath()));
}

const TypedModernOptions& MainWindow::modernOptions() const {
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
        m_grabXTwips = std::floor(event->position().x()) * kTwipsPerPixel;
        m_grabYTwips = std::floor(event->position().y()) * kTwipsPerPixel;
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!(m_grabXTwips > 0))
        return;
    const float xTwips = std::floor(event->position().x()) * kTwipsPerPixel;
    const float yTwips = std::floor(event->position().y()) * kTwipsPerPixel;
    // One pixel (15 twips) added at every step, as the window always has.
    const float dxTwips = xTwips - m_grabXTwips + kTwipsPerPixel;
    const float dyTwips = yTwips - m_grabYTwips + kTwipsPerPixel;
    move(pos() +
         QPoint(static_cast<int>(dxTwips / kTwipsPerPixel), static_cast<int>(dyTwips / kTwipsPerPixel)));
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) {
    m_grabXTwips = 0;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_codeWindow)
        m_codeWindow->close();
    QCoreApplication::quit();
}

} // namespace tindlewick::ui
