#pragma once
// What the case session and the document imports ask of the main screen: the case it shows, putting
// a case on it, and where its save dialogs propose a file. They are handed this, not the screen.

#include "case/adjustment_case.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace semir::ui {

class CaseScreen {
public:
    virtual ~CaseScreen() = default;

    // The case on screen: the panel's and the pages' inputs as they show them.
    [[nodiscard]] virtual AdjustmentCase current_case() const = 0;
    // Replaces every input by those of `adjustment` and empties the results.
    virtual void show_case(const AdjustmentCase& adjustment) = 0;
    // After a document filled `before` into `after`: shows the sections that changed as one step of
    // "실행 취소" on each page it changed.
    virtual void show_changed_sections(const AdjustmentCase& before, const AdjustmentCase& after) = 0;

    // The case's own file, which the save and export dialogs open beside.
    virtual void set_case_file(std::optional<std::filesystem::path> file) = 0;
    // "{project name}_{base_name}" in the case file's folder.
    [[nodiscard]] virtual QString proposed_path(const QString& base_name) const = 0;

protected:
    CaseScreen() = default;
    CaseScreen(const CaseScreen&) = default;
    CaseScreen& operator=(const CaseScreen&) = default;
};

}  // namespace semir::ui
