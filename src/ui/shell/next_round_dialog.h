#pragma once
// "다음 회차 시작": asks the base date of the round to be started. Everything else of the new round is
// carried from the last one and can be edited on the tabs before it is calculated.

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace semir::ui {

class NextRoundDialog : public QDialog {
    Q_OBJECT
public:
    // `previous_base_date` is the last round's, shown so that the 90 days can be counted.
    NextRoundDialog(QWidget* parent, const QString& previous_base_date);

    [[nodiscard]] QString base_date_text() const;

    // The typed base date, or nothing when the user cancelled.
    [[nodiscard]] static std::optional<QString> ask(QWidget* parent, const QString& previous_base_date);

private:
    QLineEdit* base_date_entry_ = nullptr;
};

}  // namespace semir::ui
