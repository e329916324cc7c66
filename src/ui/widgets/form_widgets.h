#pragma once
// The pieces the pages and their modal forms build alike: named entries and buttons (tests and the
// document import find widgets by object name), the "확인" / "취소" row under a form, and a key of a
// page.

#include <QString>

#include <functional>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QKeySequence;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace semir::ui {

class Prompts;

// An entry named `object_name`, `width_in_chars` digits wide, holding `text`.
[[nodiscard]] QLineEdit* named_entry(QWidget* parent, const char* object_name, int width_in_chars,
                                     const QString& text = {});

// A button named `object_name` that Enter does not press just because it has the focus.
[[nodiscard]] QPushButton* named_button(QWidget* parent, const QString& text, const char* object_name);

// "확인" and "취소" side by side in the middle of the row under a form. "확인" is the form's default
// button (Enter in any entry presses it) and runs `confirm`, which closes the form (accept) once it has
// what it needs; an InputError it throws shows "입력 오류" with its message and leaves the form open
// with the entries as typed. "취소", like the window's close box, rejects the form.
[[nodiscard]] QHBoxLayout* ok_cancel_row(QDialog* dialog, Prompts& prompts, std::function<void()> confirm);

// `key` on `page` (or any widget in it that does not use the key itself, as an entry uses Ctrl+V)
// calls `action`.
void on_key(QWidget* page, const QKeySequence& key, const std::function<void()>& action);

// The grid of a small form: right-aligned labels, one entry per line at its natural width.
[[nodiscard]] QFormLayout* form_grid();

// Makes `dialog` a modal form titled `title`, fixed to the size of its contents (`layout`).
void make_fixed_modal(QDialog* dialog, QVBoxLayout* layout, const QString& title);

}  // namespace semir::ui
