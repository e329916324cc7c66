#pragma once
// Compound files (the OLE2 container of legacy Office documents) made inside a test: streams under
// the root storage, the small ones in the mini stream as Office writes them, the large ones in
// regular sectors, optionally with their sectors interleaved so that no stream lies in one piece.
//
// Layout: FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, then the large streams. A test
// that damages a file finds the FAT at sector 0 (file offset one sector in) and the other tables
// through the header.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace semir::test {

struct CompoundStreamSpec {
    std::string name;  // ASCII
    std::string bytes;
};

struct CompoundFileOptions {
    unsigned sector_shift = 9;      // 9: version 3 (512-byte sectors); 12: version 4 (4096)
    bool interleave_large = false;  // alternate the sectors of the large streams
};

namespace cfb_detail {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;

inline void put16(std::string& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}

inline std::size_t pieces(std::size_t bytes, std::size_t piece) { return (bytes + piece - 1) / piece; }

// One directory entry of 128 bytes.
inline std::string entry(const std::string& name, std::uint8_t type, std::uint32_t right, std::uint32_t child,
                         std::uint32_t start, std::uint64_t size) {
    std::string out(128, '\0');
    for (std::size_t i = 0; i < name.size() && i < 31; ++i) put16(out, i * 2, static_cast<unsigned char>(name[i]));
    put16(out, 64, static_cast<std::uint32_t>((std::min<std::size_t>(name.size(), 31) + 1) * 2));
    out[66] = static_cast<char>(type);
    out[67] = 1;  // black
    put32(out, 68, kFree);
    put32(out, 72, right);
    put32(out, 76, child);
    put32(out, 116, start);
    put32(out, 120, static_cast<std::uint32_t>(size & 0xFFFFFFFF));
    put32(out, 124, static_cast<std::uint32_t>(size >> 32));
    return out;
}

}  // namespace cfb_detail

