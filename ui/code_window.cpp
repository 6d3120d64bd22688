/*
 * Shows the generated snippets in read-only boxes. Each box has a copy button that is enabled only
 * while the box holds text. Below them sits a policy frame with a button that saves the site
 * files, shown only when there are files. The setters keep each snippet's exact text in a member
 * and show it in its box, and the copy buttons send the member's text, not the box's, to the
 * ClipboardWriter. Closing through done() runs reset(), so one instance can be refilled for each
 * preparation.
 */
#include "ui/code_window.h"

#include "ui/appearance.h"
#include "ui/desktop_services.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui_code_window.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextCursor>

namespace tindlewick::ui {

// Delegates to the other constructor with the process-wide system clipboard, which lives until the
// program ends.
CodeWindow::CodeWindow(QWidget* parent) : CodeWindow(systemClipboard(), parent) {}

CodeWindow::CodeWindow(ClipboardWriter& clipboard, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CodeWindow>()), m_clipboard(clipboard) {
    // setupUi must come first: every later step reaches the form's controls through m_ui.
    m_ui->setupUi(this);
    setUpFrame();
    applyLook();
    setControlFonts();
    // Must run before anything calls showPlacesFor, since the classic captions are read from the
    // form as setupUi left them and cannot be recovered once replaced by the modern ones.
    keepClassicPlaces();
    nameBoxesAfterTheirFrames();
    enableCopyButtonsWithTheirBoxes();
    connectButtons();

    // Focus and centring come last, after the fixed size is set, so the window is centred at its
    // final size.
    m_ui->strResult->setFocus();
    centreOnScreen(*this);
}

CodeWindow::~CodeWindow() = default;

// The window's height, and the close button's place, without and with the policy's frame below the snippets.
constexpr int kHeight = 366;
// The close button sits 30 pixels above the bottom edge in either height.
constexpr int kPolicyFrameHeight = 88;

void CodeWindow::setUpFrame() {
    setUpTitledWindow(*this, Qt::Dialog);
    setFixedSize(575, kHeight);
}

void CodeWindow::showPolicyFrame(bool shown) {
    m_ui->FramePolicy->setVisible(shown);
    // Worked example: with the frame shown, grown is 88, the close button moves to y = 366 - 30 +
    // 88 = 424 and the window becomes 454 high; hidden, it goes back to y = 336 in a 366-high
    // window.
    const int grown = shown ? kPolicyFrameHeight : 0;
    m_ui->Command1->move(m_ui->Command1->x(), kHeight - 30 + grown);
    setFixedSize(width(), kHeight + grown);
}

void CodeWindow::applyLook() {
    applyWindowLook(*this, false);
}

void CodeWindow::setControlFonts() {
    for (QGroupBox* frame : {m_ui->Frame15, m_ui->Frame16, m_ui->Frame1, m_ui->FramePolicy})
        frame->setFont(verdanaFont(9, true));
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_ui->strResult, m_ui->strGo, m_ui->strLink, m_ui->strPolicy, m_ui->Command4, m_ui->Command2,
             m_ui->Command5, m_ui->cmdCopyPolicy, m_ui->cmdSaveFiles, m_ui->Command1})
        w->setFont(sansSerifFont());
}

void CodeWindow::keepClassicPlaces() {
    // The form's own title and tooltips are the classic texts; they are kept here so showPlacesFor
    // can switch back after showing the modern ones.
    m_classicBodyTitle = m_ui->Frame1->title();
    m_classicBodyTip = m_ui->strLink->toolTip();
    m_classicCopyBodyTip = m_ui->Command5->toolTip();
}

void CodeWindow::showPlacesFor(PopupStyle style) {
    const bool modern = style == PopupStyle::Modern;
    m_ui->Frame1->setTitle(modern ? tr("Paste this code just before the </BODY> tag:") : m_classicBodyTitle);
    m_ui->strLink->setToolTip(modern ? tr("Code to be pasted just before the </BODY> tag")
                                     : m_classicBodyTip);
    m_ui->Command5->setToolTip(modern ? tr("Copy code for just before the </BODY> tag")
                                      : m_classicCopyBodyTip);
    // The third box's accessible name comes from Frame1's title, which has just changed, so the
    // names are taken again.
    nameBoxesAfterTheirFrames();
}

void CodeWindow::nameBoxesAfterTheirFrames() {
    // The boxes have no labels of their own; the caption of their frame says what they hold.
    m_ui->strResult->setAccessibleName(m_ui->Frame15->title());
    m_ui->strGo->setAccessibleName(m_ui->Frame16->title());
    m_ui->strLink->setAccessibleName(m_ui->Frame1->title());
    m_ui->strPolicy->setAccessibleName(m_ui->FramePolicy->title());
}

