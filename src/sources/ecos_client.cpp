#include "sources/ecos_client.h"

#include "platform/build_settings.h"
#include "platform/documents/atomic_file.h"
#include "platform/documents/settings_file.h"
#include "platform/network/app_paths.h"
#include "platform/network/http_client.h"
#include "platform/network/service_address.h"
#include "platform/text/clock.h"
#include "platform/text/json_text.h"
#include "platform/text/path_text.h"
#include "platform/text/utf8_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace semir {
namespace {

using nlohmann::json;

std::string missing_key_message() {
    // The desktop's settings dialog writes the same file that semir-cli reads.
    return "ECOS API 키가 설정되어 있지 않습니다. " + std::string(ECOS_KEY_SITE_URL) +
           "에서 발급받은 키를 메뉴 '설정 → 온라인 조회 설정…'에 입력해주세요 (저장 위치: " +
           path_to_utf8(CONFIG_PATH()) + ").";
}

std::string missing_item_code_message(std::string_view category) {
    return "'" + std::string(category) +
           "' 항목의 ECOS 통계항목코드가 아직 설정되지 않았습니다. sources/ecos_client의 PPI_ITEM_CODES를 "
           "ECOS 통계코드검색으로 확인한 실제 코드로 채워야 합니다.";
}

std::optional<std::string_view> item_code_of(std::string_view category) {
    for (const PpiItemCode& entry : PPI_ITEM_CODES) {
        if (entry.category == category) return entry.item_code;
    }
    return std::nullopt;
}

// A member of an error result as the user reads it: a text as it is, a number or the like as JSON.
// A list or an object is no code or message (and writing out a deeply nested one could exhaust the
// stack), so it counts as missing.
std::optional<std::string> result_text(const json& value) {
    if (value.is_structured()) return std::nullopt;
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The start of an unrecognised answer, enough to tell what answered (an error page, a proxy) without
// pouring a whole page into a message box.
std::string quoted_answer(std::string_view body) {
    // A character takes at most four bytes, so this prefix holds the whole quote.
    std::string text = repair_utf8(body.substr(0, ECOS_QUOTED_ANSWER_CHARS * 4 + 4));
    std::size_t end = 0;
    char32_t ignored = 0;
    for (std::size_t count = 0; end < text.size() && count < ECOS_QUOTED_ANSWER_CHARS; ++count) {
        end += decode_utf8_at(text, end, &ignored);
    }
    if (end == text.size() && body.size() <= ECOS_QUOTED_ANSWER_CHARS * 4 + 4) return text;
    return text.substr(0, end) + "…";
}

[[noreturn]] void throw_error_result(const json& answer, std::string_view body) {
    const json* result = nullptr;
    if (answer.is_object()) {
        const auto found = answer.find("RESULT");
        if (found != answer.end() && found->is_object()) result = &*found;
    }
    std::string code = "?";
    std::string message = quoted_answer(body);
    if (result != nullptr) {
        if (const auto found = result->find("CODE"); found != result->end()) {
            code = result_text(*found).value_or(code);
        }
        if (const auto found = result->find("MESSAGE"); found != result->end()) {
            message = result_text(*found).value_or(message);
        }
    }
    throw EcosApiError("ECOS API 오류: " + code + " " + message, code == "?" ? std::string() : code);
}

const std::string& text_member(const json& row, const char* name, std::size_t position) {
    const std::string where = "ECOS 응답의 " + std::to_string(position) + "번째 자료";
    if (!row.is_object()) throw JsonReadError(where + "가 항목의 모음이 아닙니다.");
    const auto found = row.find(name);
    if (found == row.end()) throw JsonReadError(where + "에 \"" + name + "\" 항목이 없습니다.");
    // The service writes every member as text; a bare number here is some other answer's form.
    if (!found->is_string()) {
        throw JsonReadError(where + "의 \"" + name + "\" 항목의 형식이 올바르지 않습니다 (글자로 된 값이어야 합니다).");
    }
    return found->get_ref<const std::string&>();
}

// The month of a row's "TIME": six digits, a month that exists, and none beyond next month (an index
// is published for a month after it ends; next month is as far as a clock a little off could take
// an honest answer). Anything else is not the service's monthly series, and taken as it came it
// could move an adjustment base date.
void check_month(const std::string& time, std::size_t position, Date today) {
    const std::string where = "ECOS 응답의 " + std::to_string(position) + "번째 자료";
    const bool digits =
        time.size() == 6 && std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int month = digits ? std::stoi(time.substr(4, 2)) : 0;
    if (!digits || month < 1 || month > 12) {
        throw JsonReadError(where + "의 기간이 올바른 월(YYYYMM)이 아닙니다: '" + repair_utf8(time) + "'");
    }
    const int year = std::stoi(time.substr(0, 4));
    const long long months = year * 12LL + month;
    const long long next_month = static_cast<int>(today.year()) * 12LL + static_cast<unsigned>(today.month()) + 1;
    if (months > next_month) {
        throw JsonReadError(where + "의 기간 " + time.substr(0, 4) + "년 " + std::to_string(month) +
                            "월은 아직 오지 않은 달입니다");
    }
}

// A month given twice must give the same index; which of two different values is meant cannot be
// told, and taking the last would quietly pick one.
void check_months_agree(const std::vector<PpiIndexPoint>& points) {
    std::map<std::string_view, const Decimal*> seen;
    for (const PpiIndexPoint& point : points) {
        const auto [found, added] = seen.emplace(point.year_month, &point.value);
        if (!added && *found->second != point.value) {
            throw JsonReadError("ECOS 응답에 " + point.year_month.substr(0, 4) + "년 " +
                                std::to_string(std::stoi(point.year_month.substr(4, 2))) +
                                "월 지수가 서로 다른 값으로 두 번 있습니다 (" + found->second->to_string() + ", " +
                                point.value.to_string() + ")");
        }
    }
}

}  // namespace

const std::filesystem::path& CONFIG_DIR() {
    static const std::filesystem::path folder = app_settings_folder();
    return folder;
}

const std::filesystem::path& CONFIG_PATH() {
    static const std::filesystem::path file = CONFIG_DIR() / std::filesystem::path(u8"ecos_설정.json");
    return file;
}

std::optional<std::string> load_api_key() { return load_api_key(CONFIG_PATH()); }

std::optional<std::string> load_api_key(const std::filesystem::path& settings_file) {
    return load_setting(settings_file, "api_key");
}

void save_api_key(const std::string& key) { save_api_key(key, CONFIG_PATH()); }

void save_api_key(const std::string& key, const std::filesystem::path& settings_file) {
    if (repair_utf8(key) != key) throw std::invalid_argument("ECOS API 키에 올바르지 않은 문자가 있습니다.");
    save_setting(settings_file, "api_key", key);
}

std::string _yyyymm(Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()));
    return text;
}

