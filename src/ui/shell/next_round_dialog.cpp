/*
 * Asks for the base date that opens a new round and hands the typed text back to the caller. The
 * static ask() runs the whole exchange: it builds the dialog on the stack, blocks in exec() and
 * reads the entry only after "시작". The text is passed on as the entry holds it, without trimming
 * or parsing here.
 */
#include "ui/shell/next_round_dialog.h"

#include "ui/widgets/date_entry.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace semir::ui {

NextRoundDialog::NextRoundDialog(QWidget* parent, const QString& previous_base_date) : QDialog(parent) {
    setObjectName("next_round_dialog");
    setWindowTitle(QStringLiteral("다음 회차 시작"));
    auto* layout = new QVBoxLayout(this);
    // A date of nothing but spaces counts as missing and reads "없음"; any other is shown exactly as
    // it came in, spaces included.
    auto* note =
        new QLabel(QStringLiteral("직전 회차의 조정기준일: %1\n"
                                  "새 회차는 직전 회차의 결과를 이월합니다: 계약단가(a) ← 조정단가(f), 입찰시단가(b) ← "
                                  "물가변동시단가(c), 기준지수 ← 비교지수, 계약금액 ← 조정 후 계약금액.\n"
                                  "새 조정기준일의 단가·지수와 그때까지 시공한 수량은 탭에서 고친 뒤 계산해주세요.")
                       .arg(previous_base_date.trimmed().isEmpty() ? QStringLiteral("없음") : previous_base_date),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* form = new QFormLayout;
    base_date_entry_ = new QLineEdit(this);
    base_date_entry_->setObjectName("next_base_date_entry");
    base_date_entry_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    form->addRow(QStringLiteral("새 조정기준일"), with_calendar_button(base_date_entry_, this));
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("시작"), QDialogButtonBox::AcceptRole);
    start->setObjectName("next_round_start_button");
    buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    // The roles given to the buttons decide which of these two signals fires, and so which code
    // exec() returns to ask().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

QString NextRoundDialog::base_date_text() const { return base_date_entry_->text(); }

// An accepted but empty entry gives an empty string, while a cancel gives nullopt, so test the
// optional before looking at the text.
std::optional<QString> NextRoundDialog::ask(QWidget* parent, const QString& previous_base_date) {
    NextRoundDialog dialog(parent, previous_base_date);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.base_date_text();
}

}  // namespace semir::ui
