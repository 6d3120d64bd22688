#include "ui/modern_options_window.h"

#include "generator/options.h"
#include "generator/problem_kinds.h"
#include "ui/appearance.h"
#include "ui/fonts.h"
#include "ui/option_groups.h"
#include "ui/problem_text.h"
#include "ui_modern_options_window.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QStringDecoder>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tindlewick::ui {

namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// The dynamic property the style sheet outlines a refused value by.
constexpr const char* kProblemProperty = "problem";

// Far above any sign-up form (the reader itself refuses texts much smaller); a larger file is not read.
constexpr qint64 kLargestFormFile = 64 * 1024 * 1024;

// A page's text in the encoding its byte order mark or <meta charset> names, else UTF-8, else
// ISO-8859-1, which reads any bytes.
QString pageText(const QByteArray& bytes) {
    QStringDecoder named = QStringDecoder::decoderForHtml(bytes);
    if (named.isValid()) {
        const QString text = named.decode(bytes);
        if (!named.hasError())
            return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The controls of the option table's modern rows, found by their object names. The lists (hidden fields,
// the form's fields) have code of their own.
bool boundInThisWindow(const OptionRow& row) {
    return (row.rules & kModernOnly) && !row.control.empty() && row.kind != OptionKind::List;
}

QString nameOf(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The labels that name a control, so that they grey with it.
QList<QLabel*> labelsOf(const QWidget& window, const QWidget* control) {
    QList<QLabel*> labels;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() == control)
            labels.append(label);
    return labels;
}

// A line of text that may run longer than its room: the whole of it is in the tooltip too.
void showLine(QLabel& line, const QString& text) {
    line.setText(text);
    line.setToolTip(text);
}

// A row of the window's table or list: a line of text with room around it.
int lineRowHeight(const QWidget& view) {
    return view.fontMetrics().height() + 6;
}

// A list of ticks (the form's fields, the analytics tools): rows as high as the table's. Rows whose tick the
// site owner cannot change are drawn greyed, yet stay reachable by keyboard and pointer, so that their
// tooltips and descriptions can tell why.
class CheckListDelegate : public QStyledItemDelegate {
  public:
    explicit CheckListDelegate(QWidget* list)
        : QStyledItemDelegate(list), m_rowHeight(lineRowHeight(*list)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, m_rowHeight));
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.flags().testFlag(Qt::ItemIsUserCheckable))
            option->state &= ~QStyle::State_Enabled;
    }

  private:
    int m_rowHeight;
};

// Why a field's row is ticked or not, and what the box does with it either way.
QString formFieldTip(const FormField& field) {
    if (field.kind == FormFieldKind::Unsendable)
        return field.required
                   ? ModernOptionsWindow::tr("Your provider's form requires this field, but the box "
                                             "cannot ask for a file, colour or range; your provider "
                                             "may refuse sign-ups without it")
                   : ModernOptionsWindow::tr("The box cannot ask for a file, colour or range, so it "
                                             "leaves this field out");
    if (field.required)
        return ModernOptionsWindow::tr(
            "Your provider's form requires this field, so the box always asks for it");
    return field.untouched.empty()
               ? ModernOptionsWindow::tr(
                     "Ticked, the box asks for it; unticked, the box leaves it out, as the "
                     "untouched form does")
               : ModernOptionsWindow::tr("Ticked, the box asks for it; unticked, the box sends what the "
                                         "untouched form has in it");
}

