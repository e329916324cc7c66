/*
 * Creates the titled group box as a child of its App, whose full definition the pointer conversion
 * needs.
 */
#include "ui/common_input_frame.h"

#include "ui/app.h"

namespace semir::ui {

CommonInputPanel::CommonInputPanel(App* owner) : QGroupBox(QStringLiteral("공통 정보"), owner), owner_(owner) {
    setObjectName("common_panel");
}

ContractContext CommonInputPanel::to_context() const { return ContractContext{}; }

}  // namespace semir::ui
