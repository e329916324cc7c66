#pragma once
// One complete case of a review opinion, an item-method increase under the local-government regime,
// with the whole text the opinion must show for it.

#include "calc_engine/common.h"
#include "calc_engine/item_adjustment.h"

#include <filesystem>
#include <string>
#include <vector>

namespace semir::review_opinion_test {

[[nodiscard]] ContractContext sample_context();
[[nodiscard]] ItemAdjustmentResult sample_item_result();

// The opinion of the sample case: every paragraph's text in order, and in place of each table the
// line "[표]" followed by one line per row, its cells joined by " | ".
[[nodiscard]] std::vector<std::string> sample_opinion_outline();

// The same with every table cell on a line of its own, as a plain-text export shows a table.
[[nodiscard]] std::vector<std::string> sample_opinion_lines();

[[nodiscard]] Date date(int year, unsigned month, unsigned day);

// A fresh folder for one test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace semir::review_opinion_test
