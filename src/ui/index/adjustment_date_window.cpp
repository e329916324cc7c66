/*
 * Shows the outcome of a finished search as a summary, a chart and a table, and lets the user
 * apply or export it. The window owns the search result, and the summary, chart, table and buttons
 * are all built from that one copy. A month is known everywhere by its index in search_.months,
 * which is also its table row and its place on the chart. The table's current row is the only
 * record of the choice: a click on the chart moves that row, and the row's change signal updates
 * the apply button.
 */
#include "ui/index/adjustment_date_window.h"

#include "calc_engine/law_rules.h"
#include "report/adjustment_date_export.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/k_rate_chart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace semir::ui {
namespace {

constexpr int kMonthColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kFirstIndexColumn = 2;  // A, C, D, E, F
// The columns after the indices follow from the number of categories: with five of them the
// indices take columns 2 to 6, K column 7 and the verdict column 8. The headings in fill_table()
// must keep the same order.
constexpr int kRateColumn = kFirstIndexColumn + static_cast<int>(ADJUSTMENT_DATE_TABLE_CATEGORIES.size());
constexpr int kVerdictColumn = kRateColumn + 1;

// Marks the suggested month's row, together with bold type.
const QColor kSuggestionBackground(0xff, 0xf0, 0xd0);

// The place of `date` on the chart's month axis: its month's place plus the share of the month gone
// by before that day.
std::optional<double> place_on_axis(const AdjustmentDateSearch& search, Date date) {
    for (std::size_t i = 0; i < search.months.size(); ++i) {
        const AdjustmentDateCandidate& month = search.months[i];
        if (static_cast<int>(date.year()) != month.year || static_cast<unsigned>(date.month()) != month.month) continue;
        const auto days_in_month = static_cast<unsigned>(
            std::chrono::year_month_day_last(date.year(), std::chrono::month_day_last(date.month())).day());
        // One day is subtracted so that the first of a month falls exactly on the month's place
        // and the last day stays below the next one. For 16 March in the month at index 2 this
        // gives 2 + 15/31, about 2.48.
        return static_cast<double>(i) + (static_cast<unsigned>(date.day()) - 1.0) / days_in_month;
    }
    // The date's month is not among the months searched, so it has no place on the axis.
    return std::nullopt;
}

// Translates the search into the chart's own data. A month without a K is still added, with its
// rate left unset: leaving it out would shift the later points, and the suggested index, the
// period-end position and the clicked index would no longer point to the same month.
KRateChartData chart_data(const AdjustmentDateSearch& search) {
    KRateChartData data;
    data.requirement = search.fluctuation_rate.to_double();
    for (const AdjustmentDateCandidate& month : search.months) {
        KRateChartData::Month point;
        point.label = qtext(adjustment_date_month_text(month));
        // Binary floating point only to place the point on the screen; the table shows the exact K.
        if (month.adjustment_rate_k) point.rate = month.adjustment_rate_k->to_double();
        point.eligible = month.eligible;
        data.months.push_back(point);
    }
    data.period_end_position = place_on_axis(search, search.period_end_date);
    data.period_end_label = QStringLiteral("%1 경과 %2")
                                .arg(qtext(law_rule_texts(get_law_rule(search.law_mode)).period),
                                     qtext(format_date(search.period_end_date)));
    data.suggested = search.suggested;
    if (search.suggested) {
        data.suggested_label = QStringLiteral("제안 %1").arg(qtext(format_date(search.months[*search.suggested].date)));
    }
    return data;
}

// Writes one index for its table cell. The wage is grouped and rounded to whole won, as 152340
// becomes "152,340", while a price index keeps its stored decimals, as 118.25 stays "118.25".
QString index_text(CostCategory category, const Decimal& value) {
    // A is a wage in won; the producer price indices are index points.
    return category == CostCategory::A ? format_amount(value) : plain_number(value);
}

}  // namespace

