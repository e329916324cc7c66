#pragma once
// The question before a stale result is written: recalculate first, write the old result, or cancel.

#include "calc_engine/adjustment_method.h"

#include <initializer_list>

class QWidget;

namespace semir::ui {

class Prompts;
class ResultStore;

// For the results of `methods` about to be written (a workbook or a review opinion). When none of
// them is stale, true at once. Otherwise asks "다시 계산 / 이전 결과로 저장 / 취소": recalculating runs each
// stale method's calculation and gives true only when all of them succeeded (a failure has shown its
// message); writing the old result gives true; cancelling gives false.
[[nodiscard]] bool confirm_stale_export(QWidget* parent, Prompts& prompts, ResultStore& results,
                                        std::initializer_list<Method> methods);

}  // namespace semir::ui