// A field's row: its label (or its name alone) and its name, ticked while the box asks it. A field the
// form requires, or one the box cannot ask, keeps its tick as it is.
QListWidgetItem* formFieldRow(const FormField& field) {
    const QString name = toQString(field.name);
    auto* row = new QListWidgetItem(field.label.empty()
                                        ? name
                                        : ModernOptionsWindow::tr("%1 (%2)", "a field's label, then its name")
                                              .arg(toQString(field.label), name));
    const bool locked = field.required || field.kind == FormFieldKind::Unsendable;
    row->setFlags(locked ? row->flags() & ~Qt::ItemIsUserCheckable : row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(IsAsked(field) ? Qt::Checked : Qt::Unchecked);
    const QString tip = formFieldTip(field);
    row->setToolTip(tip);
    row->setData(Qt::AccessibleDescriptionRole, tip);
    return row;
}

// What the list shows while there are no fields: the box asks only the e-mail address.
QListWidgetItem* noFormFieldsRow() {
    auto* row = new QListWidgetItem(ModernOptionsWindow::tr("None besides the e-mail address"));
    row->setFlags(Qt::ItemIsEnabled);
    return row;
}

// A small drawing of where a layout puts the box: the page as a sheet with lines of text, and the box (navy)
// over it dimmed, in a bottom corner (the right one, or the left at the lines' start), as a bar across its
// top or bottom, or as a form among its lines.
QPixmap layoutPicture(BoxLayout layout, BoxCorner corner, QSize size, qreal ratio) {
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    const qreal w = size.width();
    const qreal h = size.height();
    const QColor box(0x00, 0x00, 0x80);
    const QRectF page(0.5, 0.5, w - 1, h - 1);
    paint.setPen(QColor(0x40, 0x40, 0x40));
    paint.setBrush(Qt::white);
    paint.drawRect(page);
    for (qreal y = 3; y + 1 <= h - 3; y += 3)
        paint.fillRect(QRectF(3, y, w - 6, 1), QColor(0xA0, 0xA0, 0xA0));
    paint.setPen(box);
    switch (layout) {
    case BoxLayout::Modal:
        paint.fillRect(page.adjusted(0.5, 0.5, -0.5, -0.5), QColor(0, 0, 0, 110));
        paint.drawRect(QRectF(std::round(w * 0.28) + 0.5, std::round(h * 0.25) + 0.5, std::round(w * 0.44),
                              std::round(h * 0.5)));
        break;
    case BoxLayout::Corner: {
        const qreal across = std::round(w * 0.4);
        const qreal x = corner == BoxCorner::End ? w - across - 3 : 2;
        paint.drawRect(QRectF(x + 0.5, std::round(h * 0.5) + 0.5, across, std::round(h * 0.5) - 3));
        break;
    }
    case BoxLayout::BarTop:
        paint.fillRect(QRectF(1, 1, w - 2, std::round(h * 0.3)), box);
        break;
    case BoxLayout::BarBottom:
        paint.fillRect(QRectF(1, h - 1 - std::round(h * 0.3), w - 2, std::round(h * 0.3)), box);
        break;
    case BoxLayout::Inline:
        paint.drawRect(QRectF(3.5, std::round(h * 0.35) + 0.5, w - 8, std::round(h * 0.35)));
        break;
    }
    return picture;
}

// The drawing as sharp at twice the density.
QIcon layoutIcon(BoxLayout layout, BoxCorner corner, QSize size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(layoutPicture(layout, corner, size, ratio));
    return icon;
}

// A list of ticks for a text of words joined by commas (the analytics tools): a row per word of the option
// row, in its order, the word kept in the row's data.
constexpr int kWordRole = Qt::UserRole;
// A row greyed by the word that stands alone keeps here the tick it had, to get it back when that word is
// unticked.
constexpr int kTickBeforeRole = Qt::UserRole + 1;
// The word that tells whichever tool is on the page, and so stands alone: the others are greyed with it.
constexpr std::string_view kWhicheverTool = "auto";

QString toolCaption(std::string_view word) {
    if (word == "ga4")
        return ModernOptionsWindow::tr("Google Analytics 4 (gtag)");
    if (word == "gtm")
        return ModernOptionsWindow::tr("Google Tag Manager (dataLayer)");
    if (word == "plausible")
        return ModernOptionsWindow::tr("Plausible");
    if (word == "matomo")
        return ModernOptionsWindow::tr("Matomo");
    if (word == "fathom")
        return ModernOptionsWindow::tr("Fathom");
    if (word == "umami")
        return ModernOptionsWindow::tr("Umami");
    if (word == kWhicheverTool)
        return ModernOptionsWindow::tr("Whichever is on the page");
    return nameOf(word); // a tool added to the table shows its word until it is given a caption
}

QString toolRowTip(std::string_view word) {
    return word == kWhicheverTool
               ? ModernOptionsWindow::tr("Tells each of these tools that your page has when the box does "
                                         "something; ticked, it stands for all of them")
               : ModernOptionsWindow::tr("Ticked, the box tells this tool, if your page loads it");
}

QString wordOfRow(const QListWidgetItem& row) {
    return row.data(kWordRole).toString();
}

// While the word that stands alone is ticked, the others are unticked and greyed, their ticks kept for when
// it is unticked again.
void greyForWhichever(QListWidget& list) {
    const QSignalBlocker quiet(&list);
    bool whichever = false;
    for (int i = 0; i < list.count(); ++i)
        if (wordOfRow(*list.item(i)) == nameOf(kWhicheverTool))
            whichever = list.item(i)->checkState() == Qt::Checked;
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem& row = *list.item(i);
        if (wordOfRow(row) == nameOf(kWhicheverTool))
            continue;
        const bool greyed = !row.flags().testFlag(Qt::ItemIsUserCheckable);
        if (whichever && !greyed) {
            row.setData(kTickBeforeRole, int(row.checkState()));
            row.setCheckState(Qt::Unchecked);
            row.setFlags(row.flags() & ~Qt::ItemIsUserCheckable);
            row.setToolTip(ModernOptionsWindow::tr("Whichever is on the page tells this tool already"));
        } else if (!whichever && greyed) {
            row.setFlags(row.flags() | Qt::ItemIsUserCheckable);
            row.setCheckState(Qt::CheckState(row.data(kTickBeforeRole).toInt()));
            row.setToolTip(toolRowTip(wordOfRow(row).toStdString()));
        }
        row.setData(Qt::AccessibleDescriptionRole, row.toolTip());
    }
}

