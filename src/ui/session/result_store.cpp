/*
 * Holds the results of the round on screen in members and those of the other rounds in rounds_,
 * with a stale flag per method beside them. Storing a result clears its flag, an input change
 * raises it, and show_round moves whole sets of slots between the members and the vector. A
 * method's result and flag are set before its results_changed goes out, so a listener can query
 * the store at once. A new round needs set_round_count before show_round accepts its index.
 */
#include "ui/session/result_store.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace semir::ui {

QString stale_result_note() {
    return QStringLiteral(
        "⚠ 계산한 뒤에 입력값이 바뀌었습니다. 이 결과는 바뀌기 전 입력으로 계산한 것입니다 — 다시 계산해주세요.");
}

ResultStore::ResultStore(QObject* parent) : QObject(parent) {}

void ResultStore::store_item_result(ItemAdjustmentResult result) {
    last_item_result_ = std::move(result);
    mark_current(Method::item);
}

void ResultStore::store_index_result(IndexAdjustmentResult result) {
    last_index_result_ = std::move(result);
    mark_current(Method::index);
}

void ResultStore::store_service_result(FullServiceAdjustmentResult result) {
    last_service_result_ = std::move(result);
    mark_current(Method::service);
}

void ResultStore::store_single_item_result(SingleItemResult result) {
    last_single_item_result_ = std::move(result);
    mark_current(Method::single_item);
}

// The flag falls before the signals, or a listener asking is_stale would still get the old answer.
// This also clears a flag raised while the slot was empty.
void ResultStore::mark_current(Method method) {
    stale_.at(static_cast<std::size_t>(method)) = false;
    emit results_changed(method);
    emit calculated(method);
}

void ResultStore::emit_every_method() {
    for (const Method method : {Method::item, Method::index, Method::service, Method::single_item}) {
        emit results_changed(method);
    }
}

void ResultStore::clear_results() {
    last_item_result_.reset();
    last_index_result_.reset();
    last_service_result_.reset();
    last_single_item_result_.reset();
    stale_ = {};
    rounds_ = std::vector<Slots>(1);
    shown_round_ = 0;
    emit_every_method();
}

void ResultStore::set_round_count(std::size_t count) {
    // A count of 0 becomes 1, since the shown round needs an entry to be stashed into.
    rounds_.resize(std::max<std::size_t>(count, 1));
    if (shown_round_ >= rounds_.size()) throw std::logic_error("ResultStore: the shown round was dropped");
}

// std::exchange leaves each source empty; a plain move would leave the optional engaged with a
// moved-from value.
void ResultStore::stash_shown(Slots& kept) {
    kept.item = std::exchange(last_item_result_, std::nullopt);
    kept.index = std::exchange(last_index_result_, std::nullopt);
    kept.service = std::exchange(last_service_result_, std::nullopt);
    kept.single_item = std::exchange(last_single_item_result_, std::nullopt);
    kept.stale = std::exchange(stale_, {});
}

void ResultStore::take_shown(Slots& kept) {
    last_item_result_ = std::exchange(kept.item, std::nullopt);
    last_index_result_ = std::exchange(kept.index, std::nullopt);
    last_service_result_ = std::exchange(kept.service, std::nullopt);
    last_single_item_result_ = std::exchange(kept.single_item, std::nullopt);
    stale_ = std::exchange(kept.stale, {});
}

void ResultStore::show_round(std::size_t round) {
    if (round >= rounds_.size()) throw std::out_of_range("ResultStore: no such round");
    if (round == shown_round_) return;
    // The order matters because take_shown overwrites the members. Going from round 0 to 2 fills
    // rounds_[0], then empties rounds_[2] into the members.
    stash_shown(rounds_[shown_round_]);
    take_shown(rounds_[round]);
    shown_round_ = round;
    emit_every_method();
}

bool ResultStore::is_stale(Method method) const {
    bool present = false;
    switch (method) {
        case Method::item: present = last_item_result_.has_value(); break;
        case Method::index: present = last_index_result_.has_value(); break;
        case Method::service: present = last_service_result_.has_value(); break;
        case Method::single_item: present = last_single_item_result_.has_value(); break;
    }
    // The flag alone does not decide: it can be up for an empty slot, which has nothing to be
    // stale.
    return present && stale_.at(static_cast<std::size_t>(method));
}

bool ResultStore::recalculate(Method method) {
    if (calculate_) calculate_(method);
    // A calculation that stores nothing leaves the flag up, so a result that was stale before
    // gives false here.
    return !is_stale(method);
}

// With round 0 of three shown, an item edit flags the item result on screen and all four flags of
// rounds 1 and 2.
void ResultStore::note_inputs_changed(InputScope scope) {
    if (loading_case_ > 0) return;
    // The panel's data enter every method; a page's own inputs only its method.
    const auto touch = [this](Method method) {
        // An already stale result sends no second signal, however many edits follow. Without a
        // result the flag still goes up, but the check after it keeps the signal back.
        if (is_stale(method)) return;
        stale_.at(static_cast<std::size_t>(method)) = true;
        if (is_stale(method)) emit results_changed(method);
    };
    switch (scope) {
        case InputScope::common:
            touch(Method::item);
            touch(Method::index);
            touch(Method::service);
            touch(Method::single_item);
            break;
        case InputScope::item: touch(Method::item); break;
        case InputScope::index: touch(Method::index); break;
        case InputScope::service: touch(Method::service); break;
        case InputScope::single_item: touch(Method::single_item); break;
        // Returns ahead of the loop over later rounds, so changing the number of rounds flags
        // nothing.
        case InputScope::rounds: emit inputs_changed(); return;
    }
    // The later rounds start from the contract amount this round leaves.
    for (std::size_t later = shown_round_ + 1; later < rounds_.size(); ++later) rounds_[later].stale.fill(true);
    emit inputs_changed();
}

}  // namespace semir::ui
