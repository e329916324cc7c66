#pragma once
// The published indices a base-date search needs, fetched from the services: the wage page once when
// A is an entry, and each of C, D, E, F once for the whole range.

#include "calc_engine/adjustment_date_finder.h"
#include "sources/construction_data_client.h"
#include "sources/ecos_client.h"

#include <functional>
#include <optional>
#include <string>

namespace semir {

// How the fetch travels, and a hook called before each request: (requests done, requests planned,
// what comes next). The hook, like the transports' `cancelled`, lets a progress window follow and stop
// it.
struct PublishedIndexFetch {
    InstituteTransport institute;
    EcosTransport ecos;
    std::optional<std::string> ecos_key;  // absent: the settings file's key
    std::function<void(int done, int planned, const std::string& step)> progress;
};

// Fetches what the categories of `input` need from the month of `period_start` to the month of
// `until`: the wage page once when A is an entry, and each of C, D, E, F present once (paged when the
// range is long). Without an ECOS key the producer-price categories are held as entered and a note
// says so. Throws HttpError (no connection, time-out, cancelled), EcosApiError, JsonReadError.
[[nodiscard]] PublishedIndices fetch_published_indices(const IndexAdjustmentInput& input, Date period_start, Date until,
                                                       const PublishedIndexFetch& fetch = {});

// The whole search as both programs run it: the period start of `input`, the fetch up to the month of
// `until` (today's, for the user) and the months. Throws what the two steps throw.
[[nodiscard]] AdjustmentDateSearch search_adjustment_dates(const IndexAdjustmentInput& input, Date until,
                                                           const PublishedIndexFetch& fetch = {});

}  // namespace semir
