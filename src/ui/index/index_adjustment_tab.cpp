/*
 * Builds the index adjustment page and moves its data between the widgets, the stored category
 * entries and the result store. Category texts live in entries_ and the table rows only display
 * them, while the money fields, auxiliary boxes and check box are their own storage, read back by
 * case_section(). Edits come through the form, a typed cell or set_entry(), and all reach
 * store_entry(), which reports the changed input. calculate() stores the engine's result and
 * passes it to show_result(), which fills the two result columns and the summary. Rows are
 * identified by the category code under Qt::UserRole in the first column, not by position or
 * label.
 */
#include "ui/index/index_adjustment_tab.h"

#include "case/engine_input.h"
#include "platform/text/number_text.h"
#include "report/excel_export.h"
#include "report/shown_outcome.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/adjustment_date_lookup.h"
#include "ui/index/category_dialog.h"
#include "ui/session/result_store.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/adjustment_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/display_sizing.h"
#include "ui/widgets/entry_hint.h"
#include "ui/widgets/form_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace semir::ui {

// The position ties three arrays together: key i belongs to kAuxFields[i] and aux_entries_[i], so
// a change of order has to be made in both tables. The same strings are spelled out in
// case_section() and show_case_section() and form part of the entries' object names.
const std::array<const char*, 8> IndexAdjustmentTab::AUX_KEYS = {
    "labor_cost_amount", "direct_labor_cost", "material_cost",    "standard_market_price_total",
    "accident_rate",     "safety_rate",       "labor_base_index", "labor_compare_index",
};

namespace {

// Table columns, left to right.
enum Column { kCategory = 0, kAmount, kBaseIndex, kCompareIndex, kWeight, kCoefficient, kColumnCount };

// One column of the table. build_layout() puts the key under Qt::UserRole of the heading; the
// alignment serves the heading and the rows alike, including those show_result() adds later.
struct ColumnSpec {
    const char* key;
    const char* heading;
    int width;  // pixels
    Qt::Alignment alignment;
};

// Indexed by the Column values, so the order here must follow that enumeration.
const std::array<ColumnSpec, kColumnCount> kColumns = {{
    {"category", "비목군", 160, Qt::AlignLeft | Qt::AlignVCenter},
    // Figures from the right, as in a spreadsheet.
    {"amount", "금액", 110, Qt::AlignRight | Qt::AlignVCenter},
    {"base_index", "기준시점지수", 110, Qt::AlignRight | Qt::AlignVCenter},
    {"compare_index", "비교시점지수", 110, Qt::AlignRight | Qt::AlignVCenter},
    {"weight", "계수(가중치)", 110, Qt::AlignRight | Qt::AlignVCenter},
    {"coefficient", "조정기준일계수", 110, Qt::AlignRight | Qt::AlignVCenter},
}};

constexpr int kTableRows = 20;  // the seventeen editable categories plus H, I and Z

// One auxiliary entry: its box label, and whether it holds a fraction (which may also be typed as a
// percentage, "3.73%"). What it starts with is the case's (IndexSection).
struct AuxField {
    const char* label;
    bool rate = false;
};

// In the order of IndexAdjustmentTab::AUX_KEYS.
const std::array<AuxField, 8> kAuxFields = {{
    {"노무비(A) 금액"},
    {"직접노무비"},
    {"재료비 합"},
    {"표준시장단가 합"},
    {"산재보험료율", true},
    {"산업안전보건관리비율", true},
    {"노무비 기준지수"},
    {"노무비 비교지수"},
}};

// Display text for a cell with nothing to show: a result column without a figure, or an index
// column of a category without an entry. It is never read back as input, because cell_text() takes
// its text from entries_.
const QString kNoResult = QStringLiteral("-");

// A weight or coefficient as shown: already at its places (shown_index_columns), no separators.
QString column_figure(const Decimal& value) { return qtext(fixed_text(value, INDEX_COLUMN_PLACES)); }

bool is_editable(CostCategory category) {
    return std::find(EDITABLE_CATEGORIES.begin(), EDITABLE_CATEGORIES.end(), category) != EDITABLE_CATEGORIES.end();
}

// The amount and the two indices of a category's row, as its entry holds them.
void show_entry(QTreeWidgetItem* row, const CategoryTexts& entry) {
    // Only the amount is reformatted for display. The entry keeps its own text, so the cell and
    // the stored amount may differ in form.
    row->setText(kAmount, format_typed_amount(entry.amount));
    row->setText(kBaseIndex, qtext(entry.base_index));
    row->setText(kCompareIndex, qtext(entry.compare_index));
}

// The category table: the double-click of the first mouse button anywhere on it, and a preferred
// height of twenty rows.
class CategoryTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // May be empty; the event handler tests it before the call.
    std::function<void()> on_left_double_click;

