// The main window: the pop-up's settings, "Generate Code", "Preview Box", the colour choosers and the
// instructions. It owns the generator state for the whole run; closing it ends the program.
#pragma once

#include "generator/popup.h"
#include "preview/preview_page.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QButtonGroup;
class QColorDialog;
class QLineEdit;

namespace Ui {
class frmMain;
}

namespace tindlewick::ui {

class CodeWindow;
class UrlOpener;

// The usual places of the preview page: the executable's folder, then QStandardPaths::AppDataLocation.
PreviewFolders UsualPreviewFolders();

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(UrlOpener& opener, PreviewFolders folders = UsualPreviewFolders(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls as they stand, or what stands in the way (a delay that is not a number).
    Result<PopupSettings> ReadPopupSettings() const;

    const GeneratorState& state() const { return m_state; }
    // Created by the first preparation and kept after closing, put back to the state of a new one.
    CodeWindow* codeWindow() const;
    // The colour the chooser starts with before the first pick.
    static QColor initialChooserColor() { return QColor(0xCC, 0xCC, 0xCC); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool PrepareCode();
    void cmdCode_Click();
    void cmdPreview_Click();
    void Command2_Click();
    void ChooseColor(QLineEdit* box);
    bool OverBackground(const QMouseEvent* event) const;

    std::unique_ptr<Ui::frmMain> m_ui;
    UrlOpener& m_opener;
    PreviewWriter m_preview;
    GeneratorState m_state;
    QPointer<CodeWindow> m_code;
    QButtonGroup* m_trigger;
    QButtonGroup* m_frequency;
    QColorDialog* m_colorDialog;
    QColor m_chosenColor = initialChooserColor();
    // Drag state in twips; DragX 0 means no drag.
    float m_dragX = 0;
    float m_dragY = 0;
};

} // namespace tindlewick::ui
