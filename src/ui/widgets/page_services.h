#pragma once
// What a page of the main screen is handed when it is made, instead of the main screen itself: the
// program's message boxes and file dialogs, the result store, the common panel whose contract data
// every method reads, where a save dialog proposes a file, and how an undo step shared with other
// pages is taken back on theirs.

#include "ui/session/undo_history.h"

#include <QString>

#include <functional>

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
    // A page took back its part of `action`: the other pages take back theirs, if it is their newest.
    std::function<void(UndoAction action)> undo_linked;
};

}  // namespace semir::ui
