// The index tab's two on-line look-ups: the index pairs of A (average construction wages of the
// research institute) and C, D, E, F (the Bank of Korea's producer price indices), and the check of
// which standard-market-price notice applies to G1-G5.
//
// Both run on the user-interface thread and block the window until every request has answered or
// timed out; the outcome is one message box at the end.

#include "ui/index/index_data_lookups.h"

#include "calc_engine/base_point.h"
#include "ui/common_panel/common_input_panel.h"
#include "ui/index/index_adjustment_tab.h"
#include "ui/shell/busy_cursor.h"
#include "ui/shell/prompts.h"
#include "ui/widgets/display_format.h"

#include <QStringList>

#include <exception>
#include <optional>

namespace semir::ui {
namespace {

// The two dates of both look-ups: the base point (the previous adjustment date, else the bid date of
// a competitive contract, else the contract date); and the adjustment base date.
struct LookupDates {
    Date base;
    Date compare;
    std::optional<std::string> base_point_note;  // the contract date stood in for a missing bid date
};

// The dates of the panel's contract data, or nothing after the input error has been shown.
std::optional<LookupDates> read_lookup_dates(const CommonInputPanel& panel, Prompts& prompts, QWidget* owner) {
    try {
        const ContractContext context = panel.to_context();
        // The panel refuses a context without the contract date or the base date; this only keeps a
        // change there from turning into a crash here.
        if (!context.contract_date || !context.adjustment_base_date) return std::nullopt;
        const BasePoint base = adjustment_base_point(context);
        return LookupDates{base.date, *context.adjustment_base_date, base_point_warning(base, context.law_mode)};
    } catch (const semir::InputError& e) {
        prompts.error(owner, QStringLiteral("입력 오류"),
                      QStringLiteral("먼저 공통 정보의 날짜를 입력해주세요.\n") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QString failure_text(const std::exception& e) { return QString::fromUtf8(e.what()); }

// "결과 줄\n결과 줄\n\n⚠ 오류 줄\n⚠ 오류 줄"; "(조회된 항목 없음)" when nothing was found.
QString lookup_message(const QStringList& results, const QStringList& errors) {
    QString message = results.isEmpty() ? QStringLiteral("(조회된 항목 없음)") : results.join(QLatin1Char('\n'));
    if (!errors.isEmpty()) message += QStringLiteral("\n\n⚠ ") + errors.join(QStringLiteral("\n⚠ "));
    return message;
}

}  // namespace

void fetch_indices(IndexAdjustmentTab& tab, Prompts& prompts, const CommonInputPanel& panel) {
    const std::optional<LookupDates> dates = read_lookup_dates(panel, prompts, &tab);
    if (!dates) return;

    QStringList results;
    QStringList errors;
    // Whatever indices arrived replace those in the table as one step of "실행 취소".
    tab.undo_history().record([&] {
        const BusyCursor busy;

        // A: the wage table is fetched once and read at both dates.
        try {
            const std::vector<LaborWageEntry> wages = fetch_labor_wage_table(tab.lookup_transports().institute);
            const std::optional<Decimal> base_wage = get_labor_wage(dates->base, LABOR_WAGE_GROUP, wages);
            const std::optional<Decimal> compare_wage = get_labor_wage(dates->compare, LABOR_WAGE_GROUP, wages);
            if (!base_wage || !compare_wage) {
                errors << QStringLiteral("A: 해당 기간 노임 자료를 찾지 못했습니다.");
            } else {
                tab.set_indices(CostCategory::A, *base_wage, *compare_wage);
                results << QStringLiteral("A(노무비, 공사직종 평균): %1원 → %2원 (건설계약관리연구소)")
                               .arg(format_amount(*base_wage), format_amount(*compare_wage));
            }
        } catch (const std::exception& e) {
            errors << QStringLiteral("A: 조회 중 오류 (%1)").arg(failure_text(e));
        }

        // C, D, E, F: two queries each, also when both dates fall in one month. A category changes
        // only when both of its values arrived.
        for (const PpiCategory& ppi : PPI_CATEGORIES) {
            const QString letter = qtext(ppi.letter);
            std::optional<Decimal> base_index;
            std::optional<Decimal> compare_index;
            try {
                base_index =
                    fetch_ppi_index_for_month(ppi.letter, dates->base, std::nullopt, tab.lookup_transports().ecos);
                compare_index =
                    fetch_ppi_index_for_month(ppi.letter, dates->compare, std::nullopt, tab.lookup_transports().ecos);
            } catch (const EcosConfigError& e) {
                errors << QStringLiteral("%1: %2").arg(letter, failure_text(e));
                continue;
            } catch (const EcosApiError& e) {
                errors << QStringLiteral("%1: %2").arg(letter, failure_text(e));
                continue;
            } catch (const std::exception& e) {
                errors << QStringLiteral("%1: 조회 중 오류 (%2)").arg(letter, failure_text(e));
                continue;
            }
            if (!base_index || !compare_index) {
                errors << QStringLiteral("%1: 해당 기간 자료를 찾지 못했습니다.").arg(letter);
                continue;
            }
            tab.set_indices(ppi.category, *base_index, *compare_index);
            results << QStringLiteral("%1(%2): %3 → %4")
                           .arg(letter, category_label(ppi.category).value_or(letter), plain_number(*base_index),
                                plain_number(*compare_index));
        }
    });

    // The last result and the summary stay as they are: a calculation is needed to use the indices.
    QString message = lookup_message(results, errors);
    if (dates->base_point_note) message += QStringLiteral("\n\n※ ") + qtext(*dates->base_point_note);
    prompts.information(&tab, QStringLiteral("지수 자동조회 결과"), message);
}

void check_market_price_notices(IndexAdjustmentTab& tab, Prompts& prompts, const CommonInputPanel& panel) {
    const std::optional<LookupDates> dates = read_lookup_dates(panel, prompts, &tab);
    if (!dates) return;

    MarketPriceSchedule schedule;
    try {
        const BusyCursor busy;
        schedule = fetch_standard_market_price_schedule(tab.lookup_transports().institute);
    } catch (const std::exception& e) {
        prompts.error(&tab, QStringLiteral("조회 오류"),
                      QStringLiteral("건설계약관리연구소 공고 일정을 가져오지 못했습니다.\n") + failure_text(e));
        return;
    }

    // G1-G5 are moved by item-by-item unit-price tables, so no index can be filled in: the user is
    // told which notice to consult at each date instead.
    const QString base_date = qtext(format_date(dates->base));
    const QString compare_date = qtext(format_date(dates->compare));
    const auto notice_text = [&](std::string_view label, Date date) {
        const std::optional<MarketPriceNotice> notice = get_applicable_notice(label, date, schedule);
        return notice ? qtext(notice->notice_number) : QStringLiteral("(자료 없음)");
    };
    QStringList blocks;
    blocks << QStringLiteral(
        "※ 표준시장단가는 품목별 단가표라 지수 자동입력이 안 되며, 아래 공고문을 직접 참고해서 G1~G5 금액/지수를 "
        "입력해주세요.\n");
    for (const MarketPriceGroup& group : schedule.groups) {
        blocks << QStringLiteral("[%1]\n  기준시점(%2): %3\n  비교시점(%4): %5")
                      .arg(qtext(group.label), base_date, notice_text(group.label, dates->base), compare_date,
                           notice_text(group.label, dates->compare));
    }
    prompts.information(&tab, QStringLiteral("표준시장단가 공고 확인"), blocks.join(QStringLiteral("\n\n")));
}

}  // namespace semir::ui
