#pragma once
// A Prompts implementation for widget tests: records every box and dialog, answers from queues.

#include "ui/prompts.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace semir::ui::testing {

struct RecordedPrompt {
    QString kind;   // "information", "warning", "error", "yes_no", "open_file", "save_file"
    QString title;
    QString text;   // message text; for file dialogs the type list, suffix and proposed name
};

class ScriptedPrompts final : public Prompts {
public:
    std::vector<RecordedPrompt> recorded;
    std::deque<bool> yes_no_answers;                     // default: no
    std::deque<std::optional<QString>> file_answers;     // default: cancelled

    void information(QWidget*, const QString& title, const QString& text) override {
        recorded.push_back({"information", title, text});
    }
    void warning(QWidget*, const QString& title, const QString& text) override {
        recorded.push_back({"warning", title, text});
    }
    void error(QWidget*, const QString& title, const QString& text) override {
        recorded.push_back({"error", title, text});
    }
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        recorded.push_back({"yes_no", title, text});
        if (yes_no_answers.empty()) return false;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    std::optional<QString> open_file(QWidget*, const QString& title, const FileType& type) override {
        recorded.push_back({"open_file", title, type.name + " (" + type.patterns.join(' ') + ")"});
        return next_file();
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const FileType& type,
                                     const QString& default_suffix, const QString& proposed_name) override {
        recorded.push_back({"save_file", title,
                            type.name + " (" + type.patterns.join(' ') + ")|" + default_suffix + "|" + proposed_name});
        return next_file();
    }

    [[nodiscard]] const RecordedPrompt& last() const { return recorded.back(); }
    void clear() { recorded.clear(); yes_no_answers.clear(); file_answers.clear(); }

private:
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