// Ticks the rows of the words in `value`; a word the list has no row for is not shown, and so not kept.
void showWords(QListWidget& list, const std::string& value) {
    const QStringList words = QString::fromStdString(value).split(u',');
    {
        const QSignalBlocker quiet(&list);
        for (int i = 0; i < list.count(); ++i) {
            QListWidgetItem& row = *list.item(i);
            row.setFlags(row.flags() | Qt::ItemIsUserCheckable);
            row.setData(kTickBeforeRole, int(Qt::Unchecked));
            const bool ticked = std::any_of(words.begin(), words.end(), [&](const QString& word) {
                return word.trimmed() == wordOfRow(row);
            });
            row.setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            row.setToolTip(toolRowTip(wordOfRow(row).toStdString()));
            row.setData(Qt::AccessibleDescriptionRole, row.toolTip());
        }
    }
    greyForWhichever(list);
}

// The ticked rows' words, in the list's order, joined by commas; a greyed row counts as not ticked.
std::string wordsOf(const QListWidget& list) {
    std::string words;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem& row = *list.item(i);
        if (row.flags().testFlag(Qt::ItemIsUserCheckable) && row.checkState() == Qt::Checked)
            words += (words.empty() ? "" : ",") + wordOfRow(row).toStdString();
    }
    return words;
}

void setMarked(QWidget& control, bool marked) {
    if (control.property(kProblemProperty).toBool() == marked)
        return;
    control.setProperty(kProblemProperty, marked);
    // The style sheet reads dynamic properties when it polishes a widget.
    control.style()->unpolish(&control);
    control.style()->polish(&control);
}

} // namespace

ModernOptionsWindow::ModernOptionsWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ModernOptionsWindow>()) {
    m_ui->setupUi(this);
    setUpFrame();
    applyLook();
    setControlFonts();
    groupOptions();
    alignFieldColumns();
    setUpLanguages();
    drawLayoutChoices();
    setUpAnalyticsList();
    bindControls();
    connectControls();
    connectHiddenFieldButtons();
    setUpFormFieldList();
    connectProviderFormReader();
    showOptions(TypedModernOptions{});
    // As wide as the main window, or as every page's caption in view if that is wider (the tab bar has no
    // scroll buttons, which would hide pages), as high as the layout asks, the problem line included.
    setFixedSize(sizeHint().expandedTo(QSize(kMainWindowWidth, 0)));
}

ModernOptionsWindow::~ModernOptionsWindow() = default;

void ModernOptionsWindow::setUpFrame() {
    setUpTitledWindow(*this, Qt::Dialog);
    setModal(true);
}

void ModernOptionsWindow::applyLook() {
    applyWindowLook(*this, true);
}

void ModernOptionsWindow::setControlFonts() {
    for (QGroupBox* frame : findChildren<QGroupBox*>())
        frame->setFont(verdanaFont(9, true));
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(sansSerifFont());
    }
    // Room for two lines of the longest problems, so that the window never changes size. What a form
    // read in gives often takes three, its address being long; never more, so that the fixed window is
    // never squeezed (the tooltip holds the whole).
    const int line = m_ui->LabelProblem->fontMetrics().lineSpacing();
    m_ui->LabelProblem->setMinimumHeight(2 * line + 2);
    m_ui->LabelFormFound->setFixedHeight(3 * line + 2);
}

void ModernOptionsWindow::groupOptions() {
    m_sendToOptions = new QButtonGroup(this);
    m_sendToOptions->addButton(m_ui->intSendToAddress);
    m_sendToOptions->addButton(m_ui->intSendToProvider);
    keepOneTabStop(*m_sendToOptions);
}

