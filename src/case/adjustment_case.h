#pragma once
// A whole price adjustment as the user entered it: the common contract data and the inputs of the
// item, index and service methods. Everything is kept as the text the user typed (UTF-8), so that a
// half-typed date or an empty field is saved and reopened exactly as it was; nothing is converted
// until a calculation asks for an engine input (case/engine_input.h). Results are never part of a
// case: they are recomputed from it.
//
// Each text field starts with the text its entry shows in a fresh window ("0" for the advance-payment
// rate, "0.749" for the overhead rate, ...). A case file that leaves an optional member out reads it
// as that same starting text.
//
// The structs compare member by member, so that "has anything changed since it was saved" is
// `current != saved`.

#include "calc_engine/index_adjustment.h"

#include <optional>
#include <string>
#include <vector>

namespace semir {

// The common panel ("공통 정보").
struct CaseContext {
    std::string project_name;
    std::string contractor_name;
    std::string law_mode = "지방계약법";     // the selected regime's value text
    std::string contract_kind = "경쟁입찰";  // "경쟁입찰" or "수의계약"
    std::string bid_date;                    // typed date; empty: not known
    std::string contract_date;               // typed date, "YYYY-MM-DD" when complete
    std::string contract_amount;
    std::string last_adjustment_date;  // empty: no previous adjustment
    std::string adjustment_base_date;
    std::string completion_date;  // 준공(예정)일, of this 차수 in a long-term contract; empty: not given
    std::string advance_payment_rate = "0";
    std::string advance_payment_amount;  // carried for the reports; no entry shows it
    bool is_disaster_exception = false;
    std::string reviewer_title = "책임건설사업관리기술인";  // no entry shows it either
    std::string reviewer_name;

    friend bool operator==(const CaseContext&, const CaseContext&) = default;
};

// One priced item of the item tab: name, remaining quantity and the unit prices a, b and c.
struct ItemRowTexts {
    std::string name;
    std::string remaining_qty;
    std::string contract_unit_price;    // a
    std::string bid_unit_price;         // b
    std::string adjustment_unit_price;  // c
    // The bill's 순번, 규격 and 단위, as imported or typed; empty when the row has none.
    std::string seq = {};
    std::string spec = {};
    std::string unit = {};

    friend bool operator==(const ItemRowTexts&, const ItemRowTexts&) = default;
};

// The item adjustment-rate tab.
struct ItemSection {
    std::string applicable_price_base;
    std::string incidental_expense_rate = "0";
    std::vector<ItemRowTexts> rows;  // in display order

    friend bool operator==(const ItemSection&, const ItemSection&) = default;
};

// One cost category of the index tab. The category itself is checked when the case is read (the
// table has a row only for each enterable category), the three numbers only when calculating.
struct CategoryTexts {
    CostCategory category = CostCategory::A;  // never H, I or Z
    std::string amount;
    std::string base_index;
    std::string compare_index;

    friend bool operator==(const CategoryTexts&, const CategoryTexts&) = default;
};

// The index adjustment-rate tab. The eight auxiliary values, from which the engine derives H and I,
// carry the names of IndexAdjustmentInput's fields.
struct IndexSection {
    std::string net_construction_cost;
    std::string applicable_price_base;
    std::string labor_cost_amount = "0";
    std::string direct_labor_cost = "0";
    std::string material_cost = "0";
    std::string standard_market_price_total = "0";
    std::string industrial_accident_insurance_rate = "0";
    std::string industrial_safety_management_rate = "0";
    std::string labor_base_index = "100";
    std::string labor_compare_index = "100";
    // Whether the contract names the index method (asked once per case on the index tab).
    bool index_method_in_contract = false;
    // In the order in which each category first received an entry; each category at most once.
    std::vector<CategoryTexts> entries;

    friend bool operator==(const IndexSection&, const IndexSection&) = default;
};

// One job of the service tab.
struct JobTexts {
    std::string name;
    std::string unit = "개월";
    std::string total_quantity;         // D
    std::string contract_time_price;    // A
    std::string contract_book_price;    // B
    std::string adjustment_time_price;  // C
    std::string planned_quantity = "0";
    std::string actual_quantity = "0";
    std::string completed_quantity = "0";

