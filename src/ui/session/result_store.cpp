#include "ui/session/result_store.h"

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

void ResultStore::mark_current(Method method) {
    stale_.at(static_cast<std::size_t>(method)) = false;
    emit results_changed(method);
    emit calculated(method);
}

void ResultStore::clear_results() {
    last_item_result_.reset();
    last_index_result_.reset();
    last_service_result_.reset();
    last_single_item_result_.reset();
    stale_ = {};
    for (const Method method : {Method::item, Method::index, Method::service, Method::single_item}) {
        emit results_changed(method);
    }
}

bool ResultStore::is_stale(Method method) const {
    bool present = false;
    switch (method) {
        case Method::item: present = last_item_result_.has_value(); break;
        case Method::index: present = last_index_result_.has_value(); break;
        case Method::service: present = last_service_result_.has_value(); break;
        case Method::single_item: present = last_single_item_result_.has_value(); break;
    }
    return present && stale_.at(static_cast<std::size_t>(method));
}

bool ResultStore::recalculate(Method method) {
    if (calculate_) calculate_(method);
    return !is_stale(method);
}

void ResultStore::note_inputs_changed(InputScope scope) {
    if (loading_case_ > 0) return;
    // The panel's data enter every method; a page's own inputs only its method.
    const auto touch = [this](Method method) {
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
    }
    emit inputs_changed();
}

}  // namespace semir::ui