    // Adds up the header, twenty rows and the frame at top and bottom. With a font 16 pixels high
    // a row counts 16 + 6 = 22, so the rows take 440 pixels. It is a preference only: given less
    // height, the table scrolls.
    [[nodiscard]] QSize sizeHint() const override {
        QSize hint = QTreeWidget::sizeHint();
        const int row_height = fontMetrics().height() + 6;
        hint.setHeight(header()->sizeHint().height() + row_height * kTableRows + 2 * frameWidth());
        return hint;
    }

protected:
    // The base class handles the event first, so selection and cell editing are dealt with before
    // the callback, which may open a modal form and not return until that is closed.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTreeWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && on_left_double_click) on_left_double_click();
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// IndexAdjustmentTab

IndexAdjustmentTab::IndexAdjustmentTab(QTabWidget* parent, PageServices services)
    : QWidget(parent),
      services_(std::move(services)),
      undo_(
          services.history, [this] { return case_section(); },
          [this](const IndexSection& section) { show_case_section(section); }) {
    // The two functions handed to undo_ read and write the widgets, so they can run only once
    // build_layout() has created them. The connections below depend on the same order.
    setObjectName("index_adjustment_tab");
    build_layout();
    // textChanged also fires when code sets a different text, so an import, an opened case or an
    // undo step reports changed inputs just as typing does. toggled does the same for the check
    // box.
    for (QLineEdit* entry : {net_cost_entry_, applicable_price_base_entry_}) {
        connect(entry, &QLineEdit::textChanged, this,
                [this] { services_.results.note_inputs_changed(InputScope::index); });
    }
    for (QLineEdit* entry : aux_entries_) {
        connect(entry, &QLineEdit::textChanged, this,
                [this] { services_.results.note_inputs_changed(InputScope::index); });
    }
    connect(index_method_in_contract_check_, &QCheckBox::toggled, this,
            [this] { services_.results.note_inputs_changed(InputScope::index); });
}

const std::optional<IndexAdjustmentResult>& IndexAdjustmentTab::last_result() const {
    return services_.results.last_index_result();
}

void IndexAdjustmentTab::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    // 1. The two money fields.
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("순공사금액"), this));
    net_cost_entry_ = new QLineEdit(this);
    net_cost_entry_->setObjectName("net_cost_entry");
    set_width_in_chars(net_cost_entry_, 18);
    // The layout receives the widget returned by the helper, while the member goes on pointing at
    // the entry itself, whose text the other methods read.
    strip->addWidget(with_amount_hint(net_cost_entry_, this));
    strip->addSpacing(8);
    strip->addWidget(new QLabel(QStringLiteral("물가변동적용대가(부가세포함)"), this));
    applicable_price_base_entry_ = new QLineEdit(this);
    applicable_price_base_entry_->setObjectName("applicable_price_base_entry");
    set_width_in_chars(applicable_price_base_entry_, 18);
    strip->addWidget(with_amount_hint(applicable_price_base_entry_, this));
    strip->addSpacing(8);
    // The decree allows the index method only when the contract names it: asked once per case, and
    // without it the result and the review opinion carry the warning.
    index_method_in_contract_check_ = new QCheckBox(QStringLiteral("계약서에 지수조정률 적용 명시"), this);
    index_method_in_contract_check_->setObjectName("index_method_in_contract_check");
    index_method_in_contract_check_->setToolTip(
        QStringLiteral("계약서에 지수조정률로 조정한다는 뜻이 적혀 있으면 선택하세요. 적혀 있지 않으면 "
                       "품목조정률로만 조정할 수 있습니다."));
    strip->addWidget(index_method_in_contract_check_);
    strip->addStretch(1);
    layout->addLayout(strip);

    // 2. The auxiliary inputs of H and I, two lines of four.
    auto* aux_box = new QGroupBox(QStringLiteral("H(산재보험료)·I(산업안전보건관리비) 보조입력 — 해당 없으면 0"), this);
    aux_box->setObjectName("aux_box");
    auto* aux_grid = new QGridLayout(aux_box);
    aux_grid->setContentsMargins(6, 6, 6, 6);
    for (std::size_t i = 0; i < AUX_KEYS.size(); ++i) {
        // Each field takes two grid columns, label then entry. For i = 5 (safety_rate) the line is
        // 5 / 4 = 1 and the label's column (5 % 4) * 2 = 2, which puts the entry in column 3.
        const int line = static_cast<int>(i / 4);
        const int column = static_cast<int>(i % 4) * 2;
        aux_grid->addWidget(new QLabel(QString::fromUtf8(kAuxFields.at(i).label), aux_box), line, column,
                            Qt::AlignRight | Qt::AlignVCenter);
        auto* entry = new QLineEdit(aux_box);
        entry->setObjectName(QStringLiteral("aux_%1_entry").arg(QString::fromLatin1(AUX_KEYS.at(i))));
        set_width_in_chars(entry, 12);
        // Only the two rate fields are wrapped with the rate hint. aux_entries_ still receives the
        // bare entry in both cases.
        aux_grid->addWidget(kAuxFields.at(i).rate ? with_rate_hint(entry, aux_box) : entry, line, column + 1,
                            Qt::AlignLeft);
        aux_entries_.at(i) = entry;
    }
    // The fields fill columns 0 to 7, so the empty column 8 takes the spare width and keeps them
    // together on the left.
    aux_grid->setColumnStretch(8, 1);
    layout->addWidget(aux_box);

    // 3. The category table, one row per editable category to begin with.
    auto* tree = new CategoryTree(this);
    // The local pointer keeps the CategoryTree type, needed further down to set
    // on_left_double_click, which a QTreeWidget pointer does not offer.
    tree_ = tree;
    tree_->setObjectName("category_table");
    tree_->setColumnCount(kColumnCount);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The amount and the indices are typed in their cells; a double-click on the category's name opens
    // its form.
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The delegate receives this page as its TypedCells, the interface behind cell_text() and
    // type_in_cell(), so that typed text is checked and stored in entries_ and not merely written
    // into the item.
    tree_->setItemDelegate(new CellEntryDelegate(tree_, *this));
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->header()->setStretchLastSection(false);
    auto* heading = new QTreeWidgetItem;
    for (int column = 0; column < kColumnCount; ++column) {
        const ColumnSpec& spec = kColumns.at(static_cast<std::size_t>(column));
        heading->setText(column, QString::fromUtf8(spec.heading));
        heading->setTextAlignment(column, spec.alignment);
        heading->setData(column, Qt::UserRole, QString::fromLatin1(spec.key));
    }
    tree_->setHeaderItem(heading);
    for (int column = 0; column < kColumnCount; ++column) {
        tree_->setColumnWidth(column, kColumns.at(static_cast<std::size_t>(column)).width);
    }
    for (const CategoryLabel& entry : CATEGORY_LABELS) {
        // Passing the tree as parent appends the row and gives the tree ownership of it. The row
        // starts without an entry in entries_: the "0" and the dashes are display only.
        auto* row = new QTreeWidgetItem(
            tree_, {QString::fromUtf8(entry.label), QStringLiteral("0"), kNoResult, kNoResult, kNoResult, kNoResult});
        // The row's identity, which row_of() compares and cost_category_from_value() turns back
        // into a category. It is the bare code, such as "B'", and not the label shown in the cell.
        row->setData(kCategory, Qt::UserRole, category_value(entry.category));
        // The flag covers the whole row, including the name and result columns. Which columns
        // accept typing is decided by cell_field(), which knows only the amount and the two
        // indices.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        for (int column = 0; column < kColumnCount; ++column) {
            row->setTextAlignment(column, kColumns.at(static_cast<std::size_t>(column)).alignment);
        }
    }
    // A double-click on a figure starts the cell editor, so the form opens from the name column
    // only. With no current cell the column is -1 and nothing happens.
    tree->on_left_double_click = [this] {
        if (tree_->currentIndex().column() == kCategory) on_double_click();
    };
    // The stretch factor lets the table take spare height ahead of the items added without one.
    layout->addWidget(tree_, 3);

    // 4. Where the indices come from.
    auto* note = new QLabel(
        QStringLiteral(
            "※ A(노무비, 건설계약관리연구소)와 C/D/E/F(생산자물가지수, 한국은행 ECOS)는 지수 자동조회가 됩니다. "
            "G(표준시장단가)는 품목단가표라 지수 자동입력은 안 되지만, 어느 공고문을 봐야 하는지는 확인할 수 "
            "있습니다. H~N(보험료 등)은 직접 입력해주세요."),
        this);
    note->setObjectName("source_note_label");
    note->setStyleSheet(QStringLiteral("color: #888888;"));
    note->setWordWrap(true);
    layout->addWidget(note);

    // 5. The actions.
    auto* buttons = new QHBoxLayout;
    // Wires a button to a member function and appends it to the row, so the order of the calls is
    // the order on screen. The undo and redo buttons come from undo_ instead and are inserted
    // between these calls.
    const auto add_button = [&](const QString& text, const char* name, void (IndexAdjustmentTab::*slot)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    add_button(QStringLiteral("지수 자동조회(A/C/D/E/F)"), "fetch_indices_button", &IndexAdjustmentTab::fetch_indices);
    add_button(QStringLiteral("표준시장단가 공고 확인(G)"), "check_market_price_notices_button",
               &IndexAdjustmentTab::check_market_price_notices);
    add_button(QStringLiteral("조정기준일 찾기"), "find_adjustment_date_button",
               &IndexAdjustmentTab::find_adjustment_date);
    buttons->addWidget(undo_.make_button(this, "undo_index_button",
                                         QStringLiteral("이 사례의 마지막 변경(비목 입력·지수 조회·불러오기, 다른 "
                                                        "탭과 공통 정보 포함)을 되돌립니다 (Ctrl+Z)")));
    buttons->addWidget(
        undo_.make_redo_button(this, "redo_index_button", QStringLiteral("되돌린 변경을 다시 적용합니다 (Ctrl+Y)")));
    add_button(QStringLiteral("계산하기"), "calculate_button", &IndexAdjustmentTab::calculate);
    add_button(QStringLiteral("엑셀로 내보내기"), "export_button", &IndexAdjustmentTab::export_excel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // 6. The summary of the last calculation.
    summary_label_ = add_summary_box(this, layout, Qt::AutoText, services_.results, Method::index);
}

// --- State ---

std::optional<CategoryTexts> IndexAdjustmentTab::entry(CostCategory category) const {
    // Returns a copy, so a caller can change it without touching entries_. nullopt means that the
    // category has no entry, which is different from an entry with amount 0.
    for (const CategoryTexts& stored : entries_) {
        if (stored.category == category) return stored;
    }
    return std::nullopt;
}

QString IndexAdjustmentTab::summary() const { return summary_label_->text(); }

QString IndexAdjustmentTab::net_cost_text() const { return net_cost_entry_->text(); }
void IndexAdjustmentTab::set_net_cost_text(const QString& text) { net_cost_entry_->setText(text); }

QString IndexAdjustmentTab::applicable_price_base_text() const { return applicable_price_base_entry_->text(); }
void IndexAdjustmentTab::set_applicable_price_base_text(const QString& text) {
    applicable_price_base_entry_->setText(text);
}

// An unknown key stops a debug build at the assertion. Without assertions the null result makes
// aux_text() return an empty string and set_aux_text() do nothing.
QLineEdit* IndexAdjustmentTab::aux_entry(const QString& key) const {
    for (std::size_t i = 0; i < AUX_KEYS.size(); ++i) {
        if (key == QLatin1String(AUX_KEYS.at(i))) return aux_entries_.at(i);
    }
    Q_ASSERT_X(false, "IndexAdjustmentTab", "unknown auxiliary key");
    return nullptr;
}

QString IndexAdjustmentTab::aux_text(const QString& key) const {
    const QLineEdit* entry = aux_entry(key);
    return entry ? entry->text() : QString();
}

void IndexAdjustmentTab::set_aux_text(const QString& key, const QString& text) {
    if (QLineEdit* entry = aux_entry(key)) entry->setText(text);
}

// Keeps at most one entry per category. It leaves the table alone, so the caller has to update the
// row as well, as set_entry() and put_edited_entry() do.
void IndexAdjustmentTab::store_entry(const CategoryTexts& entry) {
    const auto stored = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const CategoryTexts& e) { return e.category == entry.category; });
    if (stored != entries_.end()) {
        *stored = entry;  // keeps its place in the order
    } else {
        entries_.push_back(entry);
    }
    services_.results.note_inputs_changed(InputScope::index);
}

