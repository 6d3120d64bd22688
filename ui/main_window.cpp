#include "ui/main_window.h"

#include "generator/colors.h"
#include "generator/delay.h"
#include "ui/code_window.h"
#include "ui/desktop_services.h"
#include "ui/instructions_window.h"
#include "ui/appearance.h"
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

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string DecimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

} // namespace

PreviewFolders UsualPreviewFolders() {
    return {QCoreApplication::applicationDirPath().toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()};
}

MainWindow::MainWindow(UrlOpener& opener, PreviewFolders folders, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::frmMain>()), m_opener(opener),
      m_preview(std::move(folders)) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(577, 551);
    setWindowIcon(ProgramIcon());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kFormGrey));
    palette.setColor(QPalette::Button, QColor(kFormGrey));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(TahomaFont());
    ApplyStyleSheet(*this);
    for (QGroupBox* frame : {m_ui->Frame1, m_ui->Frame2, m_ui->Frame9, m_ui->Frame11, m_ui->Frame14})
        frame->setFont(VerdanaFont(9, true));
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(TahomaFont());
    }
    for (QRadioButton* option : {m_ui->intPopEntry, m_ui->intPopExit, m_ui->intEX})
        option->setFont(VerdanaFont(8.25));
    // Labels size themselves to their caption; option captions in the stand-in fonts may run a few
    // pixels wider than the originals, so they may grow to the right but never shrink.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    for (QRadioButton* option : findChildren<QRadioButton*>())
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());

    // The hand over the bare background only; frames and "&Instructions" keep the arrow.
    setCursor(HandCursor(*this));
    for (QWidget* w : {static_cast<QWidget*>(m_ui->Frame1), static_cast<QWidget*>(m_ui->Frame2),
                       static_cast<QWidget*>(m_ui->Frame9), static_cast<QWidget*>(m_ui->Frame11),
                       static_cast<QWidget*>(m_ui->Frame14), static_cast<QWidget*>(m_ui->Command2)})
        w->setCursor(Qt::ArrowCursor);

    m_frequency = new QButtonGroup(this);
    m_frequency->addButton(m_ui->intAlways, static_cast<int>(PopupFrequency::EveryTime));
    m_frequency->addButton(m_ui->intOnceS, static_cast<int>(PopupFrequency::OncePerSession));
    m_frequency->addButton(m_ui->intOnceW, static_cast<int>(PopupFrequency::Weekly));
    m_trigger = new QButtonGroup(this);
    m_trigger->addButton(m_ui->intPopEntry, static_cast<int>(PopupTrigger::Entry));
    m_trigger->addButton(m_ui->intPopExit, static_cast<int>(PopupTrigger::Exit));
    m_trigger->addButton(m_ui->intEX, static_cast<int>(PopupTrigger::EntryAndExit));

    // One tab stop per option group, its selected option; the arrow keys move inside the group.
    for (QButtonGroup* group : {m_frequency, m_trigger}) {
        const auto tabToChecked = [group] {
            for (QAbstractButton* option : group->buttons())
                option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        };
        connect(group, &QButtonGroup::buttonToggled, this, tabToChecked);
        tabToChecked();
    }

    const PopupSettings defaults = DefaultPopupSettings();
    m_ui->strMessage->setPlainText(Q(defaults.strMessage));
    m_ui->strEmail->setText(Q(defaults.strEmail));
    m_ui->strSubject->setText(Q(defaults.strSubject));
    m_ui->strButtonText->setText(Q(defaults.strButtonText));
    m_ui->intDColor->setText(Q(defaults.intDColor));
    m_ui->intMColor->setText(Q(defaults.intMColor));
    m_ui->intTime->setText(Q(DefaultDelayText()));
    // Narrow boxes show their text from the start, as they do after typing.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
    m_ui->UpDown5->setBuddy(m_ui->intTime);
    m_ui->UpDown5->setRange(0, 1000);

    m_colorDialog = new QColorDialog(m_chosenColor, this);
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);

    connect(m_ui->cmdCode, &QPushButton::clicked, this, &MainWindow::cmdCode_Click);
    connect(m_ui->cmdPreview, &QPushButton::clicked, this, &MainWindow::cmdPreview_Click);
    connect(m_ui->Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(m_ui->Command4, &QPushButton::clicked, this, [this] { ChooseColor(m_ui->intDColor); });
    connect(m_ui->Command5, &QPushButton::clicked, this, [this] { ChooseColor(m_ui->intMColor); });

    // Form_Load: the button block, once.
    m_state.strButtonCode = BuildButtonCode();

    m_ui->Command2->setFocus();
    CentreOnScreen(*this);
}

