/*
 * Keeps an ordered list of paths in memory and mirrors it in a JSON file. The constructor reads
 * that file once; from then on memory leads, with add and remove editing the vector before save
 * rewrites the whole file from it. A store that cannot be parsed or written raises no error to the
 * caller.
 */
#include "ui/session/recent_files.h"

#include "platform/documents/atomic_file.h"
#include "platform/documents/settings_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace semir::ui {

RecentFiles::RecentFiles(std::filesystem::path store) : store_(std::move(store)) {
    try {
        std::ifstream in(store_, std::ios::binary);
        if (!in) return;
        const auto list = nlohmann::json::parse(in);
        if (!list.is_array()) return;
        for (const auto& entry : list) {
            if (!entry.is_string() || files_.size() == MAX_RECENT_FILES) continue;
            const auto text = entry.get<std::string>();
            // Going through char8_t makes the path take the bytes as UTF-8, where plain char would
            // follow the code page on Windows.
            if (!text.empty()) files_.emplace_back(std::filesystem::path(std::u8string(text.begin(), text.end())));
        }
    } catch (const std::exception&) {
        files_.clear();
    }
}

void RecentFiles::add(const std::filesystem::path& file) {
    // Erasing first keeps a path from being listed twice: A, B, C with C added becomes C, A, B.
    // Paths compare by spelling, not by the file they reach.
    files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
    files_.insert(files_.begin(), file);
    if (files_.size() > MAX_RECENT_FILES) files_.resize(MAX_RECENT_FILES);
    save();
}

void RecentFiles::remove(const std::filesystem::path& file) {
    const auto before = files_.size();
    files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
    if (files_.size() != before) save();
}

void RecentFiles::save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& file : files_) {
        const std::u8string text = file.u8string();
        list.push_back(std::string(text.begin(), text.end()));
    }
    try {
        write_private_file(store_, list.dump(2) + "\n");
    } catch (const std::exception&) {
        // The list is a convenience: it stays in memory for this run.
    }
}

}  // namespace semir::ui
