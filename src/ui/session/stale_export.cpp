/*
 * Stands between an export and its results: it gathers the stale ones among the requested methods,
 * asks one question naming them all, and turns the answer into go on or stop. Staleness and
 * recalculation both come from the ResultStore, so nothing is kept here.
 */
#include "ui/session/stale_export.h"

#include "ui/session/result_store.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"

#include <QStringList>

#include <vector>

namespace semir::ui {
namespace {

// The values are the positions of the button labels passed to ask_choice; reordering either side
// alone would swap the answers.
enum Answer { kRecalculate = 0, kWriteOld = 1, kCancel = 2 };

}  // namespace

bool confirm_stale_export(QWidget* parent, Prompts& prompts, ResultStore& results,
                          std::initializer_list<Method> methods) {
    std::vector<Method> stale;
    QStringList labels;
    for (const Method method : methods) {
        if (!results.is_stale(method)) continue;
        stale.push_back(method);
        labels << qtext(method_label(method));
    }
    if (stale.empty()) return true;

    const QString text = QStringLiteral(
                             "%1 결과를 계산한 뒤에 입력값이 바뀌었습니다.\n"
                             "다시 계산해서 저장할까요, 아니면 이전 결과를 그대로 저장할까요?")
                             .arg(labels.join(QStringLiteral(", ")));
    const int answer = prompts.ask_choice(
        parent, QStringLiteral("안내"), text,
        {QStringLiteral("다시 계산"), QStringLiteral("이전 결과로 저장"), QStringLiteral("취소")}, kCancel);
    if (answer == kWriteOld) return true;
    if (answer != kRecalculate) return false;
    // Stops at the first method still stale; those recalculated before it keep their new results.
    for (const Method method : stale) {
        if (!results.recalculate(method)) return false;
    }
    return true;
}

}  // namespace semir::ui
