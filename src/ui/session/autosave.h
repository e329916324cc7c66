#pragma once
// Crash recovery: while a case has unsaved changes, its document is copied into the settings folder
// a moment after each change (and after every calculation; CaseSession decides when), so that a
// crash or a power cut loses at most a few seconds of typing. Each running window writes its own
// autosave, "자동저장-{session}.semir", with a note of the case's own file beside it ("….json") and a
// lock that tells other windows it is alive. All three are owner-only: they name the user's
// contract and files.
// A clean close removes all three; whatever a start finds unlocked was left by a window that ended
// without one.

#include <QLockFile>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semir::ui {

// An autosave left by a window that did not close cleanly.
struct AutosaveLeftover {
    std::filesystem::path document;               // the autosaved case
    std::optional<std::filesystem::path> source;  // the case's own file, if it had been saved
    std::filesystem::file_time_type written;      // when the autosave was last written
    // Whether the autosave holds more than its file: always when the case had no file or the file is
    // gone, else when the autosave was written after the file.
    [[nodiscard]] bool newer_than_source() const;
};

class Autosave {
public:
    // This window's autosave in `folder` (the settings folder); nothing is written until write().
    explicit Autosave(std::filesystem::path folder);
    ~Autosave();
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

    [[nodiscard]] const std::filesystem::path& document() const { return document_; }
    [[nodiscard]] bool exists() const;

    // Replaces this window's autosave atomically, owner-only, with `case_text`, noting `source`.
    // Throws when it cannot be written.
    void write(std::string_view case_text, const std::optional<std::filesystem::path>& source);
    // Removes this window's autosave and its note (a clean close, a save, a case replaced).
    void remove();

    // The autosaves in `folder` whose window is gone (nobody holds their lock), newest first.
    [[nodiscard]] static std::vector<AutosaveLeftover> leftovers(const std::filesystem::path& folder);
    // Removes a leftover's document, note and lock.
    static void discard(const AutosaveLeftover& leftover);

private:
    std::filesystem::path folder_;
    std::filesystem::path document_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace semir::ui
