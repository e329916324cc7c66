/*
 * Keeps the steps in two stacks, done and undone, and moves a step across when it is replayed.
 * Pages feed it through record(), where parts carrying the newest step's action number gather in
 * that step. One weight counter spans both stacks and bounds what is kept, and the registered
 * buttons are refreshed after each change of the stacks.
 */
#include "ui/session/case_history.h"

#include "ui/widgets/form_widgets.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace semir::ui {

// Numbers start at 1. A change over several pages must take one number and pass it to each
// record() call.
UndoAction new_undo_action() {
    static UndoAction last = 0;  // the user-interface thread only
    return ++last;
}

void CaseHistory::record(UndoAction action, Part part) {
    if (replaying_) return;
    // The min keeps the unsigned counter from wrapping below zero.
    for (const Step& step : undone_) weight_ -= std::min(weight_, step.weight);
    undone_.clear();
    // Only the newest step is compared: actions 7, 7, 8 make two steps, but 7, 8, 7 make three.
    if (done_.empty() || done_.back().action != action) done_.push_back(Step{action, {}, 0});
    Step& step = done_.back();
    step.weight += part.weight;
    weight_ += part.weight;
    step.parts.push_back(std::move(part));
    drop_beyond_limits();
    update_buttons();
}

void CaseHistory::undo() { replay(done_, undone_, true); }

void CaseHistory::redo() { replay(undone_, done_, false); }

void CaseHistory::replay(std::deque<Step>& from, std::deque<Step>& to, bool back) {
    if (from.empty() || replaying_) return;
    Step step = std::move(from.back());
    from.pop_back();
    // While this is set, record() ignores what the redrawn pages report; otherwise an undo would
    // add a step and empty the redo stack. The weight stays as it is, since the step only changes
    // stacks.
    replaying_ = true;
    if (back) {
        // Reverse order, so each part finds the state its own change had left.
        for (auto part = step.parts.rbegin(); part != step.parts.rend(); ++part) part->undo();
    } else {
        for (const Part& part : step.parts) part.redo();
    }
    replaying_ = false;
    to.push_back(std::move(step));
    update_buttons();
}

void CaseHistory::clear() {
    done_.clear();
    undone_.clear();
    weight_ = 0;
    update_buttons();
}

void CaseHistory::drop_beyond_limits() {
    // Steps of 300,000 and 200,000 rows exceed 400,000 together, so the older goes and 200,000
    // remain. A single step of 500,000 rows stays.
    while (done_.size() > 1 && (done_.size() > MAX_STEPS || weight_ > MAX_ROWS)) {
        weight_ -= std::min(weight_, done_.front().weight);
        done_.pop_front();
    }
}

void CaseHistory::update_buttons() const {
    for (QAbstractButton* button : undo_buttons_) button->setEnabled(can_undo());
    for (QAbstractButton* button : redo_buttons_) button->setEnabled(can_redo());
}

namespace {

QAbstractButton* history_button(QWidget* page, const QString& text, const char* object_name, const QString& tooltip,
                                const std::function<void()>& action, bool enabled) {
    QPushButton* button = named_button(page, text, object_name);
    button->setToolTip(tooltip);
    QObject::connect(button, &QAbstractButton::clicked, page, action);
    button->setEnabled(enabled);
    return button;
}

}  // namespace

// The pointer is kept and used at every refresh, so the page must live as long as the history is
// in use.
QAbstractButton* CaseHistory::undo_button(QWidget* page, const char* object_name, const QString& tooltip) {
    undo_buttons_.push_back(history_button(
        page, QStringLiteral("실행 취소"), object_name, tooltip, [this] { undo(); }, can_undo()));
    return undo_buttons_.back();
}

QAbstractButton* CaseHistory::redo_button(QWidget* page, const char* object_name, const QString& tooltip) {
    redo_buttons_.push_back(history_button(
        page, QStringLiteral("다시 실행"), object_name, tooltip, [this] { redo(); }, can_redo()));
    return redo_buttons_.back();
}

void CaseHistory::add_keys(QWidget* screen) {
    on_key(screen, QKeySequence::Undo, [this] { undo(); });
    on_key(screen, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); });
    on_key(screen, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); });
}

}  // namespace semir::ui
