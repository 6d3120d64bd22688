// The code window: the three snippets in read-only boxes, each with a button that copies it.
#pragma once

#include "generator/popup.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class CodeWindow;
}

namespace tindlewick::ui {

class ClipboardWriter;

class CodeWindow : public QDialog {
    Q_OBJECT
  public:
    explicit CodeWindow(QWidget* parent = nullptr); // copies to the system clipboard
    // Copies through `clipboard`, which must outlive the window.
    explicit CodeWindow(ClipboardWriter& clipboard, QWidget* parent = nullptr);
    ~CodeWindow() override;

    // Where the third snippet goes: as the <BODY> tag (classic) or just before </BODY> (modern).
    void showPlacesFor(PopupStyle style);
    // Set in this order by code preparation.
    void setButtonCode(const QString& text); // strGo
    void setHeadScript(const QString& text); // strResult
    void setBodyTag(const QString& text);    // strLink
    // A box in separate files: the files to save for the site, the folder of the site they go in, and the
    // policy the site then needs, shown below the snippets. No files: the window as it always was.
    void setSiteFiles(const std::vector<SiteFile>& files, const QString& sitePath, const QString& policy);

    QString headScript() const { return m_headScript; }
    QString buttonCode() const { return m_buttonCode; }
    QString bodyTag() const { return m_bodyTag; }
    QString policy() const { return m_policy; }

    // Closing (close button, close box, Escape) discards the texts and the copy buttons' states; the
    // window is then as when it was created.
    void done(int result) override;

  private:
    // The constructor's steps, in order.
    void setUpFrame();
    void applyLook();
    void setControlFonts();
    void keepClassicPlaces();
    void nameBoxesAfterTheirFrames();
    void enableCopyButtonsWithTheirBoxes();
    void connectButtons();

    void reset();
    void showPolicyFrame(bool shown);
    // Asks for a folder and writes the site files into it, each replaced only once complete.
    void saveSiteFiles();
    void setBoxText(QPlainTextEdit* box, QString& held, const QString& text);
    // Focus, whole text selected with the caret at the start, exact text to the clipboard.
    void copyToClipboard(QPlainTextEdit* box, const QString& text);

    std::unique_ptr<Ui::CodeWindow> m_ui;
    ClipboardWriter& m_clipboard;
    // The boxes' texts as set, CR+LF line ends included; the read-only boxes show them but store
    // line ends their own way.
    QString m_headScript; // in strResult
    QString m_buttonCode; // in strGo
    QString m_bodyTag;    // in strLink
    QString m_policy;     // in strPolicy
    std::vector<SiteFile> m_siteFiles;
    QString m_sitePath;
    // The form's captions of the third snippet, for the classic style.
    QString m_classicBodyTitle;
    QString m_classicBodyTip;
    QString m_classicCopyBodyTip;
};

} // namespace tindlewick::ui
