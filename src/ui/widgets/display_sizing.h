#pragma once
// Sizes given in characters and lines, as the forms specify them: an entry "14 characters wide" is
// wide enough for fourteen digits '0' of its font plus its frame; a text box "18 lines high" holds
// eighteen lines of its font.

class QLineEdit;
class QPlainTextEdit;

namespace semir::ui {

// Fixes the entry's width to `chars` digits of its current font.
void set_width_in_chars(QLineEdit* entry, int chars);
// The height in pixels of a text box that shows `lines` lines of its current font.
[[nodiscard]] int height_for_lines(const QPlainTextEdit* box, int lines);

}  // namespace semir::ui
