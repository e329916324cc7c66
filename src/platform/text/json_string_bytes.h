#pragma once
// Eight bytes of text judged at once for what JSON cannot carry between quotes as it is. Shared by
// the reader of plain case-file rows and the writer of semir-cli's JSON, which ask the same question.

#include <cstdint>

namespace semir {

inline constexpr std::uint64_t BYTE_ONES = 0x0101010101010101u;
inline constexpr std::uint64_t BYTE_HIGH_BITS = 0x8080808080808080u;

// The high bit of each byte of `word` that ends a plain JSON string or must be escaped in one: a
// control character (below 0x20), a quote, a backslash. Only the lowest marked byte is exact (a
// borrow may mark bytes above it), so callers ask whether any is set or where the first one is.
// Bytes above 0x7F mark nothing.
[[nodiscard]] constexpr std::uint64_t json_string_stops(std::uint64_t word) {
    const auto zero_bytes = [](std::uint64_t w) { return (w - BYTE_ONES) & ~w; };
    return (((word - BYTE_ONES * 0x20) & ~word) | zero_bytes(word ^ (BYTE_ONES * '"')) |
            zero_bytes(word ^ (BYTE_ONES * '\\'))) &
           BYTE_HIGH_BITS;
}

}  // namespace semir
