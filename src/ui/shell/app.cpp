/*
 * Builds the main screen and moves a case between its widgets and the list of rounds kept here.
 * Loading runs through show_rounds_of, which fills the panel and the pages from one round. Reading
 * runs through current_case, which folds the texts on screen into a copy of the kept rounds. The
 * kept entry of the shown round can lag behind what has been typed, so code that needs the present
 * state asks current_case. Undo steps hold snapshots and go back through the same loading path.
 */
#include "ui/shell/app.h"

#include "case/case_rounds.h"
#include "case/next_round.h"
#include "case/round_calculation.h"
#include "case/typed_text.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/item/item_adjustment_tab.h"
#include "ui/report/report_tab.h"
#include "ui/service/service_contract_tab.h"
#include "ui/session/undo_history.h"
#include "ui/shell/next_round_dialog.h"
#include "ui/shell/prompts.h"
#include "ui/shell/rounds_list.h"
#include "ui/single_item/single_item_tab.h"
#include "ui/widgets/case_page.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/page_services.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

namespace semir::ui {

App::App(QWidget* parent, Prompts& prompts) : QFrame(parent), prompts_(prompts), results_(new ResultStore(this)) {
    setObjectName("app");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);  // the gap below the common panel

    common_panel_ = new CommonInputPanel(this, *results_, prompts_, *this);
    layout->addWidget(common_panel_);
    carried_hint_ = new QLabel(this);
    carried_hint_->setObjectName("carried_hint");
    carried_hint_->setStyleSheet(QStringLiteral("color: #6b7280;"));
    carried_hint_->setWordWrap(true);
    carried_hint_->hide();
    layout->addWidget(carried_hint_);

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    rounds_list_ = new RoundsList(this);
    body->addWidget(rounds_list_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    body->addWidget(tabs_, 1);
    layout->addLayout(body, 1);

    // The pages reach one another only through what they are handed here.
    const PageServices services{
        .prompts = prompts_,
        .results = *results_,
        .common_panel = *common_panel_,
        .proposed_path = [this](const QString& base_name) { return proposed_path(base_name); },
        .history = history_,
        .round_to_calculate = [this] { return round_to_calculate(); },
        .current_case = [this] { return current_case(); },
        .claim_date = [this] { return rounds_.at(shown_round_).claim_date; },
    };
    item_tab_ = new ItemAdjustmentTab(tabs_, services);
    index_tab_ = new IndexAdjustmentTab(tabs_, services);
    single_item_tab_ = new SingleItemTab(tabs_, services);
    service_tab_ = new ServiceContractTab(tabs_, services);
    report_tab_ = new ReportTab(tabs_, services);
    // The works contract's calculations side by side, then the service contract's, then the report.
    tabs_->addTab(item_tab_, qtext(method_label(Method::item)));
    tabs_->addTab(index_tab_, qtext(method_label(Method::index)));
    tabs_->addTab(single_item_tab_, qtext(method_label(Method::single_item)));
    tabs_->addTab(service_tab_, qtext(method_label(Method::service)));
    tabs_->addTab(report_tab_, QStringLiteral("보고서"));
    tabs_->setCurrentIndex(0);
    // Reading, loading and clearing a case loop over this array, so it must be filled before
    // show_case below. The report tab stays out because it is merely refreshed.
    pages_ = {item_tab_, index_tab_, single_item_tab_, service_tab_};
    // The store asks for a calculation by method, and the page of that method runs it. A method
    // that no page answers to does nothing.
    results_->set_calculation([this](Method method) {
        for (CasePage* page : pages_) {
            if (page->method() == method) page->calculate();
        }
    });

    // Every value a fresh window shows is the case's own default; no widget sets one of its own.
    show_case(AdjustmentCase{});
    // Registered after the first show_case, so that filling the fresh window is not recorded as an
    // edit.
    common_panel_->when_edited([this] {
        record_common_panel();
        refresh_rounds_view();  // the base date names the round in the list
    });
    // A negative number from the list would turn into a huge one in the cast, which choose_round
    // rejects as out of range.
    connect(rounds_list_, &RoundsList::round_chosen, this,
            [this](int round) { choose_round(static_cast<std::size_t>(round)); });
    connect(rounds_list_, &RoundsList::next_round_asked, this, &App::ask_next_round);
    history_.add_keys(this);

    // The summary reflects the latest results and common data whenever the user changes page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { report_tab_->refresh_summary(); });
}

// With the project "A/B." and the base name "r.xlsx", the slash becomes "_", the trailing dot
// goes, and the result is "A_B_r.xlsx". A project of dots alone ends up empty and leaves just the
// base name.
QString App::proposed_path(const QString& base_name) const {
    QString project = common_panel_->project_name_text().simplified();
    // Windows refuses these in a name, and a separator would move the file elsewhere.
    for (const QChar forbidden : QStringLiteral("\\/:*?\"<>|")) project.replace(forbidden, QLatin1Char('_'));
    while (project.endsWith(QLatin1Char('.'))) project.chop(1);  // Windows drops a trailing dot
    QString name = project.isEmpty() ? base_name : project + QLatin1Char('_') + base_name;
    if (!case_file_) return name;
    // The path goes through UTF-16 rather than a narrow string, so Korean folder names do not
    // depend on the system's code page.
    return QDir(QString::fromStdU16String(case_file_->parent_path().u16string())).filePath(name);
}

// Works on a copy of the rounds and changes no member. The date and the method sections of the
// shown round are replaced even when a page left its section out, so a section emptied on screen
// does not survive from the kept round.
AdjustmentCase App::current_case() const {
    AdjustmentCase screen;
    screen.context = common_panel_->case_context();
    for (const CasePage* page : pages_) page->put_case_section(screen);

    std::vector<CaseRound> rounds = rounds_;
    CaseRound& shown = rounds.at(shown_round_);
    shown.adjustment_base_date = screen.context.adjustment_base_date;
    shown.item = std::move(screen.item);
    shown.index = std::move(screen.index);
    shown.service = std::move(screen.service);
    shown.single_item = std::move(screen.single_item);
    // A later round counts from the round before it; only the first from the panel's date.
    if (shown_round_ > 0) screen.context.last_adjustment_date = rounds.front().last_adjustment_date;
    return case_of_rounds(std::move(screen.context), std::move(rounds));
}

// Later rounds are cut off so that the shown one becomes the last, which is the one
// resolved_last_round works on. With three rounds and shown_round_ at 1, resize(2) keeps the first
// two.
AdjustmentCase App::round_to_calculate() const {
    const AdjustmentCase whole = current_case();
    std::vector<CaseRound> rounds = case_rounds(whole);
    rounds.resize(shown_round_ + 1);
    return resolved_last_round(case_of_rounds(file_context(whole), std::move(rounds)), InputReading::desktop());
}

void App::show_changed_sections(const AdjustmentCase& before, const AdjustmentCase& after) {
    // One action shared by all pages ties their changes together, so that a single undo takes them
    // back at once.
    const UndoAction action = new_undo_action();
    for (CasePage* page : pages_) page->show_changed_section(before, after, action);
}

void App::record_common_panel(UndoAction action) {
    // Undo and redo write into the panel too; without this return their own changes could be
    // recorded as new steps.
    if (history_.replaying()) return;
    CaseContext now = common_panel_->case_context();
    // An edit signal that leaves the inputs equal to the last recorded ones makes no empty step.
    if (now == recorded_context_) return;
    // Both closures of the step share these two immutable contexts. They are merged with the
    // panel's content at the time of the replay, not with its content now.
    auto before = std::make_shared<const CaseContext>(std::move(recorded_context_));
    auto after = std::make_shared<const CaseContext>(now);
    recorded_context_ = std::move(now);
    history_.record(
        action,
        CaseHistory::Part{
            [this, before, after] { show_panel_context(undone(common_panel_->case_context(), *before, *after)); },
            [this, before, after] { show_panel_context(undone(common_panel_->case_context(), *after, *before)); }, 1});
}

void App::show_panel_context(const CaseContext& context) {
    common_panel_->show_case_context(context);
    // Read back from the panel instead of copied from the argument, so that the next comparison in
    // record_common_panel starts from exactly what the panel reports.
    recorded_context_ = common_panel_->case_context();
}

void App::put_round_on_screen(const AdjustmentCase& adjustment, std::size_t round) {
    const AdjustmentCase shown = round_case(adjustment, round);
    // The pair brackets the filling of the panel and the pages, so that the store can tell loading
    // from the user's edits. Callers that do mean a change report it themselves afterwards.
    results_->begin_loading_case();
    common_panel_->show_case_context(shown.context);
    for (CasePage* page : pages_) page->show_case_section_of(shown);
    results_->end_loading_case();
}

// The caller must pass a round below the number of rounds in the case. The argument has to be a
// case of its own, not built from rounds_ after this point, because the first line replaces that
// list.
void App::show_rounds_of(const AdjustmentCase& adjustment, std::size_t round) {
    rounds_ = case_rounds(adjustment);
    // The slots grow before the new round is shown and shrink after an old one is.
    results_->set_round_count(std::max(rounds_.size(), results_->round_count()));
    shown_round_ = round;
    results_->show_round(round);
    // Going back from two rounds to one keeps max(1, 2) = 2 slots until round 0 is shown, and then
    // drops to 1. Going from one to two makes both slots at once.
    results_->set_round_count(rounds_.size());
    put_round_on_screen(adjustment, round);
    for (CasePage* page : pages_) page->show_stored_result();
    report_tab_->refresh_summary();
    // The newly shown context becomes the baseline; otherwise the first edit in this round would
    // record the switch of rounds as part of its step.
    recorded_context_ = common_panel_->case_context();
    refresh_rounds_view();
}

void App::back_to_rounds_of(const AdjustmentCase& adjustment, std::size_t round) {
    show_rounds_of(adjustment, round);
    // Loading reports no input change, so undoing or redoing a round has to say so here.
    results_->note_inputs_changed(InputScope::rounds);
}

void App::choose_round(std::size_t round) {
    // Choosing the round already on screen returns before the history is emptied, so its undo
    // steps stay.
    if (round == shown_round_ || round >= rounds_.size()) return;
    // current_case runs before show_rounds_of replaces the rounds, which is how the edits of the
    // round being left are kept.
    show_rounds_of(current_case(), round);
    history_.clear();
}

void App::refresh_rounds_view() {
    QStringList labels;
    for (std::size_t i = 0; i < rounds_.size(); ++i) {
        // The shown round's date comes from the panel because the kept entry still has the date it
        // was loaded with; the label thus follows the typing.
        const std::string& base_date =
            i == shown_round_ ? utf8(common_panel_->adjustment_base_date_text()) : rounds_[i].adjustment_base_date;
        labels << round_label(static_cast<int>(i) + 1, qtext(base_date));
    }
    rounds_list_->show_rounds(labels, static_cast<int>(shown_round_));

    // A later round counts from the round before it: the panel's own date names only the first's.
    common_panel_->set_last_adjustment_date_from_previous_round(shown_round_ > 0);
    if (shown_round_ == 0) {
        carried_hint_->hide();
        return;
    }
    const CaseRound& shown = rounds_[shown_round_];
    QStringList carried;
    if (shown.item) {
        carried << QStringLiteral("계약단가(a) ← 조정단가(f), 입찰시단가(b) ← 물가변동시단가(c), 잔여수량");
    }
    if (shown.index) carried << QStringLiteral("기준지수 ← 비교지수");
    if (shown.single_item) carried << QStringLiteral("입찰시단가(b) ← 물가변동시단가(c)");
    // The index of the shown round, counted from 0, equals the number of the round before it,
    // counted from 1: at shown_round_ 1 the text names round 1 and the date comes from rounds_[0].
    carried << QStringLiteral("계약금액 ← %1회차 조정 후 계약금액").arg(shown_round_)
            << QStringLiteral("직전조정기준일 ← %1").arg(qtext(rounds_[shown_round_ - 1].adjustment_base_date));
    carried_hint_->setText(QStringLiteral("직전 회차(%1회차)에서 이월: %2. 새 조정기준일의 단가·지수와 시공한 수량을 "
                                          "확인하고 고친 뒤 계산해주세요.")
                               .arg(shown_round_)
                               .arg(carried.join(QStringLiteral(", "))));
    carried_hint_->show();
}

void App::ask_next_round() {
    const QString previous = qtext(rounds_.back().adjustment_base_date);
    // When the last round is on screen its date may have been edited since loading, so the panel's
    // text is taken instead of the kept one.
    const QString shown_last =
        shown_round_ + 1 == rounds_.size() ? common_panel_->adjustment_base_date_text() : previous;
    if (const std::optional<QString> base_date = NextRoundDialog::ask(this, shown_last)) start_next_round(*base_date);
}

bool App::start_next_round(const QString& base_date_text) {
    const QString title = QStringLiteral("다음 회차 시작");
    const TypedDate typed = read_typed_date(utf8(base_date_text));
    if (!typed.date) {
        prompts_.error(this, title, QStringLiteral("새 조정기준일을 YYYY-MM-DD 형식의 날짜로 입력해주세요."));
        return false;
    }
    // Taken before anything changes, edits on screen included, since undo puts this whole case
    // back.
    auto before = std::make_shared<const AdjustmentCase>(current_case());
    std::shared_ptr<const AdjustmentCase> after;
    try {
        // The new case is built completely before any member is touched, so a refusal by exception
        // leaves the screen and the history as they were.
        after = std::make_shared<const AdjustmentCase>(with_next_round(*before, *typed.date, InputReading::desktop()));
    } catch (const std::exception& refused) {
        prompts_.error(this, title, QString::fromUtf8(refused.what()));
        return false;
    }
    const std::size_t shown_before = shown_round_;
    // The earlier rounds are all but the last, so their count is the index of the new round: two
    // earlier rounds put it at index 2.
    const std::size_t added = after->earlier_rounds.size();
    show_rounds_of(*after, added);
    // Cleared before recording, which leaves the start of this round as the first step that can be
    // undone.
    history_.clear();  // another round is on screen
    history_.record(new_undo_action(),
                    CaseHistory::Part{[this, before, shown_before] { back_to_rounds_of(*before, shown_before); },
                                      [this, after, added] { back_to_rounds_of(*after, added); }, 1});
    results_->note_inputs_changed(InputScope::rounds);
    return true;
}

void App::show_case(const AdjustmentCase& adjustment) {
    // The results go first because show_rounds_of has each page show its stored result, which
    // would still be that of the previous case.
    results_->clear_results();
    for (CasePage* page : pages_) page->clear_result_display();
    show_rounds_of(adjustment, adjustment.earlier_rounds.size());
    // Another case is on screen: nothing of the one before is taken back or brought again.
    history_.clear();
}

}  // namespace semir::ui
