#pragma once
// The main screen: the common input panel above a notebook of the four tabs, and the three slots in
// which the tabs leave their latest successful results for the report tab.

#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"

#include <QFrame>

#include <optional>

class QTabWidget;

namespace semir::ui {

class CommonInputPanel;
class ItemAdjustmentTab;
class IndexAdjustmentTab;
class ServiceContractTab;
class ReportTab;
class Prompts;

inline constexpr const char* BG = "#f4f5f7";

// "세미르 - 건설기술 업무 지원 프로그램 (v0.5.0)", the version being the project's own.
[[nodiscard]] QString main_window_title();

class App : public QFrame {
    Q_OBJECT
public:
    // `prompts` must outlive the App; every message box and file dialog goes through it.
    App(QWidget* parent, Prompts& prompts);

    // Latest successful results; a tab replaces its slot after each successful calculation and
    // nothing ever clears a slot.
    std::optional<ItemAdjustmentResult> last_item_result;
    std::optional<IndexAdjustmentResult> last_index_result;
    std::optional<FullServiceAdjustmentResult> last_service_result;

    CommonInputPanel* common_panel = nullptr;
    QTabWidget* notebook = nullptr;
    ItemAdjustmentTab* item_tab = nullptr;
    IndexAdjustmentTab* index_tab = nullptr;
    ServiceContractTab* service_tab = nullptr;
    ReportTab* report_tab = nullptr;

    [[nodiscard]] Prompts& prompts() const { return prompts_; }

private:
    Prompts& prompts_;
};

}  // namespace semir::ui