void ModernOptionsWindow::alignFieldColumns() {
    // The boxes of every page start at one line, so that they stay in place as the pages change; the
    // provider's fields are indented under their option.
    const QList<QGridLayout*> grids{m_ui->gridProvider, m_ui->gridWords,     m_ui->gridShape,  m_ui->gridBox,
                                    m_ui->gridOpens,    m_ui->gridAnalytics, m_ui->gridConsent};
    int widest = 0;
    for (QGridLayout* grid : grids)
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            if (auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget()); label && column == 0)
                widest = std::max(widest, label->sizeHint().width());
        }
    const int indent = m_ui->gridProvider->contentsMargins().left();
    for (QGridLayout* grid : grids) {
        grid->setColumnMinimumWidth(0, grid == m_ui->gridProvider ? widest : widest + indent);
        // The boxes take the room; the buttons beside them stay as wide as their captions need.
        grid->setColumnStretch(1, 1);
    }
    // The line that says what the phone layout means for search ranking wraps in the boxes' column.
    m_ui->LabelPhoneRanking->setMinimumHeight(2 * m_ui->LabelPhoneRanking->fontMetrics().lineSpacing());
    // Rows of the table and the list as high as a line of text, and four of each in view.
    QTableWidget* table = m_ui->grdHiddenFields;
    const int row = lineRowHeight(*table);
    table->verticalHeader()->setDefaultSectionSize(row);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 4 * row + 2 * table->frameWidth());
    table->horizontalHeader()->resizeSection(0, 150);
    QListWidget* list = m_ui->lstFormFields;
    list->setUniformItemSizes(true);
    list->setFixedHeight(4 * row + 2 * list->frameWidth());
    // The choice of where the answer is shown fits the window's width; its list shows each choice whole.
    QComboBox* answer = m_ui->intSubmitTarget;
    answer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    answer->setMinimumContentsLength(20);
    answer->view()->setMinimumWidth(answer->view()->sizeHintForColumn(0));
}

void ModernOptionsWindow::bindControls() {
    for (const OptionRow& row : kOptions) {
        if (!boundInThisWindow(row))
            continue;
        QWidget* control = findChild<QWidget*>(nameOf(row.control));
        // A row without its control is a fault of the build, said at once rather than met as a crash later.
        if (control == nullptr)
            qFatal("the option table names the control %s, which modern_options_window.ui does not have",
                   row.control.data());
        m_bound.push_back({&row, control});
        // A number's range is the row's, and every control says what it opens with.
        if (auto* number = qobject_cast<QSpinBox*>(control))
            number->setRange(row.special.value_or(row.least), row.most);
        showDefault(row, *control);
    }
}

void ModernOptionsWindow::showDefault(const OptionRow& row, QWidget& control) {
    const std::string value = OptionDefault(row);
    QString shown = QString::fromStdString(value);
    if (auto* number = qobject_cast<QSpinBox*>(&control))
        shown = number->locale().toString(std::stoi(value)) + number->suffix();
    if (auto* number = qobject_cast<QSpinBox*>(&control);
        number && std::stoi(value) == number->minimum() && !number->specialValueText().isEmpty())
        shown = number->specialValueText();
    if (auto* choices = qobject_cast<QComboBox*>(&control); choices && !choices->isEditable())
        shown = choices->itemText(choiceIndex(row, value));
    if (qobject_cast<QCheckBox*>(&control))
        shown = value == "true" ? tr("ticked") : tr("not ticked");
    if (shown.isEmpty())
        return;
    const QString tip = control.toolTip();
    control.setToolTip((tip.isEmpty() ? QString() : tip + u'\n') + tr("Default: %1").arg(shown));
}

int ModernOptionsWindow::choiceIndex(const OptionRow& row, const std::string& word) {
    for (std::size_t i = 0; i < row.choices.size(); ++i)
        if (row.choices[i].word == word)
            return static_cast<int>(i);
    return 0;
}

