#pragma once
// The report page: a read-only summary of the common data and of the latest result of each method,
// and the combined workbook and the draft review opinions written from those results.
//
// The tab keeps no results of its own: it reads the main screen's slots at every refresh and export,
// and the common panel's context at that moment.

#include "calc_engine/adjustment_method.h"
#include "case/round_calculation.h"
#include "ui/widgets/page_services.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace semir::ui {

class ReportTab : public QWidget {
    Q_OBJECT
public:
    ReportTab(QTabWidget* parent, PageServices services);

    // The read-only summary box.
    [[nodiscard]] QPlainTextEdit* summary_text() const { return summary_text_; }

public slots:
    // Rebuilds the summary from the common panel and the result slots.
    void refresh_summary();
    // "엑셀 통합본 내보내기": the item, index and single-item results in one workbook, with the
    // history of the rounds when the contract was adjusted more than once.
    void export_combined_excel();
    // The draft review opinion of the item or the index method's result, or of the single-item
    // adjustment's.
    void generate_review(Method method);

private:
    // The stale-result line under a method's figures, when its inputs changed after the calculation.
    void append_stale_mark(QStringList& lines, Method method) const;
    // The rounds the documents list: every round of a case adjusted more than once, else none.
    [[nodiscard]] std::vector<RoundOutcome> listed_rounds() const;

    PageServices services_;
    QTabWidget* tabs_;  // the bar this page sits in: the summary refreshes while the page shows
    QLabel* law_status_label_ = nullptr;
    QPlainTextEdit* summary_text_ = nullptr;
};

}  // namespace semir::ui