QTreeWidgetItem* IndexAdjustmentTab::row_of(const QString& value) const {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree_->topLevelItem(i);
        if (row->data(kCategory, Qt::UserRole).toString() == value) return row;
    }
    return nullptr;
}

void IndexAdjustmentTab::set_entry(const CategoryTexts& entry) {
    QTreeWidgetItem* row = row_of(category_value(entry.category));
    if (!is_editable(entry.category) || row == nullptr) {
        Q_ASSERT_X(false, "IndexAdjustmentTab::set_entry", "H, I and Z are derived, never entered");
        return;
    }
    store_entry(entry);
    show_entry(row, entry);
}

void IndexAdjustmentTab::set_indices(CostCategory category, const Decimal& base_index, const Decimal& compare_index) {
    // For a category holding amount "5000", indices of 110.5 and 120.1 give the entry "5000",
    // "110.5", "120.1". Without an entry the amount becomes "0".
    const std::optional<CategoryTexts> current = entry(category);
    set_entry(CategoryTexts{category, current ? current->amount : std::string("0"), base_index.to_plain_string(),
                            compare_index.to_plain_string()});
}

// --- Actions ---

void IndexAdjustmentTab::on_double_click() {
    // Works on the selected row, not on a mouse position, and does nothing when no row is
    // selected.
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* row = selected.constFirst();
    const auto category = cost_category_from_value(row->data(kCategory, Qt::UserRole).toString().toStdString());
    if (!category || !is_editable(*category)) return;  // the derived rows H, I and Z

    CategoryDialog dialog(this, *category, entry(*category), services_.prompts);
    dialog.exec();
    // The outcome is read from the form's result(), not from the return value of exec(). When it
    // is empty, the entry, the row and the undo history stay as they were.
    if (!dialog.result()) return;
    put_edited_entry(row, *dialog.result());
}

