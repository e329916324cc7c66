#pragma once
// The common contract input panel ("공통 정보") and the user interface's input error.

#include "calc_engine/common.h"

#include <QGroupBox>

#include <stdexcept>
#include <string>

namespace semir::ui {

class App;

// Invalid typed input; what() is the whole Korean message shown under "입력 오류".
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommonInputPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CommonInputPanel(App* owner);

    // A validated context from the current field texts; throws InputError for the first bad field.
    [[nodiscard]] ContractContext to_context() const;

private:
    App* owner_;
};

}  // namespace semir::ui
