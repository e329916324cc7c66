/*
 * Shows the rounds as a list with a button beneath it and turns the user's actions into two
 * signals. The owner pushes the labels in through show_rounds(), which stays silent; a row change
 * made outside it is reported as round_chosen. The signal carries the row, counted from 0.
 */
#include "ui/shell/rounds_list.h"

#include "ui/widgets/form_widgets.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace semir::ui {

// round_label(2, " 2024-10-01 ") gives "2회차 (2024-10-01)".
QString round_label(int number, const QString& base_date) {
    const QString date = base_date.trimmed().isEmpty() ? QStringLiteral("기준일 없음") : base_date.trimmed();
    return QStringLiteral("%1회차 (%2)").arg(number).arg(date);
}

RoundsList::RoundsList(QWidget* parent) : QFrame(parent) {
    setObjectName("rounds_column");
    // Narrow enough that the tabs keep their width on a 1366 x 768 screen.
    setFixedWidth(150);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("조정 회차"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    list_ = new QListWidget(this);
    list_->setObjectName("rounds_list");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_, 1);
    next_round_button_ = named_button(this, QStringLiteral("다음 회차 시작"), "next_round_button");
    next_round_button_->setToolTip(
        QStringLiteral("마지막 회차의 결과를 이월하여 새 조정기준일의 회차를 만듭니다 (계약단가 ← 조정단가, "
                       "입찰시단가 ← 물가변동시단가, 기준지수 ← 비교지수)."));
    layout->addWidget(next_round_button_);

    // Qt reports row -1 when the list loses its current row, which is no round to choose.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) emit round_chosen(row);
    });
    connect(next_round_button_, &QPushButton::clicked, this, &RoundsList::next_round_asked);
}

void RoundsList::show_rounds(const QStringList& labels, int shown) {
    // Filling the list and moving its current row would otherwise emit round_chosen, as if the
    // user had picked a round. The blocker lasts until the method returns.
    const QSignalBlocker quiet(list_);
    // With an unchanged count the items stay and only their texts are rewritten, so the list is
    // not torn down each time a date is edited.
    if (list_->count() != labels.size()) {
        list_->clear();
        list_->addItems(labels);
    } else {
        for (int i = 0; i < labels.size(); ++i) list_->item(i)->setText(labels.at(i));
    }
    list_->setCurrentRow(shown);
}

}  // namespace semir::ui