// Shared by the form and the typed cells. The entry changes inside the function given to record(),
// which makes the whole edit a single undo step; storing it outside would leave the change out of
// that step.
void IndexAdjustmentTab::put_edited_entry(QTreeWidgetItem* row, const CategoryTexts& edited) {
    const CostCategory category = edited.category;
    undo_.record([&] {
        store_entry(edited);
        // The figures of the last calculation no longer describe this row.
        row->setText(kCategory, category_label(category).value_or(category_value(category)));
        show_entry(row, edited);
        // Only the edited row loses its two figures here; the weights and coefficients in the
        // other rows are not touched.
        row->setText(kWeight, kNoResult);
        row->setText(kCoefficient, kNoResult);
    });
}

std::optional<CostCategory> IndexAdjustmentTab::editable_category(int row) const {
    const QTreeWidgetItem* item = tree_->topLevelItem(row);
    if (item == nullptr) return std::nullopt;
    const auto category = cost_category_from_value(item->data(kCategory, Qt::UserRole).toString().toStdString());
    if (!category || !is_editable(*category)) return std::nullopt;
    return category;
}

// A category without an entry shows what its form starts with: amount 0, both indices 100.
namespace {
CategoryTexts fresh_entry(CostCategory category) { return CategoryTexts{category, "0", "100", "100"}; }
// Maps a column to the entry's field as a pointer to member, so that reading and typing a cell
// share one mapping. The name, weight and coefficient columns give nullptr, which both callers
// take as "not typed here".
std::string CategoryTexts::*cell_field(int column) {
    switch (column) {
        case kAmount: return &CategoryTexts::amount;
        case kBaseIndex: return &CategoryTexts::base_index;
        case kCompareIndex: return &CategoryTexts::compare_index;
        default: return nullptr;
    }
}
}  // namespace

