#pragma once
// The date entries of the common panel: a small calendar button beside each, and a date typed in
// any of the forms Korean documents use ("2024.03.15", "2024. 3. 15.", "2024/03/15", "20240315")
// rewritten as YYYY-MM-DD once the entry loses focus. Text that is no date stays as typed, so that
// the panel's check reports it when a tab asks for the contract data.

class QLineEdit;
class QWidget;

namespace semir::ui {

// A row holding `entry` and, at its right, the calendar button "<entry name>_calendar_button". The
// button opens a month calendar on the entry's date; when it holds none, on the date in `near_entry`
// (the contract date, for the later dates of a contract), else on today. Picking a day writes it
// into the entry. An empty entry stays allowed: the calendar only writes when a day is picked.
[[nodiscard]] QWidget* with_calendar_button(QLineEdit* entry, QWidget* parent, const QLineEdit* near_entry = nullptr);

}  // namespace semir::ui
