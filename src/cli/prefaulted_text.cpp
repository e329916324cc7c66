#include "cli/prefaulted_text.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace semir::cli {

void reserve_prefaulted(std::string& text, std::size_t bytes) {
    text.reserve(bytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Whole pages inside the reserved room only: the pages at either end may belong to other objects.
    constexpr std::uintptr_t PAGE = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + PAGE - 1) & ~(PAGE - 1);
    const std::uintptr_t last = (start + bytes) & ~(PAGE - 1);
    // Page alignment is integer arithmetic on the address; the result goes to the kernel only.
    if (last > first) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
#endif
}

}  // namespace semir::cli