// Gives the stored text and not the displayed one, so an editor starts without the formatting that
// show_entry() applies to amounts. For an untouched category the index cells show "-" but this
// returns "100".
std::optional<QString> IndexAdjustmentTab::cell_text(int row, int column) const {
    const std::optional<CostCategory> category = editable_category(row);
    std::string CategoryTexts::*field = cell_field(column);
    if (!category || field == nullptr) return std::nullopt;
    return qtext(entry(*category).value_or(fresh_entry(*category)).*field);
}

// Returns the message to show when the text is rejected, otherwise an empty string. A cell that
// takes no typing also returns an empty string, with nothing stored.
QString IndexAdjustmentTab::type_in_cell(int row, int column, const QString& text) {
    const std::optional<CostCategory> category = editable_category(row);
    std::string CategoryTexts::*field = cell_field(column);
    if (!category || field == nullptr) return {};
    // The cell alone is read (the form's message is about it), then put into the category's entry.
    CategoryTexts probe = fresh_entry(*category);
    // The other two fields of the probe keep their fresh values, so an unreadable text in another
    // cell of an opened file cannot block this one. With a base index of "abc" from a file, a
    // valid amount is still accepted and "abc" stays in the entry.
    probe.*field = utf8(text);
    // Typing the amount 5000 for a category without an entry therefore stores "5000", "100",
    // "100", and the row's dashes give way to those indices.
    CategoryTexts edited = entry(*category).value_or(fresh_entry(*category));
    try {
        // Keeps the text that checked() hands back, not the raw typing. If it throws, the function
        // returns before put_edited_entry(), so the entry, the row and the undo history are
        // unchanged.
        edited.*field = CategoryDialog::checked(probe).*field;
    } catch (const InputError& error) {
        return QString::fromUtf8(error.what());
    }
    put_edited_entry(tree_->topLevelItem(row), edited);
    return {};
}

