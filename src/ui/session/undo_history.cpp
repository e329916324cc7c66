#include "ui/session/undo_history.h"

#include "case/adjustment_case.h"
#include "ui/widgets/form_widgets.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QWidget>

namespace semir::ui {
namespace {

// `now` with every listed field that still holds what the change put there set back to `before`.
template <class Section, class... Fields>
Section restore_untouched(const Section& now, const Section& before, const Section& after, Fields... fields) {
    Section result = now;
    ((now.*fields == after.*fields ? void(result.*fields = before.*fields) : void()), ...);
    return result;
}

}  // namespace

UndoAction new_undo_action() {
    static UndoAction last = 0;  // the user-interface thread only
    return ++last;
}

ItemSection undone(const ItemSection& now, const ItemSection& before, const ItemSection& after) {
    return restore_untouched(now, before, after, &ItemSection::applicable_price_base,
                             &ItemSection::incidental_expense_rate, &ItemSection::rows);
}

IndexSection undone(const IndexSection& now, const IndexSection& before, const IndexSection& after) {
    return restore_untouched(
        now, before, after, &IndexSection::net_construction_cost, &IndexSection::applicable_price_base,
        &IndexSection::labor_cost_amount, &IndexSection::direct_labor_cost, &IndexSection::material_cost,
        &IndexSection::standard_market_price_total, &IndexSection::industrial_accident_insurance_rate,
        &IndexSection::industrial_safety_management_rate, &IndexSection::labor_base_index,
        &IndexSection::labor_compare_index, &IndexSection::entries);
}

ServiceSection undone(const ServiceSection& now, const ServiceSection& before, const ServiceSection& after) {
    return restore_untouched(now, before, after, &ServiceSection::overhead_rate, &ServiceSection::technical_fee_rate,
                             &ServiceSection::vat_rate, &ServiceSection::trackings,
                             &ServiceSection::direct_expense_items);
}

SingleItemSection undone(const SingleItemSection& now, const SingleItemSection& before,
                         const SingleItemSection& after) {
    return restore_untouched(now, before, after, &SingleItemSection::works_cost_total,
                             &SingleItemSection::overhead_rate, &SingleItemSection::materials);
}

std::size_t undo_weight(const ItemSection& section) { return 1 + section.rows.size(); }
std::size_t undo_weight(const IndexSection& section) { return 1 + section.entries.size(); }
std::size_t undo_weight(const ServiceSection& section) {
    return 1 + section.trackings.size() + section.direct_expense_items.size();
}
std::size_t undo_weight(const SingleItemSection& section) { return 1 + section.materials.size(); }

QAbstractButton* undo_button(QWidget* page, const char* object_name, const QString& tooltip,
                             const std::function<void()>& undo) {
    QPushButton* button = named_button(page, QStringLiteral("실행 취소"), object_name);
    button->setToolTip(tooltip);
    QObject::connect(button, &QAbstractButton::clicked, page, undo);
    on_key(page, QKeySequence::Undo, undo);
    return button;
}

void enable_undo_button(QAbstractButton* button, bool enabled) {
    if (button != nullptr) button->setEnabled(enabled);
}

}  // namespace semir::ui
