#pragma once
// The index tab's two on-line look-ups, and what they need besides the tab itself: the categories
// read from the Bank of Korea's producer price indices, the wage group that stands for category A,
// and how the requests travel.

#include "calc_engine/index_adjustment.h"
#include "sources/construction_data_client.h"
#include "sources/ecos_client.h"

#include <array>
#include <string_view>

namespace semir::ui {

struct PpiCategory {
    CostCategory category;
    std::string_view letter;  // the category letter the ECOS client expects
};

// The categories moved by a producer price index, in the order they are looked up and reported.
inline constexpr std::array<PpiCategory, 4> PPI_CATEGORIES = {{
    {CostCategory::C, "C"},
    {CostCategory::D, "D"},
    {CostCategory::E, "E"},
    {CostCategory::F, "F"},
}};

// The occupation group whose average wage is the index pair of category A (노무비): the one closest
// to the market wage used for construction escalation.
inline constexpr std::string_view LABOR_WAGE_GROUP = "공사직종";

// How the look-ups reach the two services. The program uses the clients' defaults (15 s for the
// institute's pages, 10 s per ECOS query, the system's trust anchors); tests hand in shorter
// time-outs and the authority of their loopback server.
struct LookupTransports {
    EcosTransport ecos;
    InstituteTransport institute;
};

class CommonInputPanel;
class IndexAdjustmentTab;
class Prompts;

// "지수 자동조회(A/C/D/E/F)": fills the indices of A from the average construction wages and of C, D,
// E and F from the producer price indices, between the panel's previous adjustment (or contract) date
// and its adjustment base date, as one step of "실행 취소", and reports what was found and what failed.
void fetch_indices(IndexAdjustmentTab& tab, Prompts& prompts, const CommonInputPanel& panel);

// "표준시장단가 공고 확인(G)": names the standard-market-price notice of each notice group that applies
// at the two dates. Changes nothing on the tab.
void check_market_price_notices(IndexAdjustmentTab& tab, Prompts& prompts, const CommonInputPanel& panel);

}  // namespace semir::ui