void IndexAdjustmentTab::calculate() {
    IndexAdjustmentResult result;
    // The input is the index section of the calculated round where there is one, otherwise what is
    // on screen. The texts are unchecked up to this point and are read as numbers by
    // build_index_input().
    const bool calculated = run_calculation(this, services_.prompts, [&] {
        const ContractContext context = services_.common_panel.to_context();
        // The case's own reading: a category of an opened file that is no number is named here.
        result = calc_index_adjustment(build_index_input(services_.calculated_round().index.value_or(case_section()),
                                                         context, InputReading::desktop()));
        // Needs the finished result, and runs before that result is stored or shown.
        warn_of_claim_deadline(result, services_, context);
    });
    // A calculation that did not succeed leaves the previous result in the store and its figures
    // in the table.
    if (!calculated) return;
    services_.results.store_index_result(result);
    show_result(result);
}

// Also redraws a stored result, so it changes only the display and never the store. The weights
// and coefficients in `shown` are read with the same index as category_results.
void IndexAdjustmentTab::show_result(const IndexAdjustmentResult& result) {
    // The columns add up as shown, to 1 and to 1 + K, and read as in the workbook.
    const ShownIndexColumns shown = shown_index_columns(result);
    for (std::size_t i = 0; i < result.category_results.size(); ++i) {
        const CostCategoryResult& computed = result.category_results[i];
        const QString value = category_value(computed.category);
        QTreeWidgetItem* row = row_of(value);
        if (row == nullptr) {
            // H, I and Z get a row of their own on first appearance and keep it for the rest of the run.
            row = new QTreeWidgetItem(tree_, {category_label(computed.category).value_or(value), kNoResult, kNoResult,
                                              kNoResult, kNoResult, kNoResult});
            // With the code set, the next calculation finds this row through row_of() and does not
            // add a second one. The editable flag is left off, unlike in build_layout(), because
            // these categories are derived.
            row->setData(kCategory, Qt::UserRole, value);
            for (int column = 0; column < kColumnCount; ++column) {
                row->setTextAlignment(column, kColumns.at(static_cast<std::size_t>(column)).alignment);
            }
        }
        row->setText(kWeight, column_figure(shown.weights[i]));
        row->setText(kCoefficient, column_figure(shown.coefficients[i]));
    }

    summary_label_->setText(adjustment_summary_lines(result).join(QLatin1Char('\n')));
}