inline std::string compound_file(const std::vector<CompoundStreamSpec>& streams, CompoundFileOptions options = {}) {
    using namespace cfb_detail;
    const std::size_t sector = std::size_t{1} << options.sector_shift;
    const std::size_t per_table = sector / 4;

    // The mini stream: small streams one after another in 64-byte mini sectors.
    std::string mini_stream;
    std::vector<std::uint32_t> mini_fat;
    std::vector<std::uint32_t> starts(streams.size(), kEndOfChain);
    std::vector<std::size_t> large;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string& bytes = streams[i].bytes;
        if (bytes.size() >= 4096) {
            large.push_back(i);
            continue;
        }
        if (bytes.empty()) continue;
        const std::size_t first = mini_fat.size();
        const std::size_t count = pieces(bytes.size(), 64);
        starts[i] = static_cast<std::uint32_t>(first);
        for (std::size_t k = 0; k < count; ++k) {
            mini_fat.push_back(k + 1 < count ? static_cast<std::uint32_t>(first + k + 1) : kEndOfChain);
        }
        mini_stream += bytes;
        mini_stream.resize(mini_fat.size() * 64, '\0');
    }

    const std::size_t directory_sectors = pieces((streams.size() + 1) * 128, sector);
    const std::size_t mini_fat_sectors = pieces(mini_fat.size() * 4, sector);
    const std::size_t mini_stream_sectors = pieces(mini_stream.size(), sector);
    std::size_t large_sectors = 0;
    for (const std::size_t i : large) large_sectors += pieces(streams[i].bytes.size(), sector);
    const std::size_t data_sectors = directory_sectors + mini_fat_sectors + mini_stream_sectors + large_sectors;

    // The FAT covers itself and the DIFAT sectors that list it beyond the header's 109 slots.
    std::size_t fat_sectors = 1;
    std::size_t difat_sectors = 0;
    for (;;) {
        const std::size_t needed = pieces(data_sectors + fat_sectors + difat_sectors, per_table);
        const std::size_t difat = needed > 109 ? pieces(needed - 109, per_table - 1) : 0;
        if (needed == fat_sectors && difat == difat_sectors) break;
        fat_sectors = needed;
        difat_sectors = difat;
    }
    const std::size_t total = fat_sectors + difat_sectors + data_sectors;
    std::vector<std::uint32_t> fat(fat_sectors * per_table, kFree);
    std::vector<std::string> body(total, std::string(sector, '\0'));
    std::size_t next = 0;
    for (std::size_t i = 0; i < fat_sectors; ++i) fat[next++] = kFatSector;
    const std::size_t first_difat = next;
    for (std::size_t i = 0; i < difat_sectors; ++i) fat[next++] = kDifatSector;
    // Lays `count` sectors down in order from `next`, chained, holding `bytes`.
    const auto lay_down = [&](const std::string& bytes, std::size_t count) {
        const auto first = static_cast<std::uint32_t>(next);
        for (std::size_t k = 0; k < count; ++k, ++next) {
            fat[next] = k + 1 < count ? static_cast<std::uint32_t>(next + 1) : kEndOfChain;
            body[next] = bytes.substr(std::min(bytes.size(), k * sector), sector);
            body[next].resize(sector, '\0');
        }
        return count == 0 ? kEndOfChain : first;
    };

    std::string directory = entry("Root Entry", 5, kFree, streams.empty() ? kFree : 1, kEndOfChain, mini_stream.size());
    // Directory after the tables; its text is filled in once the streams have their sectors.
    const std::size_t directory_first = next;
    next += directory_sectors;
    for (std::size_t k = 0; k < directory_sectors; ++k) {
        fat[directory_first + k] =
            k + 1 < directory_sectors ? static_cast<std::uint32_t>(directory_first + k + 1) : kEndOfChain;
    }
    std::string mini_fat_bytes(mini_fat_sectors * sector, '\xFF');
    for (std::size_t k = 0; k < mini_fat.size(); ++k) put32(mini_fat_bytes, k * 4, mini_fat[k]);
    const std::uint32_t mini_fat_first = lay_down(mini_fat_bytes, mini_fat_sectors);
    const std::uint32_t mini_stream_first = lay_down(mini_stream, mini_stream_sectors);
    put32(directory, 116, mini_stream_first);

    if (options.interleave_large && large.size() > 1) {
        // Round robin: one sector of each unfinished large stream in turn.
        std::vector<std::size_t> laid(large.size(), 0);
        std::vector<std::size_t> last(large.size(), 0);
        for (bool any = true; any;) {
            any = false;
            for (std::size_t j = 0; j < large.size(); ++j) {
                const std::string& bytes = streams[large[j]].bytes;
                if (laid[j] == pieces(bytes.size(), sector)) continue;
                any = true;
                if (laid[j] == 0) {
                    starts[large[j]] = static_cast<std::uint32_t>(next);
                } else {
                    fat[last[j]] = static_cast<std::uint32_t>(next);
                }
                body[next] = bytes.substr(laid[j] * sector, sector);
                body[next].resize(sector, '\0');
                fat[next] = kEndOfChain;
                last[j] = next++;
                ++laid[j];
            }
        }
    } else {
        for (const std::size_t i : large)
            starts[i] = lay_down(streams[i].bytes, pieces(streams[i].bytes.size(), sector));
    }

    // Streams hang off the root as a list of right links.
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::uint32_t right = i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree;
        directory += entry(streams[i].name, 2, right, kFree, starts[i], streams[i].bytes.size());
    }
    directory.resize(directory_sectors * sector, '\0');
    for (std::size_t k = 0; k < directory_sectors; ++k)
        body[directory_first + k] = directory.substr(k * sector, sector);

    for (std::size_t k = 0; k < fat_sectors; ++k) {
        for (std::size_t e = 0; e < per_table; ++e) put32(body[k], e * 4, fat[k * per_table + e]);
    }
    std::string header(sector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(header, 24, 0x003E);
    put16(header, 26, options.sector_shift == 12 ? 4 : 3);
    put16(header, 28, 0xFFFE);
    put16(header, 30, options.sector_shift);
    put16(header, 32, 6);
    put32(header, 40, options.sector_shift == 12 ? static_cast<std::uint32_t>(directory_sectors) : 0);
    put32(header, 44, static_cast<std::uint32_t>(fat_sectors));
    put32(header, 48, static_cast<std::uint32_t>(directory_first));
    put32(header, 56, 4096);
    put32(header, 60, mini_fat_first);
    put32(header, 64, static_cast<std::uint32_t>(mini_fat_sectors));
    put32(header, 68, difat_sectors > 0 ? static_cast<std::uint32_t>(first_difat) : kEndOfChain);
    put32(header, 72, static_cast<std::uint32_t>(difat_sectors));
    for (std::size_t k = 0; k < 109; ++k)
        put32(header, 76 + k * 4, k < fat_sectors ? static_cast<std::uint32_t>(k) : kFree);
    for (std::size_t d = 0; d < difat_sectors; ++d) {
        std::string& difat = body[first_difat + d];
        std::fill(difat.begin(), difat.end(), '\xFF');
        for (std::size_t e = 0; e + 1 < per_table; ++e) {
            const std::size_t fat_index = 109 + d * (per_table - 1) + e;
            if (fat_index < fat_sectors) put32(difat, e * 4, static_cast<std::uint32_t>(fat_index));
        }
        put32(difat, (per_table - 1) * 4,
              d + 1 < difat_sectors ? static_cast<std::uint32_t>(first_difat + d + 1) : kEndOfChain);
    }

    std::string out = header;
    for (const std::string& piece : body) out += piece;
    return out;
}

}  // namespace semir::test
