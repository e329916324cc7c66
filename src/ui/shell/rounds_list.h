#pragma once
// The narrow column beside the tabs that lists the rounds of a contract adjusted more than once
// ("1회차 (2024-06-01)", "2회차 (…)") and starts the next one ("다음 회차 시작"). Choosing a round puts
// its inputs on the screen; the column itself knows nothing of cases.

#include <QFrame>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace semir::ui {

class RoundsList : public QFrame {
    Q_OBJECT
public:
    explicit RoundsList(QWidget* parent);

    // One line per round, oldest first, `shown` selected; choosing it again reports nothing.
    void show_rounds(const QStringList& labels, int shown);

    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] QPushButton* next_round_button() const { return next_round_button_; }

signals:
    // The user chose round `round` (from 0).
    void round_chosen(int round);
    void next_round_asked();

private:
    QListWidget* list_ = nullptr;
    QPushButton* next_round_button_ = nullptr;
};

// "2회차 (2024-10-01)": the round's number from 1 and its base date as typed ("기준일 없음" while empty).
[[nodiscard]] QString round_label(int number, const QString& base_date);

}  // namespace semir::ui
