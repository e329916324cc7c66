#include "cli/case_stream.h"

#include "case/case_file.h"
#include "case/engine_input.h"
#include "cli/command_support.h"
#include "cli/engine_printing.h"
#include "platform/text/korean_particle.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace semir::cli {
namespace {

const std::vector<std::string_view> ITEM_ROWS{"item", "rows"};
const std::vector<std::string_view> SERVICE_JOBS{"service", "trackings"};

// The file is kept open between readings; only a change written into the same file can get here.
std::string changed_message() {
    return case_file_label() + particle_after(case_file_label(), Particle::i_ga) +
           " 계산하는 동안 바뀌었습니다. 다시 실행해주세요";
}

std::optional<ItemRow> read_row(ListElementReader& reader, std::string_view text, std::size_t position) {
    const auto texts = reader.item_row(text, position);
    if (!texts) return std::nullopt;
    return build_item_row(*texts, position, case_file_reading());
}

std::optional<PersonnelTracking> read_row_as_job(ListElementReader& reader, std::string_view text,
                                                 std::size_t position) {
    const auto texts = reader.job(text, position);
    if (!texts) return std::nullopt;
    return build_job(*texts, position, case_file_reading());
}

// The first reading of the whole file: the document without its list, and the faults of the list
// kept back until the rest of the case has been read.
struct FirstReading {
    AdjustmentCase rest;
    std::size_t elements = 0;
    std::exception_ptr element_fault;
    std::exception_ptr pass_fault;

    void throw_kept_faults() const {
        if (element_fault) std::rethrow_exception(element_fault);
        if (pass_fault) std::rethrow_exception(pass_fault);
    }
};

// Whether the file may be streamed: one larger than a case file may be is refused by load_case_file.
bool within_case_file_limit(const std::filesystem::path& path) {
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    return !unknown && size <= CASE_FILE_MAX_BYTES;
}

template <class Row, class Read>
std::optional<FirstReading> read_first(const JsonListFile& file, const std::vector<std::string_view>& list_path,
                                       CaseList list, Read read, const RowHandler<Row>& first_pass) {
    ListElementReader reader(case_file_label());
    std::string rest;
    std::size_t elements = 0;
    bool all_json = true;
    std::exception_ptr element_fault;
    std::exception_ptr pass_fault;
    const auto outcome = file.read(
        list_path,
        [&](std::string_view text, std::size_t position) {
            ++elements;
            if (!all_json) return;
            if (element_fault) {
                // Later elements still count for whether the file is JSON at all, which is said first.
                all_json = reader.is_json(text);
                return;
            }
            std::optional<Row> row;
            try {
                row = read(reader, text, position);
            } catch (...) {
                element_fault = std::current_exception();
                return;
            }
            if (!row) {
                all_json = false;
                return;
            }
            if (pass_fault) return;
            try {
                computing_row(list, position, case_file_reading(), [&] { first_pass(*row); });
            } catch (...) {
                pass_fault = std::current_exception();
            }
        },
        &rest);
    if (outcome == JsonListStreamOutcome::UNREADABLE) return std::nullopt;  // load_case_file says so
    if (outcome != JsonListStreamOutcome::DONE || !all_json) return std::nullopt;
    auto document = parse_case_text_if_json(rest, case_file_label());
    if (!document) return std::nullopt;
    // A case of rounds keeps its lists inside its rounds, where the stream does not cut them, and may
    // take its applicable price base from the progress records: it is read whole. So is a case that gives
    // a completion date, whose claim deadline's warnings the whole reading adds.
    if (!document->context.completion_date.empty()) return std::nullopt;
    if (elements == 0 && (!document->earlier_rounds.empty() || document->progress || !document->claim_date.empty() ||
                          (document->item && !document->item->rows.empty()) ||
                          (document->service && !document->service->trackings.empty()))) {
        return std::nullopt;
    }
    return FirstReading{std::move(*document), elements, element_fault, pass_fault};
}

template <class Row, class Read>
void read_again(const JsonListFile& file, const std::vector<std::string_view>& list_path, Read read,
                std::size_t expected, const RowHandler<Row>& on_row) {
    ListElementReader reader(case_file_label());
    std::size_t elements = 0;
    const auto outcome = file.read(
        list_path,
        [&](std::string_view text, std::size_t position) {
            const std::optional<Row> row = read(reader, text, position);
            if (!row) throw CaseFileError(changed_message());
            ++elements;
            on_row(*row);
        },
        nullptr);
    if (outcome != JsonListStreamOutcome::DONE || elements != expected) throw CaseFileError(changed_message());
}

}  // namespace

std::optional<ItemCaseStream> ItemCaseStream::open(const std::filesystem::path& path,
                                                   const RowHandler<ItemRow>& first_pass) {
    if (!within_case_file_limit(path)) return std::nullopt;
    ItemCaseStream stream;
    stream.file_ = JsonListFile(path);
    auto first = read_first<ItemRow>(stream.file_, ITEM_ROWS, CaseList::ITEM_ROWS, read_row, first_pass);
    if (!first) return std::nullopt;
    stream.context_ = build_contract_context(first->rest.context, case_file_reading());
    stream.input_ =
        build_item_input(item_section_of(first->rest, case_file_reading()), stream.context_, case_file_reading());
    first->throw_kept_faults();
    stream.rows_ = first->elements;
    return stream;
}

void ItemCaseStream::for_each_row(const RowHandler<ItemRow>& on_row) const {
    read_again<ItemRow>(file_, ITEM_ROWS, read_row, rows_, on_row);
}

std::optional<ServiceCaseStream> ServiceCaseStream::open(const std::filesystem::path& path,
                                                         const RowHandler<PersonnelTracking>& first_pass) {
    if (!within_case_file_limit(path)) return std::nullopt;
    ServiceCaseStream stream;
    stream.file_ = JsonListFile(path);
    auto first =
        read_first<PersonnelTracking>(stream.file_, SERVICE_JOBS, CaseList::SERVICE_JOBS, read_row_as_job, first_pass);
    if (!first) return std::nullopt;
    stream.context_ = build_contract_context(first->rest.context, case_file_reading());
    stream.options_ =
        build_service_input(service_section_of(first->rest, case_file_reading()), stream.context_, case_file_reading())
            .options;
    first->throw_kept_faults();
    stream.jobs_ = first->elements;
    return stream;
}

void ServiceCaseStream::for_each_job(const RowHandler<PersonnelTracking>& on_job) const {
    read_again<PersonnelTracking>(file_, SERVICE_JOBS, read_row_as_job, jobs_, on_job);
}

}  // namespace semir::cli
