#pragma once
// A Prompts implementation for widget tests: records every box and dialog, answers from queues.

#include "ui/shell/prompts.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace semir::ui::testing {

struct RecordedPrompt {
    QString kind;  // "information", "warning", "error", "yes_no", "choice", "open_file", "save_file"
    QString title;
    QString text;         // message text; for file dialogs the type list, suffix and proposed name
    QStringList answers;  // the answers offered by a "choice"
};

class ScriptedPrompts final : public Prompts {
public:
    std::vector<RecordedPrompt> recorded;
    std::deque<bool> yes_no_answers;                  // default: no
    std::deque<std::optional<QString>> file_answers;  // default: cancelled
    std::deque<int> choice_answers;                   // default: the escape answer

    void information(QWidget*, const QString& title, const QString& text) override {
        record("information", title, text);
    }
    void warning(QWidget*, const QString& title, const QString& text) override { record("warning", title, text); }
    void error(QWidget*, const QString& title, const QString& text) override { record("error", title, text); }
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        record("yes_no", title, text);
        if (yes_no_answers.empty()) return false;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    int ask_choice(QWidget*, const QString& title, const QString& text, const QStringList& answers,
                   int escape_answer) override {
        record("choice", title, text, answers);
        if (choice_answers.empty()) return escape_answer;
        const int answer = choice_answers.front();
        choice_answers.pop_front();
        return answer;
    }
    std::optional<QString> open_file(QWidget*, const QString& title, const FileType& type) override {
        record("open_file", title, type.name + " (" + type.patterns.join(' ') + ")");
        return next_file();
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const FileType& type,
                                     const QString& default_suffix, const QString& proposed_name) override {
        record("save_file", title,
               type.name + " (" + type.patterns.join(' ') + ")|" + default_suffix + "|" + proposed_name);
        return next_file();
    }

    [[nodiscard]] const RecordedPrompt& last() const { return recorded.back(); }
    void clear() {
        recorded.clear();
        yes_no_answers.clear();
        file_answers.clear();
        choice_answers.clear();
    }

private:
    void record(const QString& kind, const QString& title, const QString& text, const QStringList& answers = {}) {
        recorded.push_back(RecordedPrompt{kind, title, text, answers});
    }

    // The next queued file answer; an empty queue means the user cancelled.
    std::optional<QString> next_file() {
        if (file_answers.empty()) return std::nullopt;
        QString path = file_answers.front().value_or(QString());
        const bool chosen = file_answers.front().has_value();
        file_answers.pop_front();
        if (!chosen) return std::nullopt;
        return path;
    }
};

}  // namespace semir::ui::testing