void IndexAdjustmentTab::export_excel() {
    // The function passed last dereferences last_result(), so it may run only if the flag given
    // here is true.
    export_workbook(this, services_, Method::index, last_result().has_value(),
                    QStringLiteral("물가변동_지수조정_내역.xlsx"),
                    [this](const ContractContext& context, const std::filesystem::path& path) {
                        export_index_adjustment(*last_result(), context, path);
                    });
}

// ---------------------------------------------------------------------------------------------------
// The tab's part of a case

IndexSection IndexAdjustmentTab::case_section() const {
    // Takes the texts exactly as typed, valid or not. Each field needs its counterpart in
    // show_case_section(): undo_ uses the pair to save and restore the page, so a field missing
    // from either would not survive an undo.
    IndexSection section;
    section.net_construction_cost = utf8(net_cost_text());
    section.applicable_price_base = utf8(applicable_price_base_text());
    section.labor_cost_amount = utf8(aux_text(QStringLiteral("labor_cost_amount")));
    section.direct_labor_cost = utf8(aux_text(QStringLiteral("direct_labor_cost")));
    section.material_cost = utf8(aux_text(QStringLiteral("material_cost")));
    section.standard_market_price_total = utf8(aux_text(QStringLiteral("standard_market_price_total")));
    section.industrial_accident_insurance_rate = utf8(aux_text(QStringLiteral("accident_rate")));
    section.industrial_safety_management_rate = utf8(aux_text(QStringLiteral("safety_rate")));
    section.labor_base_index = utf8(aux_text(QStringLiteral("labor_base_index")));
    section.labor_compare_index = utf8(aux_text(QStringLiteral("labor_compare_index")));
    section.index_method_in_contract = index_method_in_contract_check_->isChecked();
    section.entries = entries_;
    return section;
}