void ModernOptionsWindow::connectControls() {
    connect(m_ui->intSendToProvider, &QRadioButton::toggled, this,
            &ModernOptionsWindow::enableProviderFields);
    for (const BoundControl& bound : m_bound) {
        QWidget* control = bound.control;
        auto* choices = qobject_cast<QComboBox*>(control);
        if (auto* box = qobject_cast<QLineEdit*>(control))
            connect(box, &QLineEdit::textChanged, this, &ModernOptionsWindow::checkOptions);
        else if (auto* number = qobject_cast<QSpinBox*>(control))
            // A number may choose what else counts (a phone width of None leaves no phone layout).
            connect(number, &QSpinBox::valueChanged, this, &ModernOptionsWindow::enableByRules);
        else if (auto* tick = qobject_cast<QCheckBox*>(control))
            connect(tick, &QCheckBox::toggled, this, &ModernOptionsWindow::enableByRules);
        else if (auto* list = qobject_cast<QListWidget*>(control))
            connect(list, &QListWidget::itemChanged, this, [this, list] {
                greyForWhichever(*list);
                checkOptions();
            });
        else if (choices != nullptr && choices->isEditable())
            connect(choices, &QComboBox::editTextChanged, this, &ModernOptionsWindow::checkOptions);
        else if (choices != nullptr)
            // The layouts choose which of their options count; the thanks' hint follows the route as well
            // as the language.
            connect(choices, &QComboBox::currentIndexChanged, this, &ModernOptionsWindow::enableByRules);
    }
    connect(m_ui->intPhoneLayout, &QComboBox::currentIndexChanged, this,
            &ModernOptionsWindow::showPhoneRanking);
    showPhoneRanking();
    connect(m_ui->cmdRestoreDefaults, &QPushButton::clicked, this, &ModernOptionsWindow::restoreDefaults);
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ModernOptionsWindow::connectHiddenFieldButtons() {
    QTableWidget* table = m_ui->grdHiddenFields;
    connect(table, &QTableWidget::itemChanged, this, &ModernOptionsWindow::checkOptions);
    connect(table, &QTableWidget::currentCellChanged, this, &ModernOptionsWindow::enableRowButtons);
    connect(m_ui->cmdAddHiddenField, &QPushButton::clicked, this, &ModernOptionsWindow::addHiddenField);
    connect(m_ui->cmdEditHiddenField, &QPushButton::clicked, this, &ModernOptionsWindow::editHiddenField);
    connect(m_ui->cmdRemoveHiddenField, &QPushButton::clicked, this, &ModernOptionsWindow::removeHiddenField);
}

void ModernOptionsWindow::setUpFormFieldList() {
    m_ui->lstFormFields->setItemDelegate(new CheckListDelegate(m_ui->lstFormFields));
    connect(m_ui->lstFormFields, &QListWidget::itemChanged, this, &ModernOptionsWindow::checkOptions);
}

void ModernOptionsWindow::connectProviderFormReader() {
    connect(m_ui->cmdReadForm, &QPushButton::clicked, this, &ModernOptionsWindow::readPastedForm);
    connect(m_ui->cmdOpenFormFile, &QPushButton::clicked, this, &ModernOptionsWindow::openFormFile);
    const auto pasted = [this] {
        m_ui->cmdReadForm->setEnabled(!m_ui->strFormCode->document()->isEmpty());
        setMarked(*m_ui->strFormCode, false);
    };
    connect(m_ui->strFormCode, &QPlainTextEdit::textChanged, this, pasted);
    pasted();
}

void ModernOptionsWindow::showOptions(const TypedModernOptions& options) {
    // What was read before belongs to the options shown before.
    m_ui->strFormCode->clear();
    showLine(*m_ui->LabelFormFound, QString());
    showControls(options);
}

void ModernOptionsWindow::showControls(const TypedModernOptions& options) {
    m_filling = true;
    const ModernOptions& typed = options.typed;
    (options.toProvider ? m_ui->intSendToProvider : m_ui->intSendToAddress)->setChecked(true);
    PopupSettings shown;
    shown.modern = typed;
    for (const BoundControl& bound : m_bound)
        showValue(*bound.row, *bound.control, OptionText(*bound.row, shown));
    showHiddenFields(typed.hiddenFields);
    m_emailPosition = typed.emailPosition;
    m_enctype = typed.enctype;
    showFormFields(typed.formFields);
    m_filling = false;
    enableByRules(); // and checks the options shown
}

void ModernOptionsWindow::showValue(const OptionRow& row, QWidget& control, const std::string& value) {
    auto* choices = qobject_cast<QComboBox*>(&control);
    if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        box->setText(QString::fromStdString(value));
        box->setCursorPosition(0);
    } else if (auto* number = qobject_cast<QSpinBox*>(&control)) {
        number->setValue(std::stoi(value));
    } else if (auto* tick = qobject_cast<QCheckBox*>(&control)) {
        tick->setChecked(value == "true");
    } else if (auto* list = qobject_cast<QListWidget*>(&control)) {
        showWords(*list, value);
    } else if (choices != nullptr && choices->isEditable()) {
        showLanguage(value);
    } else if (choices != nullptr) {
        choices->setCurrentIndex(choiceIndex(row, value));
    }
}

std::string ModernOptionsWindow::valueOf(const OptionRow& row, const QWidget& control) const {
    if (const auto* box = qobject_cast<const QLineEdit*>(&control))
        return box->text().toStdString();
    if (const auto* number = qobject_cast<const QSpinBox*>(&control))
        return std::to_string(number->value());
    if (const auto* tick = qobject_cast<const QCheckBox*>(&control))
        return tick->isChecked() ? "true" : "false";
    if (const auto* list = qobject_cast<const QListWidget*>(&control))
        return wordsOf(*list);
    const auto* choices = qobject_cast<const QComboBox*>(&control);
    if (choices != nullptr && choices->isEditable())
        return language();
    if (choices != nullptr && choices->currentIndex() >= 0 &&
        static_cast<std::size_t>(choices->currentIndex()) < row.choices.size())
        return std::string(row.choices[static_cast<std::size_t>(choices->currentIndex())].word);
    return {};
}

void ModernOptionsWindow::showEvent(QShowEvent* event) {
    // Each opening starts where the provider's form is read in.
    m_ui->tabPages->setCurrentWidget(m_ui->pageForm);
    m_ui->strFormCode->setFocus();
    QDialog::showEvent(event);
}

