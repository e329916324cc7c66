/*
 * Finds labels by scanning CATEGORY_LABELS, so a category without an entry there gives nullopt,
 * while the category's code comes from cost_category_value().
 */
#include "ui/index/category_labels.h"

#include "ui/widgets/display_format.h"

namespace semir::ui {

std::optional<QString> category_label(CostCategory category) {
    for (const CategoryLabel& entry : CATEGORY_LABELS) {
        if (entry.category == category) return QString::fromUtf8(entry.label);
    }
    return std::nullopt;
}

QString category_value(CostCategory category) { return qtext(cost_category_value(category)); }

}  // namespace semir::ui
