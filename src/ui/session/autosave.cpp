/*
 * Keeps one crash copy of the case per window and finds the copies that ended windows left behind.
 * The document, its note and its lock share a stem and differ only in the extension, so the other
 * two paths are derived from the document's. write() takes the lock on first use and holds it
 * until remove() or destruction, while leftovers() probes the same lock to tell a running window
 * from an ended one.
 */
#include "ui/session/autosave.h"

#include "platform/documents/settings_file.h"

#include <QCoreApplication>
#include <QDateTime>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <exception>
#include <fstream>
#include <system_error>

namespace semir::ui {
namespace {

constexpr std::string_view kPrefix = "자동저장-";
constexpr std::string_view kDocumentSuffix = ".semir";
constexpr std::string_view kNoteSuffix = ".json";
constexpr std::string_view kLockSuffix = ".lock";

// Only the extension changes: 자동저장-12-345.semir with ".lock" gives 자동저장-12-345.lock.
std::filesystem::path beside(const std::filesystem::path& document, std::string_view suffix) {
    std::filesystem::path other = document;
    other.replace_extension(std::filesystem::path(std::u8string(suffix.begin(), suffix.end())));
    return other;
}

// Goes through char8_t because Windows reads a plain char path in the system code page, which
// would garble Korean names.
std::filesystem::path u8path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string u8text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

QString lock_name(const std::filesystem::path& document) {
    return QString::fromStdString(u8text(beside(document, kLockSuffix)));
}

// A missing note, broken JSON or a null "file" all give nothing, which newer_than_source() treats
// as a case without a file.
std::optional<std::filesystem::path> read_source(const std::filesystem::path& note) {
    try {
        std::ifstream in(note, std::ios::binary);
        if (!in) return std::nullopt;
        const auto json = nlohmann::json::parse(in);
        if (json.is_object() && json.contains("file") && json["file"].is_string()) {
            return u8path(json["file"].get<std::string>());
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Takes `lock` without waiting. The lock file (which names this process and machine) is created
// owner-only, like the autosave beside it, and narrowed again should it have existed before.
bool try_lock_privately(QLockFile& lock, const std::filesystem::path& document) {
#ifndef _WIN32
    // The mask applies to the whole process, so the old one is put back right after the lock
    // attempt.
    const mode_t before = ::umask(S_IRWXG | S_IRWXO);
#endif
    const bool locked = lock.tryLock(0);
#ifndef _WIN32
    ::umask(before);
#endif
    if (locked) {
        std::error_code ignored;
        std::filesystem::permissions(beside(document, kLockSuffix),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    return locked;
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

// Doubt favours keeping the copy: when the source's time cannot be read, the autosave counts as
// newer. Equal times count as not newer.
bool AutosaveLeftover::newer_than_source() const {
    if (!source) return true;
    std::error_code error;
    const auto source_written = std::filesystem::last_write_time(*source, error);
    return error || written > source_written;
}

Autosave::Autosave(std::filesystem::path folder) : folder_(std::move(folder)) {
    // One name per window: the process and the moment it started.
    const std::string session =
        std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    document_ = folder_ / u8path(std::string(kPrefix) + session + std::string(kDocumentSuffix));
}

Autosave::~Autosave() = default;

bool Autosave::exists() const {
    std::error_code ignored;
    return std::filesystem::exists(document_, ignored);
}

void Autosave::write(std::string_view case_text, const std::optional<std::filesystem::path>& source) {
    std::filesystem::create_directories(folder_);
    // Locked before the document exists, so that another window's leftovers() does not take a
    // fresh autosave for an abandoned one. Later writes keep the same lock.
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(lock_name(document_));
        try_lock_privately(*lock_, document_);
    }
    nlohmann::json note = nlohmann::json::object();
    note["file"] = source ? nlohmann::json(u8text(*source)) : nlohmann::json(nullptr);
    // The note first: an autosave is never without the name of the file it belongs to.
    write_private_file(beside(document_, kNoteSuffix), note.dump(2) + "\n");
    write_private_file(document_, case_text);
}

// The document goes first: leftovers() lists documents only, so a note or lock left alone by an
// interruption is not offered for recovery. The next write() takes a new lock.
void Autosave::remove() {
    remove_quietly(document_);
    remove_quietly(beside(document_, kNoteSuffix));
    lock_.reset();  // unlocking removes the lock file
}

// A folder that cannot be opened gives an empty list.
std::vector<AutosaveLeftover> Autosave::leftovers(const std::filesystem::path& folder) {
    std::vector<AutosaveLeftover> found;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = u8text(item.path().filename());
        if (!name.starts_with(kPrefix) || !name.ends_with(kDocumentSuffix)) continue;
        // A window that is still open holds the lock of its autosave.
        QLockFile lock(lock_name(item.path()));
        // QLockFile takes over a lock whose process has ended, so the lock file of a crashed
        // window does not hide its autosave.
        if (!try_lock_privately(lock, item.path())) continue;
        // The lock was only a probe; document and note stay in place until discard().
        lock.unlock();
        std::error_code time_error;
        const auto written = std::filesystem::last_write_time(item.path(), time_error);
        if (time_error) continue;
        found.push_back({item.path(), read_source(beside(item.path(), kNoteSuffix)), written});
    }
    std::sort(found.begin(), found.end(),
              [](const AutosaveLeftover& a, const AutosaveLeftover& b) { return a.written > b.written; });
    return found;
}

// Checks no lock itself, so the entry must come from leftovers().
void Autosave::discard(const AutosaveLeftover& leftover) {
    remove_quietly(leftover.document);
    remove_quietly(beside(leftover.document, kNoteSuffix));
    remove_quietly(beside(leftover.document, kLockSuffix));
}

}  // namespace semir::ui