void IndexAdjustmentTab::show_case_section(const IndexSection& section) {
    // Setting the texts emits textChanged wherever they differ, so the result store may be
    // notified many times while one section is loaded.
    set_net_cost_text(qtext(section.net_construction_cost));
    set_applicable_price_base_text(qtext(section.applicable_price_base));
    set_aux_text(QStringLiteral("labor_cost_amount"), qtext(section.labor_cost_amount));
    set_aux_text(QStringLiteral("direct_labor_cost"), qtext(section.direct_labor_cost));
    set_aux_text(QStringLiteral("material_cost"), qtext(section.material_cost));
    set_aux_text(QStringLiteral("standard_market_price_total"), qtext(section.standard_market_price_total));
    set_aux_text(QStringLiteral("accident_rate"), qtext(section.industrial_accident_insurance_rate));
    set_aux_text(QStringLiteral("safety_rate"), qtext(section.industrial_safety_management_rate));
    set_aux_text(QStringLiteral("labor_base_index"), qtext(section.labor_base_index));
    set_aux_text(QStringLiteral("labor_compare_index"), qtext(section.labor_compare_index));
    index_method_in_contract_check_->setChecked(section.index_method_in_contract);

    // Categories the new list leaves out go back to a fresh row; the others show their entry.
    for (const CostCategory category : EDITABLE_CATEGORIES) {
        // set_entry() rewrites only the rows the section names, so the others must be reset here.
        // If the tab holds A and C and the section only A, the row of C returns to "0", "-", "-".
        const bool kept = std::any_of(section.entries.begin(), section.entries.end(),
                                      [&](const CategoryTexts& e) { return e.category == category; });
        if (kept) continue;
        if (QTreeWidgetItem* row = row_of(category_value(category))) {
            // Written straight into the row, since set_entry() would create an entry for a
            // category that should have none.
            row->setText(kAmount, QStringLiteral("0"));
            row->setText(kBaseIndex, kNoResult);
            row->setText(kCompareIndex, kNoResult);
        }
    }
    // Emptied first so that dropped categories disappear and the order becomes the section's;
    // otherwise store_entry() would replace entries in their old places. If a section names a
    // category twice, the later texts win, at the earlier position.
    entries_.clear();
    for (const CategoryTexts& entry : section.entries) set_entry(entry);
    // store_entry() notifies once per entry, so a section without entries whose other fields are
    // unchanged would otherwise go unreported.
    services_.results.note_inputs_changed(InputScope::index);
}

void IndexAdjustmentTab::clear_result_display() {
    undo_.clear();  // another case is on screen: nothing of the one before to take back
    for (int i = tree_->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = tree_->topLevelItem(i);
        const auto category = cost_category_from_value(row->data(kCategory, Qt::UserRole).toString().toStdString());
        if (category && !is_editable(*category)) {
            // takeTopLevelItem() only detaches the row and passes ownership to the caller, so it
            // has to be deleted here.
            delete tree_->takeTopLevelItem(i);  // H, I and Z appear with a result only
            continue;
        }
        row->setText(kWeight, kNoResult);
        row->setText(kCoefficient, kNoResult);
    }
    summary_label_->setText(not_calculated_text());
}

void IndexAdjustmentTab::show_stored_result() {
    // Clearing first removes figures and derived rows of the result shown before, and empties the
    // undo history too. Without a stored result the page stays in its uncalculated state.
    clear_result_display();
    if (services_.results.last_index_result()) show_result(*services_.results.last_index_result());
}

// The ui:: prefix is required here and in the two methods below: inside the class the plain name
// finds the member function, which takes no arguments and hides the free one.
void IndexAdjustmentTab::fetch_indices() { ui::fetch_indices(*this, services_.prompts, services_.common_panel); }

void IndexAdjustmentTab::check_market_price_notices() {
    ui::check_market_price_notices(*this, services_.prompts, services_.common_panel);
}

void IndexAdjustmentTab::find_adjustment_date() {
    ui::find_adjustment_date(*this, services_.prompts, services_.common_panel);
}

}  // namespace semir::ui
