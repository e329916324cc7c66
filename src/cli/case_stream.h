#pragma once
// A case whose long list (the item rows, the service jobs) stays in the file and is read one element
// at a time, as often as the calculation needs it: a bill of a million rows is computed and printed
// in constant memory.
//
// Opening reads the whole file once. Everything but the list is read as load_case_file reads it;
// each element of the list is read and handed to the caller's first pass (the item method sums its
// rows' amount changes there). Faults are reported as reading the whole file reports them, in this
// order: the case without its list (sections, context, the section's own members), then the first
// element that cannot be read, then the first failure of the first pass. Only then does anything
// else happen, so a fault never leaves half a result behind.

#include "calc_engine/common.h"
#include "calc_engine/item_adjustment.h"
#include "calc_engine/service_contract_adjustment.h"
#include "cli/json_list_stream.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace semir::cli {

template <class Row>
using RowHandler = std::function<void(const Row&)>;

class ItemCaseStream {
public:
    // Nothing when the file has to be read whole (load_case_file): it is not JSON the parser takes,
    // or its rows cannot be cut out of it.
    [[nodiscard]] static std::optional<ItemCaseStream> open(const std::filesystem::path& path,
                                                            const RowHandler<ItemRow>& first_pass);

    [[nodiscard]] const ContractContext& context() const { return context_; }
    // The item input without its rows.
    [[nodiscard]] const ItemAdjustmentInput& input() const { return input_; }
    // Reads the rows again, in order, from the file as it was opened.
    void for_each_row(const RowHandler<ItemRow>& on_row) const;

private:
    JsonListFile file_;
    std::size_t rows_ = 0;
    ContractContext context_;
    ItemAdjustmentInput input_;
};

class ServiceCaseStream {
public:
    [[nodiscard]] static std::optional<ServiceCaseStream> open(const std::filesystem::path& path,
                                                               const RowHandler<PersonnelTracking>& first_pass);

    [[nodiscard]] const ContractContext& context() const { return context_; }
    // The options of the whole chain, from the service section and the context.
    [[nodiscard]] const ServiceAdjustmentOptions& options() const { return options_; }
    void for_each_job(const RowHandler<PersonnelTracking>& on_job) const;

private:
    JsonListFile file_;
    std::size_t jobs_ = 0;
    ContractContext context_;
    ServiceAdjustmentOptions options_;
};

}  // namespace semir::cli