std::vector<PpiIndexPoint> read_ppi_answer(std::string_view body) { return read_ppi_answer_page(body).points; }

PpiAnswerPage read_ppi_answer_page(std::string_view body) {
    const json answer = parse_json_text(body, "ECOS 응답");
    const auto search = answer.is_object() ? answer.find("StatisticSearch") : answer.end();
    if (!answer.is_object() || search == answer.end()) throw_error_result(answer, body);

    const auto rows = search->is_object() ? search->find("row") : search->end();
    if (!search->is_object() || rows == search->end() || !rows->is_array()) {
        throw JsonReadError("ECOS 응답에 \"row\" 목록이 없습니다.");
    }
    PpiAnswerPage page;
    // Only paging reads the count; an answer that gives none (or an odd one) is taken as complete.
    if (const auto total = search->find("list_total_count"); total != search->end()) {
        if (total->is_number_unsigned()) page.total_count = total->get<std::uint64_t>();
        if (total->is_string()) {
            const std::string& digits = total->get_ref<const std::string&>();
            if (!digits.empty() && digits.size() <= 18 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                page.total_count = std::stoull(digits);
            }
        }
    }
    page.points.reserve(rows->size());
    const Date today = clock_today();
    std::size_t position = 0;
    for (const json& row : *rows) {
        ++position;
        const std::string& time = text_member(row, "TIME", position);
        check_month(time, position, today);
        const std::string& value = text_member(row, "DATA_VALUE", position);
        const std::optional<Decimal> index = Decimal::try_parse(value);
        if (!index) {
            throw JsonReadError("ECOS 응답의 " + std::to_string(position) + "번째 자료 값이 숫자가 아닙니다: '" +
                                value + "'");
        }
        page.points.push_back(PpiIndexPoint{time, *index});
    }
    check_months_agree(page.points);
    return page;
}