// `search` and `apply` are moved into members first, so the body must use search_ and apply_; the
// parameters are left empty-handed. The Prompts object is only referred to and has to outlive the
// window.
AdjustmentDateWindow::AdjustmentDateWindow(
    QWidget* parent, AdjustmentDateSearch search, Prompts& prompts,
    std::function<void(const AdjustmentDateSearch&, const AdjustmentDateCandidate&)> apply)
    : QDialog(parent), search_(std::move(search)), prompts_(prompts), apply_(std::move(apply)) {
    setObjectName("adjustment_date_window");
    setWindowTitle(QStringLiteral("조정기준일 찾기"));
    auto* layout = new QVBoxLayout(this);

    auto* summary = new QLabel(summary_text(), this);
    summary->setObjectName("adjustment_date_summary_label");
    summary->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(summary);
    auto* notes = new QLabel(notes_text(), this);
    notes->setObjectName("adjustment_date_notes_label");
    notes->setStyleSheet(QStringLiteral("color: #a04000;"));
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A hidden label takes no room in the layout, so a search without notes leaves no gap above
    // the chart.
    notes->setVisible(!search_.notes.empty());
    layout->addWidget(notes);

    chart_ = new KRateChart(this);
    chart_->set_data(chart_data(search_));
    // Spare height is shared 3 to 2 between the chart and the table.
    layout->addWidget(chart_, 3);

    table_ = new QTableWidget(this);
    table_->setObjectName("adjustment_date_table");
    layout->addWidget(table_, 2);
    fill_table();

    auto* buttons = new QHBoxLayout;
    apply_button_ = new QPushButton(QStringLiteral("이 날짜로 적용"), this);
    apply_button_->setObjectName("apply_adjustment_date_button");
    auto* save = new QPushButton(QStringLiteral("엑셀로 저장"), this);
    save->setObjectName("save_adjustment_date_button");
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName("close_button");
    buttons->addWidget(apply_button_);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(apply_button_, &QPushButton::clicked, this, &AdjustmentDateWindow::apply_chosen);
    connect(save, &QPushButton::clicked, this, &AdjustmentDateWindow::save_workbook);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the opening month is chosen below, so that choice already passes through
    // update_buttons().
    connect(table_, &QTableWidget::currentCellChanged, this, &AdjustmentDateWindow::update_buttons);
    connect(chart_, &KRateChart::month_clicked, this,
            [this](int index) { choose_month(static_cast<std::size_t>(index)); });

    // Without a suggestion the latest month is chosen. The test for an empty list also protects
    // size() - 1, which would wrap around to a huge index.
    if (!search_.months.empty()) choose_month(search_.suggested.value_or(search_.months.size() - 1));
    // With no months no row becomes current and no signal comes, so the apply button has to be set
    // by hand.
    update_buttons();
    resize(900, 640);
}

// The suggested month must carry a K, because it is read here directly. Without a suggestion the
// months are walked from the newest back, past those without a K: if the last two have none, the
// third from the end is named.
QString AdjustmentDateWindow::summary_text() const {
    if (search_.suggested) {
        const AdjustmentDateCandidate& month = search_.months[*search_.suggested];
        return QStringLiteral("가장 빠른 조정기준일: %1  (K = %2)")
            .arg(qtext(format_date(month.date)), format_percent(*month.adjustment_rate_k, 3));
    }
    // Nothing eligible yet: the latest month that computes says how far K has come.
    for (auto month = search_.months.rbegin(); month != search_.months.rend(); ++month) {
        if (!month->adjustment_rate_k) continue;
        return QStringLiteral("아직 요건을 충족하는 달이 없습니다. 최근 %1의 K = %2")
            .arg(qtext(adjustment_date_month_text(*month)), format_percent(*month->adjustment_rate_k, 3));
    }
    return QStringLiteral("아직 요건을 충족하는 달이 없습니다. 계산할 수 있는 달도 없습니다.");
}

QString AdjustmentDateWindow::notes_text() const {
    QStringList lines;
    for (const std::string& note : search_.notes) lines << qtext(note);
    return lines.join(QLatin1Char('\n'));
}

