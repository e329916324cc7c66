#pragma once
// The latest successful result of each method, and whether it still matches its inputs.
//
// A page stores its result after each successful calculation, which makes it current. Any change of
// the common panel's fields, or of a page's own inputs, after a calculation makes that method's
// result stale, until the next successful calculation of the method. The report page and the stale
// marks of the summaries observe the store; none of them needs the others.

#include "calc_engine/adjustment_method.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "calc_engine/single_item_adjustment.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace semir::ui {

// Whose inputs changed: the common panel's (every method's result) or one method's own.
enum class InputScope { common, item, index, service, single_item };

// The line the method pages' summaries and the report page show under a stale result.
[[nodiscard]] QString stale_result_note();

class ResultStore : public QObject {
    Q_OBJECT
public:
    explicit ResultStore(QObject* parent = nullptr);

    // The slots are emptied only when another case replaces the whole input (a new or opened case).
    [[nodiscard]] const std::optional<ItemAdjustmentResult>& last_item_result() const { return last_item_result_; }
    [[nodiscard]] const std::optional<IndexAdjustmentResult>& last_index_result() const { return last_index_result_; }
    [[nodiscard]] const std::optional<FullServiceAdjustmentResult>& last_service_result() const {
        return last_service_result_;
    }
    [[nodiscard]] const std::optional<SingleItemResult>& last_single_item_result() const {
        return last_single_item_result_;
    }
    void store_item_result(ItemAdjustmentResult result);
    void store_index_result(IndexAdjustmentResult result);
    void store_service_result(FullServiceAdjustmentResult result);
    void store_single_item_result(SingleItemResult result);
    // Empties every slot (nothing is stale afterwards).
    void clear_results();

    // True when the method has a result and an input it depends on changed after its calculation.
    [[nodiscard]] bool is_stale(Method method) const;

    // How a method is calculated again, as its page's "계산하기" button does; set by whoever holds
    // the pages. A refused input or a failed calculation shows its own message and stores nothing.
    using Calculation = std::function<void(Method)>;
    void set_calculation(Calculation calculate) { calculate_ = std::move(calculate); }
    // Runs the method's calculation; true when the method's result is current afterwards.
    bool recalculate(Method method);

    // Called whenever an input changes, typed or filled in; ignored while a case is being shown.
    void note_inputs_changed(InputScope scope);
    // While a whole case is put into the widgets, their changes are no user's edits.
    void begin_loading_case() { ++loading_case_; }
    void end_loading_case() { --loading_case_; }

signals:
    // An input of the panel or of a page changed (not while a case is being loaded).
    void inputs_changed();
    // A result was stored or became stale; the summaries update their marks.
    void results_changed(Method method);
    // A calculation succeeded.
    void calculated(Method method);

private:
    void mark_current(Method method);

    std::optional<ItemAdjustmentResult> last_item_result_;
    std::optional<IndexAdjustmentResult> last_index_result_;
    std::optional<FullServiceAdjustmentResult> last_service_result_;
    std::optional<SingleItemResult> last_single_item_result_;
    std::array<bool, 4> stale_{};  // by Method
    int loading_case_ = 0;
    Calculation calculate_;
};

}  // namespace semir::ui
