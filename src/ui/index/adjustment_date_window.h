#pragma once
// The window that answers "조정기준일 찾기": what the search found, a chart of K by month above the
// month table (month, date, the indices of A, C, D, E and F at that date, K, the verdict), and two
// actions on the chosen month: "이 날짜로 적용" hands it to the caller, "엑셀로 저장" writes the
// review workbook. The suggested month is chosen when the window opens.

#include "calc_engine/adjustment_date_finder.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace semir::ui {

class KRateChart;
class Prompts;

class AdjustmentDateWindow : public QDialog {
    Q_OBJECT
public:
    // `apply` puts the chosen month into the tab and the panel; the window then closes.
    AdjustmentDateWindow(QWidget* parent, AdjustmentDateSearch search, Prompts& prompts,
                         std::function<void(const AdjustmentDateSearch&, const AdjustmentDateCandidate&)> apply);

    [[nodiscard]] const AdjustmentDateSearch& search() const { return search_; }
    // The month of the table's current row, when one is chosen.
    [[nodiscard]] std::optional<std::size_t> chosen_month() const;
    void choose_month(std::size_t index);

    // The two lines above the chart: the suggestion (or that nothing is eligible yet, with the latest
    // K), then what the user should know (categories held as entered without an ECOS key, ...).
    [[nodiscard]] QString summary_text() const;
    [[nodiscard]] QString notes_text() const;

private slots:
    void apply_chosen();
    void save_workbook();
    void update_buttons();

private:
    void fill_table();

    AdjustmentDateSearch search_;
    Prompts& prompts_;
    std::function<void(const AdjustmentDateSearch&, const AdjustmentDateCandidate&)> apply_;
    KRateChart* chart_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* apply_button_ = nullptr;
};

}  // namespace semir::ui