void CodeWindow::enableCopyButtonsWithTheirBoxes() {
    // The invariant: a copy button is enabled exactly when its box is not empty.
    const auto track = [](QPlainTextEdit* box, QPushButton* button) {
        // The lambda reads the document at each change rather than tracking a count, so any way
        // the text changes (set, cleared) updates the button.
        connect(box, &QPlainTextEdit::textChanged, button,
                [box, button] { button->setEnabled(!box->document()->isEmpty()); });
    };
    track(m_ui->strResult, m_ui->Command4);
    track(m_ui->strGo, m_ui->Command2);
    track(m_ui->strLink, m_ui->Command5);
}

void CodeWindow::connectButtons() {
    connect(m_ui->Command4, &QPushButton::clicked, this,
            [this] { copyToClipboard(m_ui->strResult, m_headScript); });
    connect(m_ui->Command2, &QPushButton::clicked, this,
            [this] { copyToClipboard(m_ui->strGo, m_buttonCode); });
    connect(m_ui->Command5, &QPushButton::clicked, this,
            [this] { copyToClipboard(m_ui->strLink, m_bodyTag); });
    connect(m_ui->cmdCopyPolicy, &QPushButton::clicked, this,
            [this] { copyToClipboard(m_ui->strPolicy, m_policy); });
    connect(m_ui->cmdSaveFiles, &QPushButton::clicked, this, &CodeWindow::saveSiteFiles);
    // close() goes through done(), which resets the window.
    connect(m_ui->Command1, &QPushButton::clicked, this, &QWidget::close);
}

void CodeWindow::done(int result) {
    QDialog::done(result);
    // A closed window is kept for the next preparation (building and polishing it anew costs more
    // than the rest of "Generate Code"), so closing puts it back to the state of a new one.
    reset();
}

void CodeWindow::reset() {
    m_headScript.clear();
    m_buttonCode.clear();
    m_bodyTag.clear();
    // Empty site files also empty the policy text and hide the policy frame, shrinking the window
    // back to its base height.
    setSiteFiles({}, {}, {});
    for (QPlainTextEdit* box : {m_ui->strResult, m_ui->strGo, m_ui->strLink}) {
        box->clear();
        // Clearing does not by itself bring the next text in at the top, so each scroll bar is put
        // back to its start.
        box->verticalScrollBar()->setValue(0);
    }
    // Classic restores the captions kept from the form.
    showPlacesFor(PopupStyle::Classic);
    m_ui->strResult->setFocus();
    centreOnScreen(*this);
}

void CodeWindow::setButtonCode(const QString& text) {
    setBoxText(m_ui->strGo, m_buttonCode, text);
}
void CodeWindow::setHeadScript(const QString& text) {
    setBoxText(m_ui->strResult, m_headScript, text);
}
void CodeWindow::setBodyTag(const QString& text) {
    setBoxText(m_ui->strLink, m_bodyTag, text);
}

void CodeWindow::setSiteFiles(const std::vector<SiteFile>& files, const QString& sitePath,
                              const QString& policy) {
    m_siteFiles = files;
    m_sitePath = sitePath;
    // The policy goes through the same path as the snippets, so policy() returns exactly what was
    // passed.
    setBoxText(m_ui->strPolicy, m_policy, policy);
    showPolicyFrame(!files.empty());
}

void CodeWindow::saveSiteFiles() {
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Save the box's files in"));
    // An empty folder means the chooser was cancelled; nothing is written.
    if (folder.isEmpty())
        return;
    QStringList names;
    for (const SiteFile& file : m_siteFiles) {
        const QString name = QString::fromStdString(file.name);
        // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
        // write leaves any earlier file in place.
        QSaveFile out(QDir(folder).filePath(name));
        // A short write counts as a failure as much as a failed open or commit.
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(file.bytes.data(), qint64(file.bytes.size())) != qint64(file.bytes.size()) ||
            !out.commit()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("The file \"%1\" could not be written: %2.")
                                     .arg(QDir::toNativeSeparators(out.fileName()), out.errorString()));
            // The first failure stops the loop; files written before it stay in the folder, and no
            // success message is shown.
            return;
        }
        names << name;
    }
    QMessageBox::information(
        this, windowTitle(),
        tr("%1 saved in %2. Put them in the folder %3 of your site, where the code "
           "loads them from.")
            .arg(QLocale().createSeparatedList(names), QDir::toNativeSeparators(folder), m_sitePath));
}

void CodeWindow::setBoxText(QPlainTextEdit* box, QString& held, const QString& text) {
    // The member keeps the text unchanged; the box is only for showing it.
    held = text;
    box->setPlainText(text);
}

void CodeWindow::copyToClipboard(QPlainTextEdit* box, const QString& text) {
    box->setFocus(Qt::OtherFocusReason);
    // Anchor at the end, caret at the start: the whole text selected and the first line in view.
    QTextCursor cursor(box->document());
    // Moving to the end and then back to the start with KeepAnchor leaves the anchor at the end
    // and the caret at the start.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->minimum());

    // The text is selected before copying, so if the clipboard refuses it the user can copy it
    // from the box by hand, as the warning says.
    if (!m_clipboard.setText(text)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The code could not be put on the clipboard. Select it in the box and "
                                "copy it with Ctrl+C instead."));
    }
}

} // namespace tindlewick::ui
