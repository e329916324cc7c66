/*
 * Manages the case on screen: new, open, save, close and recovery after a crash. Input changes
 * reported by the result store mark the case unsaved and start two timers, and whichever fires
 * first writes the autosave. Commands that replace the case first pass settle_unsaved_changes().
 * Opening or saving a case file ends in now_matches(), which sets the file, clears the unsaved
 * mark and removes the autosave. start() offers recovery before it opens a file named at launch.
 */
#include "ui/session/case_session.h"

#include "case/case_file.h"
#include "platform/build_settings.h"
#include "ui/session/result_store.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/case_screen.h"
#include "ui/widgets/display_format.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace semir::ui {
namespace {

constexpr auto kRecentFilesStore = "최근_파일.json";

const QString kOpenFailedTitle = QStringLiteral("불러오기 오류");
const QString kSaveFailedTitle = QStringLiteral("저장 오류");
const QString kUntitled = QStringLiteral("제목 없음");

// The values are the positions of the buttons passed to ask_choice(), so the two must be reordered
// together.
enum UnsavedAnswer { kSave = 0, kDiscard = 1, kCancel = 2 };

FileType case_file_type() { return {QStringLiteral("세미르 사례 파일"), {QString::fromLatin1(CASE_FILE_PATTERN)}}; }

QString path_text(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

QString file_name(const std::filesystem::path& path) { return path_text(path.filename()); }

// Reads the bytes as UTF-8 whatever the system code page, so the Korean store name stays intact.
std::filesystem::path u8path(const char* text) {
    const std::string_view view(text);
    return std::filesystem::path(std::u8string(view.begin(), view.end()));
}

QString message_of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

}  // namespace

QString main_window_title() {
    return QStringLiteral("세미르 - 건설기술 업무 지원 프로그램 (v%1)").arg(QString::fromUtf8(build_settings::version));
}

CaseSession::CaseSession(QWidget& window, CaseScreen& screen, ResultStore& results, Prompts& prompts,
                         const std::filesystem::path& settings_folder)
    : QObject(&window),
      window_(window),
      screen_(screen),
      results_(results),
      prompts_(prompts),
      recent_(settings_folder / u8path(kRecentFilesStore)),
      autosave_(settings_folder) {
    autosave_pause_ = new QTimer(this);
    autosave_pause_->setSingleShot(true);
    autosave_pause_->setInterval(AUTOSAVE_PAUSE);
    autosave_longest_ = new QTimer(this);
    autosave_longest_->setSingleShot(true);
    autosave_longest_->setInterval(AUTOSAVE_LONGEST);
    for (QTimer* timer : {autosave_pause_, autosave_longest_}) {
        // Both timers share one slot, and write_autosave() stops both, so one write serves for the
        // two.
        connect(timer, &QTimer::timeout, this, &CaseSession::write_autosave);
    }
    connect(&results_, &ResultStore::inputs_changed, this, [this] {
        set_unsaved(true);
        schedule_autosave();
    });
    // A calculation is a natural moment to secure what was typed for it.
    connect(&results_, &ResultStore::calculated, this, &CaseSession::write_autosave);
}

CaseSession::~CaseSession() = default;

// Starting a running timer restarts it, so the pause timer fires only once changes stop. The other
// is left running and caps the wait.
void CaseSession::schedule_autosave() {
    autosave_pause_->start();
    // Typing without a pause still reaches the disk every few seconds.
    if (!autosave_longest_->isActive()) autosave_longest_->start();
}

// With bridge.semir open the title begins "bridge.semir - ", or "bridge.semir* - " after a change.
// An untouched new case shows the program title alone.
QString CaseSession::window_title() const {
    QString title = main_window_title();
    const QString star = unsaved_ ? QStringLiteral("*") : QString();
    if (file_) return file_name(*file_) + star + QStringLiteral(" - ") + title;
    if (unsaved_) return kUntitled + star + QStringLiteral(" - ") + title;
    return title;
}

// Emits only on a real change, so repeated edits do not redraw the title each time.
void CaseSession::set_unsaved(bool unsaved) {
    if (unsaved_ == unsaved) return;
    unsaved_ = unsaved;
    emit title_changed(window_title());
}

void CaseSession::set_file(std::optional<std::filesystem::path> file) {
    file_ = std::move(file);
    screen_.set_case_file(file_);
    emit title_changed(window_title());
}

void CaseSession::remember(const std::filesystem::path& path) {
    // Stored absolute, so the entry still works when the program later runs from another working
    // folder.
    recent_.add(std::filesystem::absolute(path));
    emit recent_files_changed();
}

// True means the caller may replace or close the case: nothing was unsaved, the save succeeded, or
// the user chose to discard. A failed save or a cancelled save dialog gives false, as "취소" does.
bool CaseSession::settle_unsaved_changes() {
    if (!unsaved_) return true;
    const QString name = file_ ? file_name(*file_) : kUntitled;
    const int answer = prompts_.ask_choice(
        &window_, QStringLiteral("저장 확인"),
        QStringLiteral("'%1'에 저장하지 않은 변경 내용이 있습니다.\n저장할까요?").arg(name),
        // Alt+S and Alt+N answer from the keyboard; Esc cancels.
        {QStringLiteral("저장(&S)"), QStringLiteral("저장 안 함(&N)"), QStringLiteral("취소")}, kCancel);
    if (answer == kSave) return save();
    // Discarding changes nothing here. The unsaved mark and the autosave stay until the caller
    // acts, so cancelling the file dialog that open() shows next loses no work.
    return answer == kDiscard;
}

void CaseSession::new_case() {
    if (!settle_unsaved_changes()) return;
    screen_.show_case(AdjustmentCase{});
    set_file(std::nullopt);
    // Comes after show_case(), because any inputs_changed raised while the screen is filled would
    // set the mark again.
    set_unsaved(false);
    autosave_.remove();
}

void CaseSession::open() {
    if (!settle_unsaved_changes()) return;
    const std::optional<QString> path =
        prompts_.open_file(&window_, QStringLiteral("사례 파일 열기"), case_file_type());
    if (!path) return;
    show_case_from(to_path(*path));
}

// False when the user kept the current case or the file was refused; in both cases the screen is
// unchanged.
bool CaseSession::open_file(const std::filesystem::path& path) {
    if (!settle_unsaved_changes()) return false;
    return show_case_from(path);
}

void CaseSession::open_recent(const std::filesystem::path& path) {
    std::error_code error;
    // Checked before the question about unsaved changes, so a vanished file does not make the user
    // answer it for nothing.
    if (!std::filesystem::exists(path, error)) {
        recent_.remove(path);
        emit recent_files_changed();
        prompts_.information(
            &window_, QStringLiteral("안내"),
            QStringLiteral("파일을 찾을 수 없어 최근 파일 목록에서 뺐습니다:\n%1").arg(path_text(path)));
        return;
    }
    open_file(path);
}

bool CaseSession::open_example(const std::filesystem::path& path) {
    if (!settle_unsaved_changes() || !read_onto_screen(path)) return false;
    // A new case of the user's: "저장" asks where, so the example itself stays as it came.
    set_file(std::nullopt);
    // Unsaved from the start, so closing or opening something else asks before the work is lost.
    set_unsaved(true);
    return true;
}

// Fills the screen only; the callers decide which file the case belongs to and whether it counts
// as saved.
bool CaseSession::read_onto_screen(const std::filesystem::path& path) {
    try {
        // Its scope ends before the handler runs, so it is gone by the time the error box opens.
        const BusyCursor busy;
        // Read and checked whole before the screen changes: a refused file leaves the case as it was.
        screen_.show_case(load_case_file(path, utf8(file_name(path))));
    } catch (const std::exception& failure) {
        prompts_.error(&window_, kOpenFailedTitle,
                       QStringLiteral("사례 파일을 열 수 없습니다.\n%1").arg(message_of(failure)));
        return false;
    }
    return true;
}

bool CaseSession::show_case_from(const std::filesystem::path& path) {
    if (!read_onto_screen(path)) return false;
    now_matches(path);
    return true;
}

// Call only after a read or write has succeeded: the autosave is removed here, on the ground that
// the file now holds the same case.
void CaseSession::now_matches(const std::filesystem::path& path) {
    set_file(std::filesystem::absolute(path));
    set_unsaved(false);
    autosave_.remove();
    remember(path);
}

bool CaseSession::save() {
    if (!file_) return save_as();
    return write_to(*file_);
}

bool CaseSession::save_as() {
    // The dialog opens in the case's folder and offers its name, or the project's for a new case.
    const QString proposed = file_ ? path_text(*file_) : screen_.proposed_path(QStringLiteral("물가변동_사례.semir"));
    const std::optional<QString> path = prompts_.save_file(&window_, QStringLiteral("다른 이름으로 저장"),
                                                           case_file_type(), QStringLiteral(".semir"), proposed);
    // The false travels back through save() to settle_unsaved_changes(), which stops the close or
    // open that asked.
    if (!path) return false;
    return write_to(to_path(*path));
}

// On failure the file name, the unsaved mark and the autosave all stay as they were, so a failed
// "다른 이름으로 저장" leaves the case tied to its earlier file.
bool CaseSession::write_to(const std::filesystem::path& path) {
    try {
        const BusyCursor busy;
        save_case_file(screen_.current_case(), path);
    } catch (const std::exception& failure) {
        prompts_.error(&window_, kSaveFailedTitle, message_of(failure));
        return false;
    }
    now_matches(path);
    return true;
}

void CaseSession::write_autosave() {
    autosave_pause_->stop();
    autosave_longest_->stop();
    // Saving does not stop the timers, and a calculation can finish with nothing unsaved. Without
    // this check either would write an autosave again for a case already on disk.
    if (!unsaved_) return;
    try {
        autosave_.write(case_file_text(screen_.current_case()), file_);
    } catch (const std::exception&) {
        // A box every few seconds would keep the user from working (a full disk, say); the case is
        // untouched on screen, and the autosave is tried again a little later.
        autosave_longest_->start();
    }
}

bool CaseSession::close_cleanly() {
    if (!settle_unsaved_changes()) return false;
    // Needed after "저장 안 함" too, which leaves the autosave in place; otherwise the next start
    // would offer the discarded work.
    autosave_.remove();
    return true;
}

// Recovered work wins: the named file is not opened over it.
void CaseSession::start(const std::optional<std::filesystem::path>& named_file) {
    if (offer_recovery() || !named_file) return;
    open_file(*named_file);
}

bool CaseSession::confirm_discard(const QString& name) {
    return prompts_.ask_yes_no(
        &window_, QStringLiteral("자동 저장본 삭제 확인"),
        QStringLiteral("복구하지 않은 작업(%1)의 자동 저장본을 지울까요?\n지우면 이 작업은 되살릴 수 없습니다.\n\n"
                       "'아니요'를 누르면 자동 저장본을 남겨 두고, 다음에 시작할 때 다시 묻습니다.")
            .arg(name));
}

// Asks about the newest leftover first and stops at the first one restored. Older ones not yet
// reached stay on disk for the next start.
bool CaseSession::offer_recovery() {
    for (const AutosaveLeftover& leftover : Autosave::leftovers(autosave_.document().parent_path())) {
        // A file saved at 10:05 outdates an autosave of 10:03, which is dropped without asking;
        // one written at 10:07 is offered.
        if (!leftover.newer_than_source()) {
            Autosave::discard(leftover);  // the file was saved after it: nothing to recover
            continue;
        }
        const QString name = leftover.source ? file_name(*leftover.source) : kUntitled;
        // The file clock has its own epoch, so the time is converted to the system clock before Qt
        // gets it as seconds.
        const QDateTime written =
            QDateTime::fromSecsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::file_clock::to_sys(leftover.written).time_since_epoch())
                                              .count());
        const bool restore =
            prompts_.ask_yes_no(&window_, QStringLiteral("작업 복구"),
                                QStringLiteral("정상적으로 종료되지 않아 저장하지 못한 작업이 있습니다.\n"
                                               "%1 (자동 저장: %2)\n\n이 작업을 복구할까요?")
                                    .arg(name, written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        if (!restore) {
            // The autosave may be the only copy of that work: it goes only after a second "yes".
            if (confirm_discard(name)) Autosave::discard(leftover);
            continue;
        }
        try {
            screen_.show_case(load_case_file(leftover.document, utf8(file_name(leftover.document))));
        } catch (const std::exception& failure) {
            prompts_.error(&window_, kOpenFailedTitle,
                           QStringLiteral("자동 저장본을 열 수 없습니다.\n%1").arg(message_of(failure)));
            Autosave::discard(leftover);
            continue;
        }
        // Ties the work to its original file again, so "저장" writes there; with no source it
        // becomes an untitled case.
        set_file(leftover.source);
        set_unsaved(true);  // what was restored is saved nowhere else yet
        Autosave::discard(leftover);
        // Must follow set_unsaved(true), as it returns at once for a saved case. The restored work
        // gets a copy under this window's own name without waiting for an edit.
        write_autosave();
        return true;
    }
    return false;
}

}  // namespace semir::ui
