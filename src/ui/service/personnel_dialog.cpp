/*
 * Collects the nine texts of one job in a modal form and returns them, checked, in the public
 * result member. Control runs from the OK button to on_ok, then through read_entries to checked,
 * which converts the texts to an engine job and back. Text that cannot be read as a job throws
 * there, so neither result nor the open form changes. The service tab's table uses the static
 * checked for typed cells, which keeps both ways of entry to one rule.
 */
#include "ui/service/personnel_dialog.h"

#include "case/engine_input.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"
#include "ui/widgets/form_widgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace semir::ui {

PersonnelDialog::PersonnelDialog(QWidget* parent, Prompts& prompts, const QString& title,
                                 const std::optional<JobTexts>& initial)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("personnel_dialog");
    auto* layout = new QVBoxLayout(this);
    make_fixed_modal(this, layout, title);

    // Picks the starting text through a pointer to member. When editing, the job's own text is
    // used even if it is empty; the second argument counts only for a new job. A new job thus
    // starts with blank total quantity and prices, and with 0 in the planned, actual and completed
    // quantities.
    const auto number_text = [&](const std::string JobTexts::*field, const QString& when_adding) {
        return initial ? qtext((*initial).*field) : when_adding;
    };
    name_entry_ = named_entry(this, "name_entry", 24, initial ? qtext(initial->name) : QString());
    unit_entry_ = named_entry(this, "unit_entry", 24, initial ? qtext(initial->unit) : QStringLiteral("개월"));
    total_quantity_entry_ = named_entry(this, "total_quantity_entry", 24, number_text(&JobTexts::total_quantity, {}));
    contract_time_price_entry_ =
        named_entry(this, "contract_time_price_entry", 24, number_text(&JobTexts::contract_time_price, {}));
    contract_book_price_entry_ =
        named_entry(this, "contract_book_price_entry", 24, number_text(&JobTexts::contract_book_price, {}));
    adjustment_time_price_entry_ =
        named_entry(this, "adjustment_time_price_entry", 24, number_text(&JobTexts::adjustment_time_price, {}));
    planned_quantity_entry_ =
        named_entry(this, "planned_quantity_entry", 24, number_text(&JobTexts::planned_quantity, QStringLiteral("0")));
    actual_quantity_entry_ =
        named_entry(this, "actual_quantity_entry", 24, number_text(&JobTexts::actual_quantity, QStringLiteral("0")));
    completed_quantity_entry_ = named_entry(this, "completed_quantity_entry", 24,
                                            number_text(&JobTexts::completed_quantity, QStringLiteral("0")));

    auto* grid = form_grid();
    grid->addRow(QStringLiteral("직종명(자유 입력)"), name_entry_);
    grid->addRow(QStringLiteral("단위"), unit_entry_);
    grid->addRow(QStringLiteral("전체 투입수량(D)"), total_quantity_entry_);
    grid->addRow(QStringLiteral("계약체결당시조사단가(A)"), contract_time_price_entry_);
    grid->addRow(QStringLiteral("계약내역서단가(B)"), contract_book_price_entry_);
    grid->addRow(QStringLiteral("조정기준일조사단가(C)"), adjustment_time_price_entry_);
    grid->addRow(QStringLiteral("계획투입수량"), planned_quantity_entry_);
    grid->addRow(QStringLiteral("실투입수량"), actual_quantity_entry_);
    grid->addRow(QStringLiteral("기성누계수량"), completed_quantity_entry_);
    layout->addLayout(grid);

    auto* note = new QLabel(QStringLiteral("계획/실투입/기성누계 중 최댓값이 '적용제외수량'으로 자동 산정됩니다\n"
                                           "(이미 이행완료된 분은 물가변동 대상에서 제외)"),
                            this);
    note->setObjectName("note_label");
    note->setStyleSheet(QStringLiteral("color: #888888;"));
    note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(note);

    layout->addLayout(ok_cancel_row(this, prompts_, [this] { on_ok(); }));
}

JobTexts PersonnelDialog::read_entries() const {
    // The same reading as a job pasted from a spreadsheet or read from a case.
    const auto text = [](const QLineEdit* entry) { return utf8(entry->text()); };
    // The values are matched to the fields of JobTexts by position, and all nine have the same
    // type. Swapping two of them would still compile and would silently put, say, price A into the
    // field of price B.
    const JobTexts job{text(name_entry_),
                       text(unit_entry_),
                       text(total_quantity_entry_),
                       text(contract_time_price_entry_),
                       text(contract_book_price_entry_),
                       text(adjustment_time_price_entry_),
                       text(planned_quantity_entry_),
                       text(actual_quantity_entry_),
                       text(completed_quantity_entry_)};
    return checked(job);
}

// The round trip through build_job is the check and the clean-up in one: the texts returned are
// written from the job that was read, not copied from what was typed.
JobTexts PersonnelDialog::checked(const JobTexts& typed) {
    return job_texts(build_job(typed, std::nullopt, InputReading::desktop()));
}

void PersonnelDialog::on_ok() {
    // The order matters: read_entries may throw, and accept must not close the form before result
    // holds a job.
    result = read_entries();
    accept();
}

}  // namespace semir::ui
