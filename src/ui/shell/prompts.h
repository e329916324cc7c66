#pragma once
// Every message box and file dialog of the program goes through one Prompts object handed to App at
// construction. The program uses WidgetPrompts (real Qt boxes and dialogs); tests hand in a scripted
// implementation that records titles and texts and answers in order.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace semir::ui {

// One entry of a file dialog's type list, e.g. {"Excel 파일", {"*.xlsx"}}.
struct FileType {
    QString name;
    QStringList patterns;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // true for "yes".
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with answers of its own, e.g. {"저장", "저장 안 함", "취소"}: the index of the chosen
    // answer. Closing the box without choosing (Esc, the close box) gives `escape_answer`.
    virtual int ask_choice(QWidget* parent, const QString& title, const QString& text, const QStringList& answers,
                           int escape_answer) = 0;

    // The chosen path, or nothing when the user cancelled. An empty title means the platform's default.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const FileType& type) = 0;
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title, const FileType& type,
                                             const QString& default_suffix, const QString& proposed_name) = 0;
};

// Qt's own message boxes and file dialogs.
class WidgetPrompts final : public Prompts {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    int ask_choice(QWidget* parent, const QString& title, const QString& text, const QStringList& answers,
                   int escape_answer) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title, const FileType& type) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title, const FileType& type,
                                     const QString& default_suffix, const QString& proposed_name) override;
};

}  // namespace semir::ui
