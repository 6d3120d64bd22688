// The Modern options window: where the modern box sends subscriptions (the address in the main window,
// or the user's e-mail provider with its form address, e-mail field, hidden fields and method, typed or
// read from the provider's sign-up form, pasted or opened from a file), which of the form's fields the
// box asks, where the visitor sees the provider's answer, the thank-you text, the exit sensitivity, the
// box's colours, its layout (wide and on a phone), corner and teaser, its language and words (each empty
// for the language's default, shown as a hint), and the site's analytics it tells and whether it waits for
// the visitor's consent, on six pages. Values are checked as they are typed with the
// core's checks; a bad one is outlined and named, its page's caption turns red, and OK waits until none is
// left. The window edits a copy: the caller gives the options and takes them back after OK.
#pragma once

#include "generator/options.h"
#include "generator/popup.h"
#include "provider/provider_form.h"
#include "ui/remembered_modern_options.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;

namespace Ui {
class ModernOptionsWindow;
}

namespace tindlewick::ui {

class ModernOptionsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ModernOptionsWindow(QWidget* parent = nullptr);
    ~ModernOptionsWindow() override;

    void showOptions(const TypedModernOptions& options);
    // The options as the controls stand.
    TypedModernOptions options() const;
    // What the core refuses in them; empty when OK is enabled.
    const std::vector<Problem>& problems() const { return m_problems; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The constructor's steps, in order.
    void setUpFrame();
    void applyLook();
    void setControlFonts();
    void groupOptions();
    void alignFieldColumns();
    void connectControls();
    void connectHiddenFieldButtons();
    void setUpFormFieldList();
    void connectProviderFormReader();

    // Finds the control of each modern row of the option table, gives it the row's range and default.
    void bindControls();
    void showDefault(const OptionRow& row, QWidget& control);
    static int choiceIndex(const OptionRow& row, const std::string& word);
    // A row's value into its control and back, as the option table writes it.
    void showValue(const OptionRow& row, QWidget& control, const std::string& value);
    std::string valueOf(const OptionRow& row, const QWidget& control) const;
    void setUpLanguages();
    // A ticked row for each analytics tool the option table names.
    void setUpAnalyticsList();
    // Each layout's choice with a drawing of where it puts the box.
    void drawLayoutChoices();
    // The language tag as typed or picked: a picked language shows its name, and gives its tag.
    std::string language() const;
    void showLanguage(const std::string& tag);
    // Each empty box for a text of the box hints at what the box says instead, in its language.
    void showDefaultWords();
    // Fills the controls with the options; showOptions also forgets the form read before.
    void showControls(const TypedModernOptions& options);
    void restoreDefaults();
    void enableProviderFields();
    void enableByRules();
    // Whether a row's option counts as the controls stand: its rules met, and the chosen layouts have it.
    bool counts(const OptionRow& row) const;
    bool layoutsHave(const OptionRow& row) const;
    // The line under the phone layout: what the choice means for the page's place in search results.
    void showPhoneRanking();
    void enableRowButtons();
    void checkOptions();
    void markProblems();
    // The control outlined for a kind of problem, as generator/problem_kinds.h names it, or none.
    QWidget* controlOf(Problem::Kind kind) const;

    void readPastedForm();
    void openFormFile();
    // Fills the provider's fields from the form in the text, or tells why it cannot be read.
    void readForm(const std::string& html);
    void showFormProblem(const QString& text);

    std::vector<HiddenField> hiddenFields() const;
    void showHiddenFields(const std::vector<HiddenField>& fields);
    void addHiddenField();
    void editHiddenField();
    void removeHiddenField();

    // The read form's fields, each asked as its row is ticked.
    std::vector<FormField> formFields() const;
    void showFormFields(const std::vector<FormField>& fields);

    std::unique_ptr<Ui::ModernOptionsWindow> m_ui;
    struct BoundControl {
        const OptionRow* row;
        QWidget* control;
    };
    std::vector<BoundControl> m_bound;
    QButtonGroup* m_sendToOptions = nullptr;
    // What a read form says and no control shows: kept as they came through OK, Cancel and the ini.
    std::size_t m_emailPosition = 0;
    std::string m_enctype;
    // The fields the list shows, a row each in order; only whether each is asked is taken from the list.
    std::vector<FormField> m_formFields;
    std::vector<Problem> m_problems;
    // Set while the controls are filled at once, so that the check runs once at the end.
    bool m_filling = false;
};

} // namespace tindlewick::ui
