#include "ui/code_window.h"

#include "ui/desktop_services.h"
#include "ui/appearance.h"
#include "ui_code_window.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>

namespace tindlewick::ui {

namespace {
SystemClipboard& TheSystemClipboard() {
    static SystemClipboard clipboard;
    return clipboard;
}
} // namespace

CodeWindow::CodeWindow(QWidget* parent) : CodeWindow(TheSystemClipboard(), parent) {}

CodeWindow::CodeWindow(ClipboardWriter& clipboard, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmCode>()), m_clipboard(clipboard) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(575, 366);
    setWindowIcon(ProgramIcon());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kFormGrey));
    setPalette(palette);
    setAutoFillBackground(true);
    ApplyStyleSheet(*this);
    for (QGroupBox* frame : {m_ui->Frame15, m_ui->Frame16, m_ui->Frame1})
        frame->setFont(VerdanaFont(9, true));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->strResult, m_ui->strGo, m_ui->strLink, m_ui->Command4,
                                         m_ui->Command2, m_ui->Command5, m_ui->Command1})
        w->setFont(SansSerifFont());

    // The boxes have no labels of their own; the caption of their frame says what they hold.
    m_ui->strResult->setAccessibleName(m_ui->Frame15->title());
    m_ui->strGo->setAccessibleName(m_ui->Frame16->title());
    m_ui->strLink->setAccessibleName(m_ui->Frame1->title());

    // The invariant: a copy button is enabled exactly when its box is not empty.
    const auto track = [](QPlainTextEdit* box, QPushButton* button) {
        connect(box, &QPlainTextEdit::textChanged, button,
                [box, button] { button->setEnabled(!box->document()->isEmpty()); });
    };
    track(m_ui->strResult, m_ui->Command4);
    track(m_ui->strGo, m_ui->Command2);
    track(m_ui->strLink, m_ui->Command5);

    connect(m_ui->Command4, &QPushButton::clicked, this, [this] { copyBox(m_ui->strResult, m_result); });
    connect(m_ui->Command2, &QPushButton::clicked, this, [this] { copyBox(m_ui->strGo, m_go); });
    connect(m_ui->Command5, &QPushButton::clicked, this, [this] { copyBox(m_ui->strLink, m_link); });
    connect(m_ui->Command1, &QPushButton::clicked, this, &QWidget::close);

    m_ui->strResult->setFocus();
    CentreOnScreen(*this);
}

CodeWindow::~CodeWindow() = default;

void CodeWindow::done(int result) {
    QDialog::done(result);
    // A closed window is kept for the next preparation (building and polishing it anew costs more
    // than the rest of "Generate Code"), so closing puts it back to the state of a new one.
    reset();
}

void CodeWindow::reset() {
    m_result.clear();
    m_go.clear();
    m_link.clear();
    for (QPlainTextEdit* box : {m_ui->strResult, m_ui->strGo, m_ui->strLink}) {
        box->clear();
        box->verticalScrollBar()->setValue(0);
    }
    m_ui->strResult->setFocus();
    CentreOnScreen(*this);
}

void CodeWindow::setButtonCode(const QString& text) {
    setBox(m_ui->strGo, m_go, text);
}
void CodeWindow::setHeadScript(const QString& text) {
    setBox(m_ui->strResult, m_result, text);
}
void CodeWindow::setBodyTag(const QString& text) {
    setBox(m_ui->strLink, m_link, text);
}

void CodeWindow::setBox(QPlainTextEdit* box, QString& held, const QString& text) {
    held = text;
    box->setPlainText(text);
}

void CodeWindow::copyBox(QPlainTextEdit* box, const QString& text) {
    box->setFocus(Qt::OtherFocusReason);
    // Anchor at the end, caret at the start: the whole text selected and the first line in view.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->minimum());

    if (!m_clipboard.setText(text)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The code could not be put on the clipboard. Select it in the box and "
                                "copy it with Ctrl+C instead."));
    }
}

} // namespace tindlewick::ui
