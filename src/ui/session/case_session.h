#pragma once
// The case on screen as a document: the file it was opened from or saved to, whether it has changes
// that are not saved yet, and the actions of the "파일(F)" menu — new, open, save, save as, the recent
// files — with the question before unsaved changes are dropped, and the autosave that protects them
// against a crash.
//
// Results are not part of a case: after a new or opened case every tab shows its inputs and
// "아직 계산하지 않았습니다." until it is calculated again.

#include "ui/session/autosave.h"
#include "ui/session/recent_files.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>

class QTimer;
class QWidget;

namespace semir::ui {

class CaseScreen;
class ResultStore;
class Prompts;

// "세미르 - 건설기술 업무 지원 프로그램 (v0.5.0)", the version being the project's own; the window
// title ends with it.
[[nodiscard]] QString main_window_title();

// The type list of the case-file dialogs.
inline constexpr const char* CASE_FILE_PATTERN = "*.semir";

class CaseSession : public QObject {
    Q_OBJECT
public:
    // `window` owns the boxes; `settings_folder` holds the recent-files list and the autosave.
    // All must outlive the session.
    CaseSession(QWidget& window, CaseScreen& screen, ResultStore& results, Prompts& prompts,
                const std::filesystem::path& settings_folder);
    ~CaseSession() override;

    // The case's own file; nothing for a case never saved.
    [[nodiscard]] const std::optional<std::filesystem::path>& file() const { return file_; }
    [[nodiscard]] bool has_unsaved_changes() const { return unsaved_; }
    // "사례.semir* - 세미르 - …": the file name, a "*" while there are unsaved changes, then the
    // program's title; a case without a file is "제목 없음" once it has changes, else the bare title.
    [[nodiscard]] QString window_title() const;
    [[nodiscard]] const RecentFiles& recent_files() const { return recent_; }
    [[nodiscard]] const Autosave& autosave() const { return autosave_; }

    // The autosave is written once the user has paused for AUTOSAVE_PAUSE after a change, and
    // during a run of changes AUTOSAVE_LONGEST after the first of them at the latest: a crash costs
    // at most the last few seconds of typing.
    static constexpr std::chrono::milliseconds AUTOSAVE_PAUSE{1000};
    static constexpr std::chrono::milliseconds AUTOSAVE_LONGEST{4000};

public slots:
    // "새로 만들기": a fresh case, after the unsaved-changes question.
    void new_case();
    // "열기…": a case file chosen in the open dialog, after the unsaved-changes question.
    void open();
    // Opens `path` after the unsaved-changes question. A file that cannot be read is refused with
    // "불러오기 오류" and the case on screen stays as it was. True when the file is open.
    bool open_file(const std::filesystem::path& path);
    // "도움말 → 예제 열기": the example case at `path` as a new, unsaved case without a file, after
    // the unsaved-changes question. True when shown.
    bool open_example(const std::filesystem::path& path);
    // A file of the recent list: one that no longer exists is dropped from the list with a note.
    void open_recent(const std::filesystem::path& path);
    // "저장": to the case's file, or as "다른 이름으로 저장…" when it has none. True when saved.
    bool save();
    // "다른 이름으로 저장…". True when saved.
    bool save_as();
    // Writes the autosave now when there are unsaved changes (the timers and every calculation).
    void write_autosave();

public:
    // Before the window closes: with unsaved changes asks "저장 / 저장 안 함 / 취소". True when the
    // window may close (saved, or changes dropped); then the autosave is removed.
    bool close_cleanly();
    // At start: offers the newest autosave left by a window that did not close cleanly and holds
    // more than its file. True when one was restored.
    bool offer_recovery();
    // At start: the autosave of a window that did not close cleanly comes first, its work exists
    // nowhere else; otherwise the case file named on the command line ("semir 사례.semir"), if any.
    // A file that cannot be read is refused as in "열기…", and the fresh case stays.
    void start(const std::optional<std::filesystem::path>& named_file);

signals:
    void title_changed(const QString& title);
    void recent_files_changed();

private:
    // With unsaved changes: "저장 / 저장 안 함 / 취소". True when the caller may go on.
    bool settle_unsaved_changes();
    bool write_to(const std::filesystem::path& path);
    // The case on screen is now the one in `path`: its file, nothing unsaved, no autosave, recent.
    void now_matches(const std::filesystem::path& path);
    // Reads the case file at `path` and shows it; a file that cannot be read is refused with
    // "불러오기 오류" and changes nothing. True when shown.
    bool read_onto_screen(const std::filesystem::path& path);
    // Reads the case file at `path` and puts it on screen as a clean document; a file that cannot be
    // read is refused with "불러오기 오류" and changes nothing. True when shown.
    bool show_case_from(const std::filesystem::path& path);
    void set_unsaved(bool unsaved);
    void set_file(std::optional<std::filesystem::path> file);
    void remember(const std::filesystem::path& path);
    // An input changed: the autosave follows after a pause, or at the latest AUTOSAVE_LONGEST on.
    void schedule_autosave();
    // Asks whether a leftover the user did not restore may really be deleted. True to delete it.
    bool confirm_discard(const QString& name);

    QWidget& window_;
    CaseScreen& screen_;
    ResultStore& results_;
    Prompts& prompts_;
    std::optional<std::filesystem::path> file_;
    bool unsaved_ = false;
    RecentFiles recent_;
    Autosave autosave_;
    QTimer* autosave_pause_ = nullptr;    // restarted by every change
    QTimer* autosave_longest_ = nullptr;  // started by the first change since the last write
};

}  // namespace semir::ui