void AdjustmentDateWindow::fill_table() {
    QStringList headings{QStringLiteral("월"), QStringLiteral("조정기준일")};
    for (const CostCategory category : ADJUSTMENT_DATE_TABLE_CATEGORIES)
        headings << qtext(cost_category_value(category));
    headings << QStringLiteral("K") << QStringLiteral("요건");
    table_->setColumnCount(static_cast<int>(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    // Rows and columns must exist before cells are put into them. Row i is month i, and
    // chosen_month() and choose_month() rely on that, so the table must not be sorted or filtered
    // without a mapping between the two.
    table_->setRowCount(static_cast<int>(search_.months.size()));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);

    for (std::size_t i = 0; i < search_.months.size(); ++i) {
        const AdjustmentDateCandidate& month = search_.months[i];
        const int row = static_cast<int>(i);
        const auto put = [&](int column, const QString& text) {
            auto* cell = new QTableWidgetItem(text);
            cell->setTextAlignment(column == kMonthColumn || column == kDateColumn || column == kVerdictColumn
                                       ? Qt::AlignCenter
                                       : (Qt::AlignRight | Qt::AlignVCenter));
            // Comparing the optional with i is false when nothing is suggested, so no row is
            // marked then.
            if (search_.suggested == i) {
                cell->setBackground(kSuggestionBackground);
                QFont font = cell->font();
                font.setBold(true);
                cell->setFont(font);
            }
            // The table takes ownership of the cell.
            table_->setItem(row, column, cell);
        };
        put(kMonthColumn, qtext(adjustment_date_month_text(month)));
        put(kDateColumn, qtext(format_date(month.date)));
        for (std::size_t c = 0; c < ADJUSTMENT_DATE_TABLE_CATEGORIES.size(); ++c) {
            const CostCategory category = ADJUSTMENT_DATE_TABLE_CATEGORIES[c];
            const auto index = month.compare_indices.find(category);
            put(kFirstIndexColumn + static_cast<int>(c),
                index != month.compare_indices.end() ? index_text(category, index->second) : QStringLiteral("-"));
        }
        // A missing K shows as "-" like a missing index, so it can't be mistaken for a rate of
        // zero.
        put(kRateColumn, month.adjustment_rate_k ? format_percent(*month.adjustment_rate_k, 3) : QStringLiteral("-"));
        put(kVerdictColumn, qtext(adjustment_date_requirement_text(month)));
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The current row is -1 when no cell is current, so it is tested for that before being compared as
// an unsigned index.
std::optional<std::size_t> AdjustmentDateWindow::chosen_month() const {
    const int row = table_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= search_.months.size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// An index out of range is ignored. This also covers a negative one from the chart, which the cast
// to std::size_t turns into a very large number.
void AdjustmentDateWindow::choose_month(std::size_t index) {
    if (index >= search_.months.size()) return;
    table_->setCurrentCell(static_cast<int>(index), kMonthColumn);
    table_->scrollToItem(table_->item(static_cast<int>(index), kMonthColumn));
}

void AdjustmentDateWindow::update_buttons() {
    // A month without published data has no indices to apply.
    const std::optional<std::size_t> month = chosen_month();
    apply_button_->setEnabled(month && search_.months[*month].adjustment_rate_k.has_value());
}

// Repeats the test of update_buttons(), since the lines below need both a month and its K. The
// callback gets references into this window's own data and runs before accept(), while the window
// is still open.
void AdjustmentDateWindow::apply_chosen() {
    const std::optional<std::size_t> month = chosen_month();
    if (!month || !search_.months[*month].adjustment_rate_k) return;
    apply_(search_, search_.months[*month]);
    accept();
}

void AdjustmentDateWindow::save_workbook() {
    const std::optional<QString> path =
        prompts_.save_file(this, QString(), FileType{QStringLiteral("Excel 파일"), {QStringLiteral("*.xlsx")}},
                           QStringLiteral(".xlsx"), QStringLiteral("조정기준일_검토.xlsx"));
    // No path means the user gave up the save dialog, so nothing is written and no message
    // appears.
    if (!path) return;
    try {
        // The busy cursor lives only inside the try block, so it is gone before either the error
        // or the success message opens.
        const BusyCursor busy;
        export_adjustment_date_review(search_, to_path(*path));
    } catch (const std::exception& error) {
        prompts_.error(this, QStringLiteral("저장 오류"), QString::fromUtf8(error.what()));
        return;
    }
    prompts_.information(this, QStringLiteral("완료"), QStringLiteral("저장했습니다:\n%1").arg(*path));
}

}  // namespace semir::ui
