#pragma once
// The list behind "파일 > 최근 파일": the last eight case files the user opened or saved, newest first,
// kept in the settings folder as a small JSON list so that it survives the program.

#include <filesystem>
#include <vector>

namespace semir::ui {

inline constexpr std::size_t MAX_RECENT_FILES = 8;

class RecentFiles {
public:
    // The list kept in `store` (a JSON array of UTF-8 paths). A missing or damaged store reads as an
    // empty list: forgetting the list is harmless, refusing to start is not.
    explicit RecentFiles(std::filesystem::path store);

    [[nodiscard]] const std::vector<std::filesystem::path>& files() const { return files_; }

    // Puts `file` first (moving it up when listed already), keeps the newest eight, and saves.
    void add(const std::filesystem::path& file);
    // Drops `file` from the list and saves.
    void remove(const std::filesystem::path& file);

private:
    // Writes the list atomically with owner-only permissions; a list that cannot be written stays in
    // memory for this run (the failure is not worth a message).
    void save() const;

    std::filesystem::path store_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace semir::ui