TypedModernOptions ModernOptionsWindow::options() const {
    PopupSettings read;
    for (const BoundControl& bound : m_bound)
        SetOptionText(*bound.row, read, valueOf(*bound.row, *bound.control));
    TypedModernOptions options;
    options.typed = std::move(read.modern);
    options.toProvider = m_ui->intSendToProvider->isChecked();
    options.typed.hiddenFields = hiddenFields();
    options.typed.emailPosition = m_emailPosition;
    options.typed.enctype = m_enctype;
    options.typed.formFields = formFields();
    return options;
}

void ModernOptionsWindow::setUpLanguages() {
    QComboBox* languages = m_ui->cboLanguage;
    for (const BoxWords& words : BuiltInLanguages())
        languages->addItem(
            tr("%1 (%2)", "a language's own name, then its tag")
                .arg(toQString(std::string(words.ownName)), toQString(std::string(words.language))),
            toQString(std::string(words.language)));
    languages->lineEdit()->setPlaceholderText(tr("The page's own (English texts)"));
    // A screen reader announces the typed text's box, not the combo box the label names: it needs the
    // label's words (without the access key's mark) of its own, or it is read as "text".
    languages->lineEdit()->setAccessibleName(m_ui->LabelLanguage->text().remove(u'&'));
    // Room for the hint and the longest name; the column's other boxes take the same width.
    languages->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    languages->setMinimumContentsLength(28);
    languages->setCompleter(nullptr); // a typed "d" must stay a "d", not become "Deutsch (de)"
    // The caption is the main window's, which this window does not show.
    m_ui->strHeading->setPlaceholderText(tr("The button's caption"));
    m_ui->strSubmitCaption->setPlaceholderText(tr("The button's caption"));
}

std::string ModernOptionsWindow::language() const {
    const QString typed = m_ui->cboLanguage->currentText().trimmed();
    const int picked = m_ui->cboLanguage->findText(typed, Qt::MatchExactly);
    return (picked >= 0 ? m_ui->cboLanguage->itemData(picked).toString() : typed).toStdString();
}

void ModernOptionsWindow::showLanguage(const std::string& tag) {
    QComboBox* languages = m_ui->cboLanguage;
    const int known = languages->findData(toQString(tag));
    languages->setCurrentIndex(known);
    if (known < 0)
        languages->setEditText(toQString(tag));
}

