#include "case/plain_record.h"

#include "platform/text/json_string_bytes.h"
#include "platform/text/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace semir {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

const char* skip_blanks(const char* at, const char* end) {
    while (at < end && is_blank(*at)) ++at;
    return at;
}

// The closing quote of the string whose text starts at `at`, or nullptr when the string is not
// plain (an escape, a control character, bytes that are not UTF-8) or never closes. Eight bytes at a
// time, and the UTF-8 rules only for a text that has bytes beyond ASCII.
const char* plain_string_end(const char* at, const char* end) {
    const char* const start = at;
    std::uint64_t high = 0;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (const std::uint64_t stops = json_string_stops(word)) {
            const int before = std::countr_zero(stops) / 8;  // the bytes ahead of the first stop
            high |= before == 0 ? 0 : word & (~std::uint64_t{0} >> (64 - 8 * before));
            at += before;
            break;
        }
        high |= word;
    }
    for (; at < end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20; ++at) {
        high |= static_cast<unsigned char>(*at);
    }
    if (at == end || *at != '"') return nullptr;
    if ((high & BYTE_HIGH_BITS) == 0) return at;
    return is_well_formed_utf8(std::string_view(start, static_cast<std::size_t>(at - start))) ? at : nullptr;
}

}  // namespace

bool read_plain_record(std::string_view text, std::span<const std::string_view> names, std::uint32_t required,
                       std::span<std::string_view> values) {
    if (names.size() > 32 || values.size() != names.size()) return false;
    std::fill(values.begin(), values.end(), std::string_view{});
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at == end || *at != '{') return false;
    at = skip_blanks(at + 1, end);
    std::uint32_t seen = 0;
    std::size_t next = 0;  // the slot after the member read last
    if (at < end && *at == '}') {
        ++at;
    } else {
        for (;;) {
            if (at == end || *at != '"') return false;
            const char* const name_end = plain_string_end(at + 1, end);
            if (name_end == nullptr) return false;
            const std::string_view name(at + 1, static_cast<std::size_t>(name_end - at - 1));
            // Members come in the record's order nearly always, some left out: the slots after the
            // last one read are tried first.
            std::size_t slot = next;
            while (slot < names.size() && names[slot] != name) ++slot;
            if (slot == names.size()) {
                slot = 0;
                while (slot < names.size() && names[slot] != name) ++slot;
            }
            if (slot == names.size() || (seen & (1u << slot)) != 0) return false;
            seen |= 1u << slot;
            next = slot + 1;
            at = skip_blanks(name_end + 1, end);
            if (at == end || *at != ':') return false;
            at = skip_blanks(at + 1, end);
            if (at == end || *at != '"') return false;
            const char* const value_end = plain_string_end(at + 1, end);
            if (value_end == nullptr) return false;
            values[slot] = std::string_view(at + 1, static_cast<std::size_t>(value_end - at - 1));
            at = skip_blanks(value_end + 1, end);
            if (at < end && *at == ',') {
                at = skip_blanks(at + 1, end);
                continue;
            }
            if (at < end && *at == '}') {
                ++at;
                break;
            }
            return false;
        }
    }
    return at == end && (seen & required) == required;
}

}  // namespace semir
