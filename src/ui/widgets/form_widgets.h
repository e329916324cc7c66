#pragma once
// The pieces the pages and their modal forms build alike: named entries and buttons (tests and the
// document import find widgets by object name) and the "확인" / "취소" row under a form.

#include <QString>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace semir::ui {

// An entry named `object_name`, `width_in_chars` digits wide, holding `text`.
[[nodiscard]] QLineEdit* named_entry(QWidget* parent, const char* object_name, int width_in_chars,
                                     const QString& text = {});

// A button named `object_name` that Enter does not press just because it has the focus.
[[nodiscard]] QPushButton* named_button(QWidget* parent, const QString& text, const char* object_name);

// "확인" (returned in `ok`, for the caller to connect) and "취소" side by side in the middle of the
// row. "취소", like the window's close box, rejects the form.
[[nodiscard]] QHBoxLayout* ok_cancel_row(QDialog* dialog, QPushButton*& ok);

// The grid of a small form: right-aligned labels, one entry per line at its natural width.
[[nodiscard]] QFormLayout* form_grid();

// Makes `dialog` a modal form titled `title`, fixed to the size of its contents (`layout`).
void make_fixed_modal(QDialog* dialog, QVBoxLayout* layout, const QString& title);

}  // namespace semir::ui