    friend bool operator==(const JobTexts&, const JobTexts&) = default;
};

struct DirectExpenseTexts {
    std::string name;
    std::string rate;  // fraction of the direct labour cost

    friend bool operator==(const DirectExpenseTexts&, const DirectExpenseTexts&) = default;
};

// The service contract tab.
struct ServiceSection {
    std::string overhead_rate = "0.749";
    std::string technical_fee_rate = "0.145";
    std::string vat_rate = "0.1";
    std::vector<JobTexts> trackings;
    std::vector<DirectExpenseTexts> direct_expense_items;

    friend bool operator==(const ServiceSection&, const ServiceSection&) = default;
};

// One material of the single-item adjustment (단품 조정): what the bill says of it and its three
// unit prices a, b and c.
struct SingleItemMaterialTexts {
    std::string name;
    std::string spec;  // 규격
    std::string unit;
    std::string remaining_qty;
    std::string share_amount;           // M, the material's cost in the works
    std::string contract_unit_price;    // a
    std::string bid_unit_price;         // b
    std::string adjustment_unit_price;  // c

    friend bool operator==(const SingleItemMaterialTexts&, const SingleItemMaterialTexts&) = default;
};

// The single-item adjustment: the works' 재료비 + 노무비 + 경비 total T, the 제경비 rate and the
// materials.
struct SingleItemSection {
    std::string works_cost_total;
    std::string overhead_rate = "0";
    std::vector<SingleItemMaterialTexts> materials;  // in display order

    friend bool operator==(const SingleItemSection&, const SingleItemSection&) = default;
};

// One point of the approved schedule: the cumulative amount planned by a date.
struct PlannedProgressTexts {
    std::string date;
    std::string amount;

    friend bool operator==(const PlannedProgressTexts&, const PlannedProgressTexts&) = default;
};

// One progress payment (기성대가) after the base date; `provisional` when paid as 개산급.
struct ProgressPaymentTexts {
    std::string date;
    std::string amount;
    bool provisional = false;

    friend bool operator==(const ProgressPaymentTexts&, const ProgressPaymentTexts&) = default;
};

// The progress records a round's 물가변동적용대가 is worked out from, when the method's section leaves
// its applicable_price_base empty.
struct ProgressTexts {
    std::string contract_amount;  // empty: the contract amount, after the earlier rounds
    std::vector<PlannedProgressTexts> planned;
    std::string actual_at_base_date = "0";
    std::vector<ProgressPaymentTexts> payments;
    bool owner_delay = false;  // the delay was the owner's fault or force majeure

    friend bool operator==(const ProgressTexts&, const ProgressTexts&) = default;
};

// One adjustment round (1회차, 2회차, ...) of a contract adjusted more than once: its base date, its
// claim date and the inputs of its method, as typed.
struct CaseRound {
    std::string adjustment_base_date;
    std::string claim_date;  // 조정신청일; empty while not filed
    std::optional<ItemSection> item;
    std::optional<IndexSection> index;
    std::optional<ServiceSection> service;
    std::optional<SingleItemSection> single_item;
    std::optional<ProgressTexts> progress;
    // Not in the file: the day the round counts from, the previous round's base date (for the first
    // round the contract data's last_adjustment_date).
    std::string last_adjustment_date;

    friend bool operator==(const CaseRound&, const CaseRound&) = default;
};

// The whole case. A method's section is absent when the case holds nothing for that method (a case
// file written for one method only); the desktop may leave out a section that is still as a fresh
// window shows it, so that `semir-cli combined` computes only the methods the user worked on.
struct AdjustmentCase {
    CaseContext context;
    std::optional<ItemSection> item;
    std::optional<IndexSection> index;
    std::optional<ServiceSection> service;
    std::optional<SingleItemSection> single_item;  // absent in files written before it existed
    // The sections above, the context's base dates and these two are the case's last round; the
    // rounds before it, oldest first, are kept whole (case/case_rounds.h).
    std::string claim_date;
    std::optional<ProgressTexts> progress;
    std::vector<CaseRound> earlier_rounds;

    friend bool operator==(const AdjustmentCase&, const AdjustmentCase&) = default;
};

}  // namespace semir
