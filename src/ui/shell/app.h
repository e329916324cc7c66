#pragma once
// The main screen: the common input panel above the five tabs, the rounds of the case beside them,
// and the store in which the tabs leave their latest successful results for the report tab.
//
// A contract adjusted more than once holds its rounds (1회차, 2회차, …). The panel and the tabs show
// one round at a time, the one chosen in the list beside the tabs: its base dates, its method's
// inputs, its results and stale marks. The contract data of the panel are the case's, shared by
// every round. Every round stays editable: an earlier round may need a typo mended after the next one
// was carried from it, and the engine computes each round from its own inputs; what was carried is
// not carried again, and the later rounds' results turn stale. Choosing another round empties
// "실행 취소", as opening another case does: the steps of one round's pages mean nothing on another's.

#include "calc_engine/adjustment_method.h"
#include "case/adjustment_case.h"
#include "ui/session/case_history.h"
#include "ui/session/result_store.h"
#include "ui/widgets/case_screen.h"

#include <QFrame>

#include <cstddef>
#include <vector>

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

class QLabel;
class QTabWidget;

namespace semir::ui {

class CasePage;
class CommonInputPanel;
class ItemAdjustmentTab;
class IndexAdjustmentTab;
class ServiceContractTab;
class SingleItemTab;
class ReportTab;
class RoundsList;
class Prompts;

inline constexpr const char* BG = "#f4f5f7";

class App : public QFrame, public CaseScreen {
    Q_OBJECT
public:
    // `prompts` must outlive the App; every message box and file dialog goes through it.
    App(QWidget* parent, Prompts& prompts);

    // The latest result of each method and whether it is stale; the pages store into it, the report
    // page and the summaries' stale marks observe it.
    [[nodiscard]] ResultStore& results() const { return *results_; }

    // The case on screen: the panel's and the tabs' inputs as they show them. A method's section is
    // left out while it is as a fresh window shows it.
    [[nodiscard]] AdjustmentCase current_case() const override;
    // Replaces every input by those of `adjustment` and empties the result slots, so that each tab
    // shows its inputs, as texts the way the case holds them, and "아직 계산하지 않았습니다.". A text
    // that is no number is reported by the calculation that reads it. Reports no input change. The
    // last round is shown.
    void show_case(const AdjustmentCase& adjustment) override;

    // The round on screen (from 0), and choosing another: its inputs, results and stale marks.
    [[nodiscard]] std::size_t shown_round() const { return shown_round_; }
    [[nodiscard]] std::size_t round_count() const { return rounds_.size(); }
    void choose_round(std::size_t round);
    // "다음 회차 시작" with the typed base date: the last round carried forward into a new round at that
    // date (case/next_round.h), shown, and marked as carried; one step of "실행 취소". A date the
    // rounds' checks refuse (within 90 days of the previous base date unless the panel's exception is
    // set), or a round before it that does not compute, is refused with the engine's message and
    // changes nothing. True when the round was added.
    bool start_next_round(const QString& base_date_text);
    // The round on screen as the engine computes it (PageServices::round_to_calculate).
    [[nodiscard]] AdjustmentCase round_to_calculate() const;
    // After a document filled `before` into `after`: shows the sections that
    // changed, as the user's own edits would, keeping every result (which so becomes stale). The
    // change is one step of the case's "실행 취소" over every page it changed.
    void show_changed_sections(const AdjustmentCase& before, const AdjustmentCase& after) override;

    // "실행 취소" / "다시 실행" of the case on screen: every page's changes and the common panel's.
    [[nodiscard]] CaseHistory& history() { return history_; }

    // The panel, the tab bar and its five pages, owned by the main screen for the whole run.
    [[nodiscard]] CommonInputPanel* common_panel() const { return common_panel_; }
    [[nodiscard]] QTabWidget* tabs() const { return tabs_; }
    [[nodiscard]] ItemAdjustmentTab* item_tab() const { return item_tab_; }
    [[nodiscard]] IndexAdjustmentTab* index_tab() const { return index_tab_; }
    [[nodiscard]] ServiceContractTab* service_tab() const { return service_tab_; }
    [[nodiscard]] SingleItemTab* single_item_tab() const { return single_item_tab_; }
    [[nodiscard]] ReportTab* report_tab() const { return report_tab_; }
    [[nodiscard]] RoundsList* rounds_list() const { return rounds_list_; }
    // The grey line under the panel that tells what a round after the first took from the round
    // before it; hidden on the first round.
    [[nodiscard]] QLabel* carried_hint() const { return carried_hint_; }

    [[nodiscard]] Prompts& prompts() const { return prompts_; }

    // The case's own file, kept by the case session; the save and export dialogs open beside it.
    [[nodiscard]] const std::optional<std::filesystem::path>& case_file() const { return case_file_; }
    void set_case_file(std::optional<std::filesystem::path> file) override { case_file_ = std::move(file); }
    // What a save or export dialog proposes: "{project name}_{base_name}" (just `base_name` while the
    // panel has no project name) in the case file's folder (the dialog's own start while the case has
    // no file). Characters no file name may hold become "_".
    [[nodiscard]] QString proposed_path(const QString& base_name) const override;

private:
    // The panel's edit since the last step, as one step of `action`.
    void record_common_panel(UndoAction action = new_undo_action());
    // Shows `context` in the panel as the history's own change.
    void show_panel_context(const CaseContext& context);
    // Takes the case's rounds from `adjustment` and puts round `round` on screen with its stored
    // results; the history is left alone.
    void show_rounds_of(const AdjustmentCase& adjustment, std::size_t round);
    // The same as the history's change: the case is no longer as saved.
    void back_to_rounds_of(const AdjustmentCase& adjustment, std::size_t round);
    // Puts round `round` of `adjustment` into the panel and the pages, recording nothing.
    void put_round_on_screen(const AdjustmentCase& adjustment, std::size_t round);
    // "다음 회차 시작": asks the base date, then start_next_round.
    void ask_next_round();
    // The list's labels and the carried hint after the base dates or the shown round changed.
    void refresh_rounds_view();

    Prompts& prompts_;
    CaseHistory history_;
    // The panel's inputs as the newest step of the history left them.
    CaseContext recorded_context_;
    ResultStore* results_ = nullptr;
    CommonInputPanel* common_panel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    ItemAdjustmentTab* item_tab_ = nullptr;
    IndexAdjustmentTab* index_tab_ = nullptr;
    ServiceContractTab* service_tab_ = nullptr;
    SingleItemTab* single_item_tab_ = nullptr;
    ReportTab* report_tab_ = nullptr;
    RoundsList* rounds_list_ = nullptr;
    QLabel* carried_hint_ = nullptr;
    // The method pages, which the case and the calculations go through.
    std::array<CasePage*, 4> pages_{};
    std::optional<std::filesystem::path> case_file_;
    // Every round of the case, oldest first. The shown round's base date and method sections are
    // those on screen (current_case reads them back); its claim date and progress records, which no
    // page shows, and every other round are kept here as they were opened or carried.
    std::vector<CaseRound> rounds_ = std::vector<CaseRound>(1);
    std::size_t shown_round_ = 0;
};

}  // namespace semir::ui
