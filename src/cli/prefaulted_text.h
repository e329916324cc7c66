#pragma once
// Room for text that is about to be written, mapped in advance. On this kind of virtual machine the
// first touch of each fresh 4 KiB page costs as much as formatting a few hundred numbers; asking the
// kernel to map the pages of a buffer in one call (Linux's MADV_POPULATE_WRITE) instead of one fault
// at a time cut a sixth of the processor time of a 2,000-job service case.

#include <cstddef>
#include <string>

namespace semir::cli {

// Reserves `bytes` in `text` (empty) and maps them where the system allows it; elsewhere, or when the
// kernel declines, only reserves.
void reserve_prefaulted(std::string& text, std::size_t bytes);

}  // namespace semir::cli
