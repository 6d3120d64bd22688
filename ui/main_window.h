// The main window: the pop-up's settings, "Generate Code", "Preview Box", the colour choosers and the
// instructions, and the File menu that keeps a pop-up as a project file. It owns the generator state, which
// New and Open start afresh; closing it ends the program.
#pragma once

#include "generator/popup.h"
#include "preview/preview_page.h"
#include "server/preview_server_loader.h"
#include "ui/remembered_modern_options.h"
#include "ui/served_preview.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QButtonGroup;
class QColorDialog;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace Ui {
class MainWindow;
}

namespace tindlewick::ui {

class CodeWindow;
class ModernOptionsWindow;
class ProjectFileChooser;
class UrlOpener;

// The usual places of the preview page: the executable's folder, then QStandardPaths::AppDataLocation.
PreviewFolders usualPreviewFolders();

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // The preview's server is made by `makePreviewHost` at the first preview: the program's, from the
    // module beside it, unless a test passes another (makeLinkedPreviewServer, a server that cannot listen).
    explicit MainWindow(UrlOpener& opener, PreviewFolders folders = usualPreviewFolders(),
                        server::PreviewHostFactory makePreviewHost = server::makePreviewServerFromModule,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls as they stand, with the Modern options for the modern style, or what stands in the
    // way (a delay that is not a number).
    Result<PopupSettings> ReadPopupSettings() const;
    // Every setting as a project keeps it: the controls, and the Modern options as posted whatever the
    // style, so that a classic project keeps them too.
    Result<PopupSettings> ReadProjectSettings() const;
    // Shows the settings in every control; the Modern options go to the provider when they have its address.
    void showSettings(const PopupSettings& settings);

    // Opens the project file without asking about changes (the caller has); false, the user told why and
    // nothing changed, when it cannot be read.
    bool openProjectFile(const QString& path);
    // The project file shown, or empty for an untitled pop-up.
    QString projectPath() const { return m_projectPath; }
    // The settings differ from those opened, saved or started with; a delay that is no number counts.
    bool hasUnsavedChanges() const;
    // Where Open and Save As find their files; the desktop's file dialogs unless a test sets others.
    void setFileChooser(ProjectFileChooser& chooser) { m_fileChooser = &chooser; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* recentMenu() const { return m_recentMenu; }

    const GeneratorState& state() const { return m_state; }
    // Created by the first preparation and kept after closing, put back to the state of a new one.
    CodeWindow* codeWindow() const;
    // Created when first opened, then kept for the run.
    ModernOptionsWindow* modernOptionsWindow() const { return m_modernOptionsWindow; }
    // The colour the chooser starts with before the first pick: the button's opening colour.
    static QColor initialChooserColour() { return QColor(QLatin1StringView(kDefaultColor)); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The constructor's steps, in order.
    void setUpFrame();
    void createFileMenu();
    void applyLook();
    void setControlFonts();
    void setCursors();
    void groupOptions();
    void showOpeningValues();
    void createColourChooser();
    void connectButtons();
    void watchChanges();

    // The File menu. Those that set the pop-up aside ask first about unsaved changes.
    void newProject();
    void openProject();
    void openRecentProject(const QString& path);
    bool saveProject();
    bool saveProjectAs();
    bool saveProjectTo(const QString& path);
    void fillRecentMenu();
    // True when the pop-up may be set aside: nothing unsaved, or the user saved or discarded it.
    bool maySetAsideChanges();
    // Takes the settings shown as a pop-up of its own, from the file at `path` (empty for none), unchanged.
    void startProject(const QString& path);
    // The title and its unsaved mark.
    void showProjectState();
    // The settings' project text, or nothing when the delay is not a number.
    std::optional<std::string> projectText() const;

    // The snippets for the controls as they stand, into the state and the code window; false (the
    // user told why) when the controls do not make settings.
    bool PrepareCode();
    void generateCode();
    void preview();
    void showInstructions();
    void enableModernOptions();
    void followStyleMessage(int style, bool chosen);
    void openModernOptions();
    // The options of the pop-up shown: the kept ones, read as the window opens (its project text holds
    // them), or a project's.
    const TypedModernOptions& modernOptions() const;
    void chooseColour(QLineEdit* box);
    bool isOnBareBackground(const QMouseEvent* event) const;
    // The message as typed, line breaks as CR+LF.
    std::string messageText() const;
    // The box a one-line setting is typed into.
    QLineEdit* lineBox(const LineSetting& setting) const;

    std::unique_ptr<Ui::MainWindow> m_ui;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_recentMenu = nullptr;
    ProjectFileChooser* m_fileChooser = nullptr;
    QString m_projectPath;
    // The project text the pop-up was opened, saved or started with.
    std::string m_savedText;
    UrlOpener& m_opener;
    PreviewWriter m_previewWriter;
    ServedPreview m_servedPreview;
    GeneratorState m_state;
    QPointer<CodeWindow> m_codeWindow;
    QButtonGroup* m_triggerOptions = nullptr;
    QButtonGroup* m_frequencyOptions = nullptr;
    QButtonGroup* m_styleOptions = nullptr;
    ModernOptionsWindow* m_modernOptionsWindow = nullptr;
    mutable std::optional<TypedModernOptions> m_modernOptions;
    QColorDialog* m_colourChooser = nullptr;
    QColor m_chosenColour = initialChooserColour();
    // Where the left button grabbed the bare background, in twips; an x of 0 means no drag.
    float m_grabXTwips = 0;
    float m_grabYTwips = 0;
};

} // namespace tindlewick::ui
