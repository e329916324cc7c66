/*
 * Finds the adjustment base date without freezing the screen and writes the month the user picks
 * back into the tab and the panel. The inputs are read and checked first on the user-interface
 * thread, then a worker thread does the search while a local event loop keeps the progress window
 * alive. The worker reports back through one AdjustmentDateRun, which is read only after the
 * thread has ended. The outcome then leads to a message, an offer to calculate with the typed
 * indices, or the result window, whose callback does the writing.
 */
#include "ui/index/adjustment_date_lookup.h"

#include "case/engine_input.h"
#include "platform/network/http_client.h"
#include "platform/text/clock.h"
#include "sources/published_index_fetch.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/adjustment_date_window.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>

namespace semir::ui {

AdjustmentDateRun run_adjustment_date_search(QWidget* owner, const IndexAdjustmentInput& input,
                                             const LookupTransports& transports) {
    QProgressDialog progress(QStringLiteral("지수 자료를 조회하는 중입니다…"), QStringLiteral("취소"), 0, 1, owner);
    progress.setObjectName("adjustment_date_progress");
    progress.setWindowTitle(QStringLiteral("조정기준일 찾기"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // Reaching the maximum must neither close nor reset the window: the planned number of steps is
    // set anew with each report, so done may equal planned before the search has ended.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    // Shared with the worker, which may still be reading it while the window is being closed.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Cancelling only raises a flag. Both transports ask for it through their `cancelled`
    // function, and the worker looks at it once more at its end, so this function still waits for
    // the thread after a cancel.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [cancelled, &progress] {
        cancelled->store(true);
        progress.setLabelText(QStringLiteral("취소하는 중입니다…"));
    });

    PublishedIndexFetch fetch;
    fetch.institute = transports.institute;
    fetch.ecos = transports.ecos;
    fetch.institute.cancelled = fetch.ecos.cancelled = [cancelled] { return cancelled->load(); };
    QPointer<QProgressDialog> window(&progress);
    // The step text is converted to a QString on the worker, so the queued call owns its copy and
    // does not refer to `step` after this function has returned.
    fetch.progress = [window](int done, int planned, const std::string& step) {
        // From the worker: the window is updated on the user-interface thread, if it is still there.
        QMetaObject::invokeMethod(
            window.data(),
            [window, done, planned, text = qtext(step)] {
                if (!window) return;
                // A maximum of 0 would turn the bar into Qt's endless busy indicator, so a plan of
                // 0 steps counts as 1.
                window->setMaximum(std::max(1, planned));
                window->setValue(done);
                window->setLabelText(text + QStringLiteral(" 조회 중…"));
            },
            Qt::QueuedConnection);
    };

    AdjustmentDateRun run;
    const Date today = clock_today();
    // `run` and `input` are captured by reference, which holds only because this function does not
    // return before worker->wait(). The date is read once before the start, so a search running
    // past midnight keeps one "today".
    std::unique_ptr<QThread> worker(QThread::create([&run, &input, fetch, today, cancelled] {
        // No exception may leave the thread's function, so each one becomes an outcome here. The
        // handler for std::exception has to stay last, since std::invalid_argument derives from it
        // and would otherwise count as a failed look-up.
        try {
            run.search = search_adjustment_dates(input, today, fetch);
            run.outcome = AdjustmentDateRun::Outcome::found;
        } catch (const HttpCancelledError&) {
            run.outcome = AdjustmentDateRun::Outcome::cancelled;
        } catch (const std::invalid_argument& error) {  // the engine's refusal of the inputs
            run.outcome = AdjustmentDateRun::Outcome::calculation_failed;
            run.failure = error.what();
        } catch (const std::exception& error) {
            run.outcome = AdjustmentDateRun::Outcome::lookup_failed;
            run.failure = error.what();
        }
        // A cancel that came after the last request still means the user wants nothing of it.
        if (cancelled->load()) run.outcome = AdjustmentDateRun::Outcome::cancelled;
    }));
    QEventLoop loop;
    // The loop belongs to this thread, so the worker's finished signal arrives as a queued quit. A
    // search that ends before exec() is therefore not missed.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    progress.show();
    loop.exec();
    // finished is emitted shortly before the thread has really ended; the wait makes `run`
    // complete and lets the QThread be destroyed, which Qt forbids while it runs.
    worker->wait();
    return run;
}

void apply_adjustment_date(CommonInputPanel& panel, IndexAdjustmentTab& tab, const AdjustmentDateSearch& search,
                           const AdjustmentDateCandidate& month) {
    tab.undo_history().record([&] {
        for (const CostCategory category : search.looked_up) {
            const auto base = search.base_indices.find(category);
            const auto compare = month.compare_indices.find(category);
            // Both indices or neither: a category lacking one of them keeps its old pair, so a new
            // base is not set against an old comparison index.
            if (base == search.base_indices.end() || compare == month.compare_indices.end()) continue;
            tab.set_indices(category, base->second, compare->second);
        }
    });
    panel.set_adjustment_base_date_text(qtext(format_date(month.date)));
}

void find_adjustment_date(IndexAdjustmentTab& tab, Prompts& prompts, CommonInputPanel& panel) {
    IndexAdjustmentInput input;
    try {
        // The search reads the common data and the index section only.
        AdjustmentCase adjustment;
        adjustment.context = panel.case_context();
        adjustment.index = tab.case_section();
        input = build_adjustment_date_input(adjustment, InputReading::desktop());
    } catch (const semir::InputError& error) {
        prompts.error(&tab, QStringLiteral("입력 오류"), QString::fromUtf8(error.what()));
        return;
    }

    AdjustmentDateRun run = run_adjustment_date_search(&tab, input, tab.lookup_transports());
    switch (run.outcome) {
        // Only `found` guarantees that run.search holds a value; a cancel can arrive after the
        // search was stored, and that result is dropped here.
        case AdjustmentDateRun::Outcome::cancelled: return;  // nothing changed
        case AdjustmentDateRun::Outcome::lookup_failed:
            // Off line, or not set up yet: the indices the user typed still give this month's K.
            if (prompts.ask_yes_no(&tab, QStringLiteral("조회 오류"),
                                   QStringLiteral("지수 자료를 가져오지 못했습니다.\n") + qtext(run.failure) +
                                       QStringLiteral("\n\n온라인 조회 없이, 표에 입력된 지수로 조정율을 "
                                                      "계산할까요?\n(키와 사이트 주소는 메뉴 '설정 → 온라인 조회 "
                                                      "설정…'에서 입력합니다.)"))) {
                tab.calculate();
            }
            return;
        case AdjustmentDateRun::Outcome::calculation_failed:
            prompts.error(&tab, QStringLiteral("계산 오류"), qtext(run.failure));
            return;
        case AdjustmentDateRun::Outcome::found: break;
    }
    // The window takes over the search result, so run.search must not be read afterwards.
    // Capturing the tab and the panel by reference is enough because exec() blocks until the
    // window closes.
    AdjustmentDateWindow window(
        &tab, std::move(*run.search), prompts,
        [&tab, &panel](const AdjustmentDateSearch& search, const AdjustmentDateCandidate& month) {
            apply_adjustment_date(panel, tab, search, month);
        });
    window.exec();
}

}  // namespace semir::ui