void ModernOptionsWindow::showDefaultWords() {
    const ModernOptions posted = options().posted();
    const BoxWords& words = WordsFor(IsWellFormedLanguageTag(posted.lang) ? posted.lang : std::string());
    const auto hint = [](QLineEdit* box, std::string_view text) {
        box->setPlaceholderText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    hint(m_ui->strEmailLabel, words.emailLabel);
    hint(m_ui->strCloseName, words.closeName);
    hint(m_ui->strNeverAgainText, words.neverAgain);
    hint(m_ui->strOptionalMark, words.optionalMark);
    hint(m_ui->strThanks, DefaultThanks(posted));
}

void ModernOptionsWindow::restoreDefaults() {
    showOptions(TypedModernOptions{});
}

void ModernOptionsWindow::enableProviderFields() {
    enableByRules();
}

// Each control greyed, with its labels, while its rule is not met: a provider's option while the box mails
// the address, an option that goes with a switch while the switch is off (or itself greyed), an option the
// chosen layouts do not have. The form's fields come with the provider too.
void ModernOptionsWindow::enableByRules() {
    if (m_filling)
        return;
    const auto enable = [this](QWidget* control, bool on) {
        control->setEnabled(on);
        for (QLabel* label : labelsOf(*this, control))
            label->setEnabled(on);
    };
    for (const OptionRow& row : kOptions)
        if ((row.rules & kModernOnly) && !row.control.empty())
            enable(findChild<QWidget*>(nameOf(row.control)), counts(row));
    m_ui->LabelPhoneRanking->setEnabled(m_ui->intPhoneLayout->isEnabled());
    m_ui->cmdAddHiddenField->setEnabled(m_ui->intSendToProvider->isChecked());
    enableRowButtons();
    checkOptions();
}

bool ModernOptionsWindow::counts(const OptionRow& row) const {
    const bool provider = m_ui->intSendToProvider->isChecked();
    // The form's fields are the provider's, though on the command line they go with its form.
    if (row.name == "ask")
        return provider;
    bool on = (!(row.rules & kProviderOnly) || provider) && layoutsHave(row);
    if (!row.needs.empty()) {
        const OptionRow& needed = OptionNamed(row.needs);
        const auto* tick = findChild<QCheckBox*>(nameOf(needed.control));
        on = on && tick != nullptr && tick->isChecked() && counts(needed);
    }
    return on;
}

bool ModernOptionsWindow::layoutsHave(const OptionRow& row) const {
    const auto chosen = [this](std::string_view name) {
        const OptionRow& shown = OptionNamed(name);
        return valueOf(shown, *findChild<QWidget*>(nameOf(shown.control)));
    };
    // A form in the page is the page's own: it takes no other shape on a phone, sits in no corner, and
    // nothing closes it for a tab to bring back.
    const bool inPage = chosen("layout") == "inline";
    if (row.name == "phone-width" || row.name == "teaser")
        return !inPage;
    // Without a phone width no window is a phone.
    const bool phone = !inPage && chosen("phone-width") != "0";
    if (row.name == "phone-layout")
        return phone;
    if (row.name == "corner")
        return chosen("layout") == "corner" || (phone && chosen("phone-layout") == "corner");
    return true;
}

void ModernOptionsWindow::showPhoneRanking() {
    const OptionRow& row = OptionNamed("phone-layout");
    showLine(*m_ui->LabelPhoneRanking,
             valueOf(row, *m_ui->intPhoneLayout) == "modal"
                 ? tr("A dialog covering a phone's screen can rank this page lower in search results.")
                 : tr("Search engines accept a bar or a small panel on phones."));
}

void ModernOptionsWindow::setUpAnalyticsList() {
    QListWidget* list = m_ui->lstAnalytics;
    list->setItemDelegate(new CheckListDelegate(list));
    for (const OptionChoice& choice : OptionNamed("analytics").choices) {
        auto* row = new QListWidgetItem(toolCaption(choice.word), list);
        row->setData(kWordRole, nameOf(choice.word));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    // Every tool in view, without a scroll bar.
    list->setUniformItemSizes(true);
    list->setFixedHeight(list->count() * lineRowHeight(*list) + 2 * list->frameWidth());
    m_ui->LabelAnalyticsNote->setMinimumHeight(2 * m_ui->LabelAnalyticsNote->fontMetrics().lineSpacing());
}

void ModernOptionsWindow::drawLayoutChoices() {
    const QSize size(30, 20);
    for (QComboBox* choices : {m_ui->intLayout, m_ui->intPhoneLayout}) {
        const OptionRow& row = OptionNamed(choices == m_ui->intLayout ? "layout" : "phone-layout");
        for (std::size_t i = 0; i < row.choices.size() && int(i) < choices->count(); ++i)
            choices->setItemIcon(int(i), layoutIcon(BoxLayout(row.choices[i].number), BoxCorner::End, size));
        choices->setIconSize(size);
    }
    const OptionRow& corners = OptionNamed("corner");
    for (std::size_t i = 0; i < corners.choices.size() && int(i) < m_ui->intCorner->count(); ++i)
        m_ui->intCorner->setItemIcon(
            int(i), layoutIcon(BoxLayout::Corner, BoxCorner(corners.choices[i].number), size));
    m_ui->intCorner->setIconSize(size);
}

void ModernOptionsWindow::enableRowButtons() {
    const bool row = m_ui->grdHiddenFields->isEnabled() && m_ui->grdHiddenFields->currentRow() >= 0;
    m_ui->cmdEditHiddenField->setEnabled(row);
    m_ui->cmdRemoveHiddenField->setEnabled(row);
}

void ModernOptionsWindow::checkOptions() {
    if (m_filling)
        return;
    m_problems = CheckModernOptions(options().posted());
    showDefaultWords();
    markProblems();
    showLine(*m_ui->LabelProblem, m_problems.empty() ? QString() : problemText(m_problems.front()));
    m_ui->cmdOK->setEnabled(m_problems.empty());
}

void ModernOptionsWindow::markProblems() {
    // Every control a kind of problem names (generator/problem_kinds.h), outlined while a problem is about
    // it.
    for (const ProblemKindRow& row : kProblemKinds) {
        QWidget* control = controlOf(row.kind);
        if (control == nullptr)
            continue;
        const auto at = std::find_if(m_problems.begin(), m_problems.end(), [&](const Problem& problem) {
            return controlOf(problem.kind) == control;
        });
        setMarked(*control, at != m_problems.end());
        // A screen reader tells the problem with the control.
        control->setAccessibleDescription(at != m_problems.end() ? problemText(*at) : QString());
    }
    // A page's caption in the outline's red while a control on it is outlined, so that a problem on a page
    // not shown is found.
    QTabWidget* pages = m_ui->tabPages;
    for (int i = 0; i < pages->count(); ++i) {
        const auto marked = [page = pages->widget(i)](const QWidget* control) {
            return page->isAncestorOf(control) && control->property(kProblemProperty).toBool();
        };
        const QList<QWidget*> controls = pages->widget(i)->findChildren<QWidget*>();
        const bool any = std::any_of(controls.begin(), controls.end(), marked);
        pages->tabBar()->setTabTextColor(i, any ? QColor(0xCC, 0x00, 0x00) : QColor());
    }
}

QWidget* ModernOptionsWindow::controlOf(Problem::Kind kind) const {
    const std::string_view name = ControlOf(kind);
    if (name.empty())
        return nullptr;
    auto* control = findChild<QWidget*>(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
    Q_ASSERT_X(control, "controlOf", "a control named in kProblemKinds is not in the window");
    return control;
}

void ModernOptionsWindow::readPastedForm() {
    // The raw text keeps no-break spaces as pasted; its paragraphs are separated by U+2029.
    QString text = m_ui->strFormCode->document()->toRawText();
    readForm(text.replace(QChar::ParagraphSeparator, u'\n').toStdString());
}

void ModernOptionsWindow::openFormFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open your provider's sign-up form"), QString(),
                                     tr("Web pages (*.html *.htm);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showFormProblem(formFileNotReadText(path, file.errorString()));
        return;
    }
    if (file.size() > kLargestFormFile) {
        showFormProblem(problemText(Problem{Problem::Kind::ProviderFormTooLarge, {}, {}}));
        return;
    }
    const QString text = pageText(file.readAll());
    m_ui->strFormCode->setPlainText(text);
    readForm(text.toStdString());
}

void ModernOptionsWindow::readForm(const std::string& html) {
    const Result<ProviderForm> form = ReadProviderForm(html);
    if (!form.ok()) {
        showFormProblem(problemText(form.problem()));
        setMarked(*m_ui->strFormCode, true);
        return;
    }
    // The form gives what it knows; the box's own texts stay the user's.
    TypedModernOptions read = options();
    TakeProviderForm(form.value(), read.typed);
    read.toProvider = true;
    showControls(read);
    setMarked(*m_ui->strFormCode, false);
    setMarked(*m_ui->LabelFormFound, false);
    showLine(*m_ui->LabelFormFound, providerFormFoundText(form.value()));
}

void ModernOptionsWindow::showFormProblem(const QString& text) {
    setMarked(*m_ui->LabelFormFound, true);
    showLine(*m_ui->LabelFormFound, text);
}

std::vector<HiddenField> ModernOptionsWindow::hiddenFields() const {
    const QTableWidget* table = m_ui->grdHiddenFields;
    std::vector<HiddenField> fields;
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto text = [&](int column) {
            const QTableWidgetItem* cell = table->item(row, column);
            return cell ? cell->text().toStdString() : std::string();
        };
        fields.push_back({text(0), text(1)});
    }
    return fields;
}

void ModernOptionsWindow::showHiddenFields(const std::vector<HiddenField>& fields) {
    QTableWidget* table = m_ui->grdHiddenFields;
    const QSignalBlocker quiet(table);
    table->setRowCount(0);
    for (const HiddenField& field : fields) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(toQString(field.name)));
        table->setItem(row, 1, new QTableWidgetItem(toQString(field.value)));
    }
    table->setCurrentCell(-1, -1);
    enableRowButtons();
}

