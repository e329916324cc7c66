#pragma once
// The latest successful result of each method, and whether it still matches its inputs.
//
// A page stores its result after each successful calculation, which makes it current. Any change of
// the common panel's fields, or of a page's own inputs, after a calculation makes that method's
// result stale, until the next successful calculation of the method. The report page and the stale
// marks of the summaries observe the store; none of them needs the others.
//
// A contract adjusted more than once has a set of slots per round (1회차, 2회차, …); the slots below
// are those of the round on screen. A later round's contract amount follows from the rounds before it,
// so a change of the round on screen also makes every later round's results stale.

#include "calc_engine/adjustment_method.h"
#include "calc_engine/index_adjustment.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "calc_engine/single_item_adjustment.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace semir::ui {

// Whose inputs changed: the common panel's (every method's result) or one method's own.
// `rounds`: a round was added or taken away, which changes no result.
enum class InputScope { common, item, index, service, single_item, rounds };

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
    // Empties every slot of every round (nothing is stale afterwards) and leaves one round, shown.
    void clear_results();

    // The case has `count` rounds (at least one): slots are added empty, or dropped from the end.
    // The round on screen must stay below `count`.
    void set_round_count(std::size_t count);
    [[nodiscard]] std::size_t round_count() const { return rounds_.size(); }
    // The round on screen, from 0; its slots become the ones above, and every method reports its change.
    void show_round(std::size_t round);
    [[nodiscard]] std::size_t shown_round() const { return shown_round_; }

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
    struct Slots {
        std::optional<ItemAdjustmentResult> item;
        std::optional<IndexAdjustmentResult> index;
        std::optional<FullServiceAdjustmentResult> service;
        std::optional<SingleItemResult> single_item;
        std::array<bool, 4> stale{};  // by Method
    };

    void mark_current(Method method);
    void emit_every_method();
    // Moves the shown round's slots into `kept`, or back out of it.
    void stash_shown(Slots& kept);
    void take_shown(Slots& kept);

    // The shown round's slots stay in these members for as long as the store lives: the pages hold
    // references to them.
    std::optional<ItemAdjustmentResult> last_item_result_;
    std::optional<IndexAdjustmentResult> last_index_result_;
    std::optional<FullServiceAdjustmentResult> last_service_result_;
    std::optional<SingleItemResult> last_single_item_result_;
    std::array<bool, 4> stale_{};  // by Method
    // Every round's slots but the shown one's, which are above while it is shown.
    std::vector<Slots> rounds_ = std::vector<Slots>(1);
    std::size_t shown_round_ = 0;
    int loading_case_ = 0;
    Calculation calculate_;
};

}  // namespace semir::ui
