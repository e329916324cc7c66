#pragma once
// The main screen: the common input panel above the five tabs, and the store in which the tabs
// leave their latest successful results for the report tab.

#include "calc_engine/adjustment_method.h"
#include "case/adjustment_case.h"
#include "ui/session/case_history.h"
#include "ui/session/result_store.h"
#include "ui/widgets/case_screen.h"

#include <QFrame>

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

class QTabWidget;

namespace semir::ui {

class CasePage;
class CommonInputPanel;
class ItemAdjustmentTab;
class IndexAdjustmentTab;
class ServiceContractTab;
class SingleItemTab;
class ReportTab;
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
    // that is no number is reported by the calculation that reads it. Reports no input change.
    void show_case(const AdjustmentCase& adjustment) override;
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
    // The method pages, which the case and the calculations go through.
    std::array<CasePage*, 4> pages_{};
    std::optional<std::filesystem::path> case_file_;
    // The earlier rounds of the case shown, and its last round's claim date and progress records: no
    // page shows them yet, and saving keeps them.
    AdjustmentCase rounds_beyond_screen_;
};

}  // namespace semir::ui