void ModernOptionsWindow::addHiddenField() {
    QTableWidget* table = m_ui->grdHiddenFields;
    const int row = table->rowCount();
    {
        const QSignalBlocker quiet(table);
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem);
        table->setItem(row, 1, new QTableWidgetItem);
    }
    table->setCurrentCell(row, 0);
    table->setFocus(Qt::OtherFocusReason);
    table->editItem(table->item(row, 0));
    checkOptions();
}

void ModernOptionsWindow::editHiddenField() {
    QTableWidget* table = m_ui->grdHiddenFields;
    if (QTableWidgetItem* cell = table->item(table->currentRow(), std::max(table->currentColumn(), 0))) {
        table->setFocus(Qt::OtherFocusReason);
        table->editItem(cell);
    }
}

void ModernOptionsWindow::removeHiddenField() {
    QTableWidget* table = m_ui->grdHiddenFields;
    const int row = table->currentRow();
    if (row < 0)
        return;
    // The e-mail input and the form's fields keep their places among the fields that stay.
    ModernOptions kept = options().typed;
    RemoveHiddenField(kept, static_cast<std::size_t>(row));
    m_emailPosition = kept.emailPosition;
    m_formFields = kept.formFields;
    table->removeRow(row);
    enableRowButtons();
    checkOptions();
}

std::vector<FormField> ModernOptionsWindow::formFields() const {
    std::vector<FormField> fields = m_formFields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QListWidgetItem* row = m_ui->lstFormFields->item(static_cast<int>(i));
        if (row->flags().testFlag(Qt::ItemIsUserCheckable))
            fields[i].asked = row->checkState() == Qt::Checked;
    }
    return fields;
}

void ModernOptionsWindow::showFormFields(const std::vector<FormField>& fields) {
    QListWidget* list = m_ui->lstFormFields;
    const QSignalBlocker quiet(list);
    list->clear();
    m_formFields = fields;
    for (const FormField& field : fields)
        list->addItem(formFieldRow(field));
    if (fields.empty())
        list->addItem(noFormFieldsRow());
}

} // namespace tindlewick::ui
