/*
 * Lays out the result of an adjustment-date search on one worksheet: the facts of the search at
 * the top, a chart, one table row per month, then the notes. A running row number ties the parts
 * together: it starts at the heading row, moves down with the months, and then gives both the
 * start of the notes and the end of the chart's range. The chart refers to table cells by column
 * and row, so the table's columns and the chart's settings must change together.
 */
#include "report/adjustment_date_export.h"

#include "calc_engine/adjustment_method.h"
#include "calc_engine/law_rules.h"
#include "platform/text/number_text.h"
#include "report/xlsx_workbook.h"

#include <cstdio>

namespace semir {
namespace {

const CellStyle TITLE{.bold = true, .font_size = 14};
const CellStyle HEADING{.bold = true, .horizontal = HorizontalAlign::center, .box = true};
const CellStyle BOXED{.box = true};
const CellStyle CENTERED{.horizontal = HorizontalAlign::center, .box = true};
const CellStyle INDEX{.number_format = "#,##0.00", .box = true};
// The cells hold fractions, which the percent format multiplies by 100 for display: 0.0312 reads
// 3.120%.
const CellStyle RATE{.number_format = "0.000%", .box = true};

constexpr int kChartRow = 4;
constexpr int kHeadingRow = 22;
constexpr char kMonthColumn = 'A';
constexpr char kDateColumn = 'B';
constexpr char kFirstIndexColumn = 'C';  // A, C, D, E, F in C..G
constexpr char kRateColumn = 'H';
constexpr char kUpperColumn = 'I';
constexpr char kLowerColumn = 'J';
constexpr char kVerdictColumn = 'K';

}  // namespace

std::string adjustment_date_requirement_text(const AdjustmentDateCandidate& month) {
    // A missing K is tested first, so such a month reads as lacking data whatever its flags say.
    // The last return is reached with at least one requirement met, so a met rate leaves the
    // period to be named.
    if (!month.adjustment_rate_k) return "자료 없음";
    if (month.eligible) return "충족";
    if (!month.rate_met && !month.period_met) return "변동·기간 미충족";
    return month.rate_met ? "기간 미충족" : "변동 미충족";
}

std::string adjustment_date_month_text(const AdjustmentDateCandidate& month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u", month.year, month.month);
    return text;
}

void export_adjustment_date_review(const AdjustmentDateSearch& search, const std::filesystem::path& path) {
    Workbook book;
    Worksheet& sheet = book.add_sheet("조정기준일 검토");
    const LawRuleTexts law = law_rule_texts(get_law_rule(search.law_mode));
    sheet.text(1, 'A', "조정기준일 검토 (" + std::string(method_label(Method::index)) + ")", TITLE);
    sheet.text(2, 'A', "기간 기산일");
    sheet.text(2, 'B', format_date(search.period_start));
    sheet.text(2, 'D', law.period + " 경과일");
    sheet.text(2, 'E', format_date(search.period_end_date));
    sheet.text(2, 'G', "제안 조정기준일");
    // The suggestion is an index into months, not a date, so it holds only for the list it was
    // found in.
    sheet.text(2, 'I', search.suggested ? format_date(search.months[*search.suggested].date) : "아직 없음");
    // The base indices are taken at the base point (the bid date of a competitive contract), which
    // may lie before the day the period is counted from.
    sheet.text(2, 'K', "기준시점");
    sheet.text(2, 'L', format_date(search.base_point));

    // These texts head the two columns and also name the chart's lines. Their figure comes from
    // the law texts while the cells hold search.fluctuation_rate, so both must stem from the same
    // regime.
    const std::string upper = "+" + law.fluctuation;
    const std::string lower = "-" + law.fluctuation;
    sheet.table_heading_row(kHeadingRow);
    sheet.text(kHeadingRow, kMonthColumn, "월", HEADING);
    sheet.text(kHeadingRow, kDateColumn, "조정기준일", HEADING);
    for (std::size_t i = 0; i < ADJUSTMENT_DATE_TABLE_CATEGORIES.size(); ++i) {
        // Five categories fill C to G; a sixth would land on H, the column of K.
        sheet.text(kHeadingRow, static_cast<char>(kFirstIndexColumn + i),
                   std::string(cost_category_value(ADJUSTMENT_DATE_TABLE_CATEGORIES[i])), HEADING);
    }
    sheet.text(kHeadingRow, kRateColumn, "K", HEADING);
    sheet.text(kHeadingRow, kUpperColumn, upper, HEADING);
    sheet.text(kHeadingRow, kLowerColumn, lower, HEADING);
    sheet.text(kHeadingRow, kVerdictColumn, "요건", HEADING);

    int row = kHeadingRow;
    for (const AdjustmentDateCandidate& month : search.months) {
        ++row;
        sheet.text(row, kMonthColumn, adjustment_date_month_text(month), CENTERED);
        sheet.text(row, kDateColumn, format_date(month.date), CENTERED);
        for (std::size_t i = 0; i < ADJUSTMENT_DATE_TABLE_CATEGORIES.size(); ++i) {
            const char column = static_cast<char>(kFirstIndexColumn + i);
            const auto index = month.compare_indices.find(ADJUSTMENT_DATE_TABLE_CATEGORIES[i]);
            if (index != month.compare_indices.end()) {
                sheet.number(row, column, index->second, INDEX);
            } else {
                sheet.text(row, column, "", BOXED);  // not looked up, or not published that month
            }
        }
        if (month.adjustment_rate_k) {
            sheet.number(row, kRateColumn, *month.adjustment_rate_k, RATE);
        } else {
            sheet.text(row, kRateColumn, "", BOXED);  // a gap in the chart's line, never a guessed zero
        }
        // The same two bounds are repeated in each month's row because a chart line needs a value
        // per category; equal values draw it level.
        sheet.number(row, kUpperColumn, search.fluctuation_rate, RATE);
        sheet.number(row, kLowerColumn, -search.fluctuation_rate, RATE);
        sheet.text(row, kVerdictColumn, adjustment_date_requirement_text(month), CENTERED);
    }
    // Twelve months end at row 34, so the notes start at 36, after one empty row.
    int notes_row = row + 2;
    for (const std::string& note : search.notes) sheet.text(notes_row++, 'A', note);

    sheet.column_width(kMonthColumn, 10);
    sheet.column_width(kDateColumn, 12);
    for (char column = kFirstIndexColumn; column <= kLowerColumn; ++column) sheet.column_width(column, 11);
    sheet.column_width(kVerdictColumn, 16);

    // Without months the row number is still 22, and the range would run from 23 back to 22, so
    // the chart is left out.
    if (!search.months.empty()) {
        LineChart chart;
        chart.title = "조정율 K (월별)";
        chart.category_column = kDateColumn;
        chart.first_row = kHeadingRow + 1;
        chart.last_row = row;
        chart.lines = {{"K", kRateColumn, 0x1F4E9A, false, true},
                       {upper, kUpperColumn, 0xC00000, true, false},
                       {lower, kLowerColumn, 0xC00000, true, false}};
        chart.value_axis_format = "0.0%";
        chart.anchor_row = kChartRow;
        chart.anchor_column = 'A';
        chart.width_pixels = 900;
        chart.height_pixels = 330;
        sheet.line_chart(std::move(chart));
    }
    book.save_as(path);
}

}  // namespace semir
