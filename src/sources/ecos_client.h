#pragma once
// Monthly producer price indices (생산자물가지수, basic classification, 2020 = 100) of the Bank of
// Korea, fetched from its ECOS Open API. In the index adjustment-rate method they move the cost
// categories C (광산품), D (공산품), E (전력·수도·도시가스 및 폐기물) and F (농림·수산품).
//
// The API needs each user's own key (issued free of charge on the ECOS site); none is built into
// the program. The key is kept in a small per-user settings file, and since the service wants it in
// the request path, every failure text that leaves this module has it masked.

#include "calc_engine/published_series.h"
#include "platform/text/date.h"
#include "platform/text/decimal.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir {

// ECOS table 4.1.1.1, 생산자물가지수(기본분류), monthly.
inline constexpr std::string_view PPI_STAT_CODE = "404Y014";

struct PpiItemCode {
    std::string_view category;   // cost category letter
    std::string_view item_code;  // top-level group of the classification
};
// "5AA" (서비스) is not used by any category.
inline constexpr std::array<PpiItemCode, 4> PPI_ITEM_CODES{{
    {"C", "2AA"},  // 광산품
    {"D", "3AA"},  // 공산품
    {"E", "4AA"},  // 전력,가스,수도및폐기물
    {"F", "1AA"},  // 농림수산품
}};

// Where users obtain a key; named in the missing-key message.
inline constexpr std::string_view ECOS_KEY_SITE_URL = "https://ecos.bok.or.kr/api/";
// Replaces the built-in ECOS host at run time.
inline constexpr const char* ECOS_BASE_URL_VARIABLE = "SEMIR_ECOS_BASE_URL";
inline constexpr std::chrono::seconds ECOS_TIMEOUT{10};
// An answer of a hundred months is some 30 KB; anything near this limit is not the service talking.
inline constexpr std::uint64_t ECOS_MAX_ANSWER_BYTES = 4u << 20;
// An error answer without a message of its own is quoted in the error text up to this many characters.
inline constexpr std::size_t ECOS_QUOTED_ANSWER_CHARS = 300;

// The client is not set up for the request: no key, no item code for the category, no host.
class EcosConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service answered with an error result instead of data.
class EcosApiError : public std::runtime_error {
public:
    explicit EcosApiError(const std::string& message, std::string code = {})
        : std::runtime_error(message), code_(std::move(code)) {}
    // The result's "CODE" ("INFO-200": no data for the period), empty when it had none.
    [[nodiscard]] const std::string& code() const { return code_; }

private:
    std::string code_;
};

// The service's result code for a period without any published value.
inline constexpr std::string_view ECOS_NO_DATA_CODE = "INFO-200";
// Rows asked for in one request; a longer range is asked for again from the next row on.
inline constexpr std::size_t ECOS_ROWS_PER_REQUEST = 100;

// How requests travel: tests shorten the time-out and trust their own certificate authority.
struct EcosTransport {
    std::chrono::milliseconds timeout = ECOS_TIMEOUT;
    std::optional<std::filesystem::path> ca_file;
    // True stops a request under way (HttpCancelledError).
    std::function<bool()> cancelled;
};

// The folder "세미르" of the per-user local application data (LOCALAPPDATA, else the home folder)
// and the settings file "ecos_설정.json" in it; both fixed on first use.
[[nodiscard]] const std::filesystem::path& CONFIG_DIR();
[[nodiscard]] const std::filesystem::path& CONFIG_PATH();

// The member "api_key" of the settings file; absent when the file is missing, unreadable, not a
// JSON object, or lacks the member. Never fails.
[[nodiscard]] std::optional<std::string> load_api_key();
[[nodiscard]] std::optional<std::string> load_api_key(const std::filesystem::path& settings_file);

// Writes the settings file anew, {"api_key": key}, readable by its owner only. Creates the folder.
void save_api_key(const std::string& key);
void save_api_key(const std::string& key, const std::filesystem::path& settings_file);

// The indices of one category from the month of `start` to the month of `end`, in the service's
// order. `api_key` wins when non-empty; otherwise the settings file's key is used.
// Throws EcosConfigError, EcosApiError, HttpError (connection, time-out, status) or JsonReadError.
[[nodiscard]] std::vector<PpiIndexPoint> fetch_ppi_series(std::string_view category, Date start, Date end,
                                                          const std::optional<std::string>& api_key = std::nullopt,
                                                          const EcosTransport& transport = {});

// The index of the month of `target`: the last point the service returns for that month, or absent
// when it returns none. Throws what fetch_ppi_series throws.
[[nodiscard]] std::optional<Decimal> fetch_ppi_index_for_month(std::string_view category, Date target,
                                                               const std::optional<std::string>& api_key = std::nullopt,
                                                               const EcosTransport& transport = {});

// The points of a StatisticSearch answer. An answer without "StatisticSearch" is an error result
// (EcosApiError "ECOS API 오류: {code} {message}"); a body that is not JSON, a missing "row", "TIME"
// or "DATA_VALUE", a value that is not a decimal number, a "TIME" that is no month (YYYYMM) or a
// month after next month (by the computer's clock), or one month given twice with different values
// throws JsonReadError.
[[nodiscard]] std::vector<PpiIndexPoint> read_ppi_answer(std::string_view body);

// Every published month of one category from the month of `start` to the month of `end`, in the
// service's order: one request for up to ECOS_ROWS_PER_REQUEST rows, then the next rows as long as
// the answer's "list_total_count" says there are more. A period without any published month (the
// service's INFO-200) gives an empty list. Throws what fetch_ppi_series throws.
[[nodiscard]] std::vector<PpiIndexPoint> fetch_ppi_months(std::string_view category, Date start, Date end,
                                                          const std::optional<std::string>& api_key = std::nullopt,
                                                          const EcosTransport& transport = {});

// One answer's points and the number of rows the service holds for the whole request, when it says.
struct PpiAnswerPage {
    std::vector<PpiIndexPoint> points;
    std::optional<std::uint64_t> total_count;
};
[[nodiscard]] PpiAnswerPage read_ppi_answer_page(std::string_view body);

// "202403" for any day of March 2024.
[[nodiscard]] std::string _yyyymm(Date date);

}  // namespace semir