namespace {

// One StatisticSearch request for rows `first_row` to `last_row` (from 1) of one category's months.
PpiAnswerPage request_ppi_rows(std::string_view category, Date start, Date end, std::size_t first_row,
                               std::size_t last_row, const std::optional<std::string>& api_key,
                               const EcosTransport& transport) {
    std::string key = (api_key && !api_key->empty()) ? *api_key : load_api_key().value_or("");
    if (key.empty()) throw EcosConfigError(missing_key_message());
    const std::optional<std::string_view> item_code = item_code_of(category);
    if (!item_code) throw EcosConfigError(missing_item_code_message(category));
    const std::optional<std::string> base_url = service_base_url(ECOS_BASE_URL_VARIABLE, build_settings::ecos_base_url);
    if (!base_url) {
        throw EcosConfigError(
            "ECOS API 서버 주소가 이 프로그램에 설정되어 있지 않습니다. 프로그램 제작처에 "
            "문의해주세요.");
    }

    const std::string url = *base_url + "/api/StatisticSearch/" + percent_encode_segment(key) + "/json/kr/" +
                            std::to_string(first_row) + "/" + std::to_string(last_row) + "/" +
                            std::string(PPI_STAT_CODE) + "/M/" + _yyyymm(start) + "/" + _yyyymm(end) + "/" +
                            std::string(*item_code);
    HttpOptions options;
    options.timeout = transport.timeout;
    options.fail_on_error_status = true;
    options.protocols = HttpProtocols::https_only;  // the key travels in the path
    options.ca_file = transport.ca_file;
    options.secrets = {key};
    options.max_body_bytes = ECOS_MAX_ANSWER_BYTES;
    options.cancelled = transport.cancelled;

    const HttpResponse response = http_get(url, options);  // its failures already mask the key
    try {
        return read_ppi_answer_page(response.body);
    } catch (const EcosApiError& error) {
        throw EcosApiError(mask_secrets(error.what(), options.secrets), mask_secrets(error.code(), options.secrets));
    } catch (const JsonReadError& error) {
        throw JsonReadError(mask_secrets(error.what(), options.secrets));
    }
}

}  // namespace

std::vector<PpiIndexPoint> fetch_ppi_series(std::string_view category, Date start, Date end,
                                            const std::optional<std::string>& api_key, const EcosTransport& transport) {
    return request_ppi_rows(category, start, end, 1, ECOS_ROWS_PER_REQUEST, api_key, transport).points;
}

std::vector<PpiIndexPoint> fetch_ppi_months(std::string_view category, Date start, Date end,
                                            const std::optional<std::string>& api_key, const EcosTransport& transport) {
    std::vector<PpiIndexPoint> points;
    // A monthly range holds at most one row a month; the bound stops a service that keeps counting.
    const long long months = (static_cast<int>(end.year()) - static_cast<int>(start.year())) * 12LL +
                             static_cast<unsigned>(end.month()) - static_cast<unsigned>(start.month()) + 1;
    const std::size_t most_requests = static_cast<std::size_t>(std::max(1LL, months)) / ECOS_ROWS_PER_REQUEST + 1;
    for (std::size_t request = 0; request < most_requests; ++request) {
        const std::size_t first_row = request * ECOS_ROWS_PER_REQUEST + 1;
        PpiAnswerPage page;
        try {
            page = request_ppi_rows(category, start, end, first_row, first_row + ECOS_ROWS_PER_REQUEST - 1, api_key,
                                    transport);
        } catch (const EcosApiError& error) {
            if (error.code() == ECOS_NO_DATA_CODE) break;  // nothing (more) published for the range
            throw;
        }
        const std::size_t received = page.points.size();
        points.insert(points.end(), std::make_move_iterator(page.points.begin()),
                      std::make_move_iterator(page.points.end()));
        if (received < ECOS_ROWS_PER_REQUEST || !page.total_count || *page.total_count <= points.size()) break;
    }
    check_months_agree(points);  // across the pages too
    return points;
}

std::optional<Decimal> fetch_ppi_index_for_month(std::string_view category, Date target,
                                                 const std::optional<std::string>& api_key,
                                                 const EcosTransport& transport) {
    const Date first_of_month{target.year(), target.month(), std::chrono::day{1}};
    const std::vector<PpiIndexPoint> points = fetch_ppi_series(category, first_of_month, target, api_key, transport);
    if (points.empty()) return std::nullopt;
    return points.back().value;
}

}  // namespace semir
