#pragma once
// What a page of the main screen is handed when it is made, instead of the main screen itself: the
// program's message boxes and file dialogs, the result store, the common panel whose contract data
// every method reads, where a save dialog proposes a file, the case's one undo history, and the whole
// case as it would be saved (its earlier rounds too), for the documents that list the rounds.

#include "case/adjustment_case.h"
#include "ui/session/case_history.h"

#include <QString>

#include <functional>
#include <string>

namespace semir::ui {

class CommonInputPanel;
class Prompts;
class ResultStore;

struct PageServices {
    Prompts& prompts;
    ResultStore& results;
    CommonInputPanel& common_panel;
    // "{project name}_{base_name}" beside the case file (see App::proposed_path).
    std::function<QString(const QString& base_name)> proposed_path;
    // "실행 취소" / "다시 실행" of the case on screen, shared by every page and the common panel.
    CaseHistory& history;
    // The round on screen as the engine computes it: its 물가변동적용대가 worked out from its progress
    // records when its section leaves it empty, after the rounds before it (case/round_calculation.h).
    // May throw InputError; unset, the pages compute from their own inputs.
    std::function<AdjustmentCase()> round_to_calculate = {};

    [[nodiscard]] AdjustmentCase calculated_round() const {
        return round_to_calculate ? round_to_calculate() : AdjustmentCase{};
    }
    // The case on screen with what the screen does not show (CaseScreen::current_case).
    std::function<AdjustmentCase()> current_case;
    // The 조정신청일 of the round on screen (empty while not filed), for the claim deadline's
    // warnings of a calculation.
    std::function<std::string()> claim_date;
};

}  // namespace semir::ui