MainWindow::~MainWindow() {
    delete m_code;
}

CodeWindow* MainWindow::codeWindow() const {
    return m_code;
}

Result<PopupSettings> MainWindow::ReadPopupSettings() const {
    const Result<double> delay = ParseDelay(m_ui->intTime->text().toStdString(), DecimalSeparator());
    if (!delay.ok())
        return delay.problems();
    PopupSettings settings;
    // The raw text keeps no-break spaces and U+2028 as typed (toPlainText would turn them into a blank
    // and a line break); its paragraphs are separated by U+2029. Generated text uses CR+LF.
    settings.strMessage = m_ui->strMessage->document()
                              ->toRawText()
                              .replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))
                              .toStdString();
    settings.strEmail = m_ui->strEmail->text().toStdString();
    settings.strSubject = m_ui->strSubject->text().toStdString();
    settings.strButtonText = m_ui->strButtonText->text().toStdString();
    settings.intDColor = m_ui->intDColor->text().toStdString();
    settings.intMColor = m_ui->intMColor->text().toStdString();
    settings.trigger = static_cast<PopupTrigger>(m_trigger->checkedId());
    settings.frequency = static_cast<PopupFrequency>(m_frequency->checkedId());
    settings.intTime = delay.value();
    return settings;
}

bool MainWindow::PrepareCode() {
    const Result<PopupSettings> settings = ReadPopupSettings();
    if (!settings.ok()) {
        QMessageBox::warning(this, windowTitle(), ProblemText(settings.problem()));
        return false;
    }
    BuildSnippets(settings.value(), m_state);
    if (!m_code)
        m_code = new CodeWindow(nullptr);
    m_code->setButtonCode(Q(m_state.strButtonCode));
    m_code->setHeadScript(Q(m_state.strScript));
    m_code->setBodyTag(Q(m_state.strBodyTag));
    return true;
}

void MainWindow::cmdCode_Click() {
    if (PrepareCode())
        m_code->exec();
}

void MainWindow::cmdPreview_Click() {
    if (!PrepareCode())
        return;
    const Result<WrittenPage> written = m_preview.Write(PreviewPageBytes(m_state));
    if (!written.ok()) {
        QMessageBox::warning(this, windowTitle(), PageNotWrittenText(written.problems()));
        return;
    }
    const QString path = QString::fromStdString(written.value().path.string());
    const bool opened = m_opener.open(QUrl::fromLocalFile(path));
    switch (m_preview.NoticeAfterOpening(written.value(), opened)) {
    case PreviewNotice::NoBrowser:
        QMessageBox::warning(this, windowTitle(), NoBrowserText(path));
        break;
    case PreviewNotice::KeptInDataFolder:
        QMessageBox::information(this, windowTitle(), KeptInDataFolderText(path));
        break;
    case PreviewNotice::None:
        break;
    }
}

void MainWindow::Command2_Click() {
    InstructionsWindow instructions(this);
    instructions.exec();
}

void MainWindow::ChooseColor(QLineEdit* box) {
    // The chooser keeps the last confirmed colour; a cancel writes that colour again.
    m_colorDialog->setCurrentColor(m_chosenColor);
    if (m_colorDialog->exec() == QDialog::Accepted)
        m_chosenColor = m_colorDialog->currentColor();
    const std::int32_t value =
        m_chosenColor.red() | (m_chosenColor.green() << 8) | (m_chosenColor.blue() << 16);
    box->setText(QStringLiteral("#") + Q(ColorToHex(value)));
    box->setCursorPosition(0);
}

bool MainWindow::OverBackground(const QMouseEvent* event) const {
    // Events that a frame, label or control passed on belong to that control, not the background.
    return childAt(event->position().toPoint()) == nullptr;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (!OverBackground(event))
        return;
    if (event->button() == Qt::LeftButton) {
        m_dragX = std::floor(event->position().x()) * kTwipsPerPixel;
        m_dragY = std::floor(event->position().y()) * kTwipsPerPixel;
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!(m_dragX > 0))
        return;
    const float x = std::floor(event->position().x()) * kTwipsPerPixel;
    const float y = std::floor(event->position().y()) * kTwipsPerPixel;
    // One pixel (15 twips) added at every step, as the window always has.
    const float left = x - m_dragX + kTwipsPerPixel;
    const float top = y - m_dragY + kTwipsPerPixel;
    move(pos() + QPoint(static_cast<int>(left / kTwipsPerPixel), static_cast<int>(top / kTwipsPerPixel)));
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) {
    m_dragX = 0;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_code)
        m_code->close();
    QCoreApplication::quit();
}

} // namespace tindlewick::ui
