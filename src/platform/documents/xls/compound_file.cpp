/*
 * Reads an OLE2 compound file, a small file system inside one file, and hands out its streams by
 * name. Constructing a CompoundFile loads the tables in a fixed order, each built on the ones
 * before: header, sector table (FAT), directory, then the table of mini sectors. open_stream finds
 * a directory entry and turns its sector chain into runs, pieces lying end to end in the file,
 * which a CompoundStream then reads through a file handle of its own. Broken tables and chains
 * throw CompoundFileError, while stream data cut off by the end of the file only makes reads come
 * out short.
 */
#include "platform/documents/xls/compound_file.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace semir {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kHeaderFatSlots = 109;  // FAT sector numbers kept in the header itself
constexpr std::size_t kEntryBytes = 128;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint8_t kStreamEntry = 2;

// Little-endian, whatever the host's byte order: bytes 34 12 give 0x1234. Neither this nor u32 and
// u64 checks `at`, so the caller must know the bytes are there.
std::uint16_t u16(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::uint64_t u64(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint64_t>(u32(data, at)) | (static_cast<std::uint64_t>(u32(data, at + 4)) << 32);
}

[[noreturn]] void damaged(const std::string& what) {
    throw CompoundFileError(CompoundFileError::Kind::damaged, "복합 문서 구조가 손상되었습니다: " + what);
}

char16_t ascii_upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Ignores case for ASCII letters only. Each byte of `wanted` is compared with one UTF-16 unit, so
// a multi-byte UTF-8 name does not match its stored form.
bool same_name(const std::u16string& stored, std::string_view wanted) {
    if (stored.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (ascii_upper(stored[i]) != ascii_upper(static_cast<char16_t>(static_cast<unsigned char>(wanted[i])))) {
            return false;
        }
    }
    return true;
}

// Appends a piece to runs, joining it to the last one when the two lie end to end in the file.
void append_run(std::vector<CompoundStream::Run>& runs, std::uint64_t file_offset, std::uint32_t length) {
    if (!runs.empty()) {
        CompoundStream::Run& last = runs.back();
        // A run of 512 bytes at 1024 followed by a piece at 1536 becomes one run of 1024 bytes,
        // saving a seek and a table entry. The second test keeps the 32-bit length from
        // overflowing; a piece that would do so starts a new run.
        if (last.file_offset + last.length == file_offset && last.length <= UINT32_MAX - length) {
            last.length += length;
            return;
        }
    }
    // Each run starts where the last one ends in the stream, beginning at 0. The binary searches
    // over runs and CompoundStream::read depend on this order without gaps.
    const std::uint64_t stream_offset = runs.empty() ? 0 : runs.back().stream_offset + runs.back().length;
    runs.push_back({file_offset, stream_offset, length});
}

void open_unbuffered(std::ifstream& file, const std::filesystem::path& path) {
    // Reads here are whole sectors or larger; the stream's own buffer would only copy them twice.
    file.rdbuf()->pubsetbuf(nullptr, 0);
    // Opened only after the buffer is turned off, because some standard libraries ignore pubsetbuf
    // on a file that is already open.
    file.open(path, std::ios::binary);
    if (!file) throw CompoundFileError(CompoundFileError::Kind::unreadable, "파일이 없거나 읽을 수 없습니다.");
}

}  // namespace

// Opens the file anew, so the stream shares no read position with the CompoundFile that made it.
// `size` is the size the directory declares; the runs may cover more, or less if the file is cut
// short.
CompoundStream::CompoundStream(const std::filesystem::path& path, std::vector<Run> runs, std::uint64_t size)
    : runs_(std::move(runs)), size_(size) {
    open_unbuffered(file_, path);
}

// An offset past the end is clamped to it, so the next read returns 0. The run wanted is the one
// before the first that starts beyond the position: with runs starting at 0 and 1024, position
// 1000 gives run 0 and 1024 gives run 1.
void CompoundStream::seek(std::uint64_t offset) {
    position_ = std::min(offset, size_);
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), position_,
                                        [](std::uint64_t at, const Run& run) { return at < run.stream_offset; });
    run_ = after == runs_.begin() ? 0 : static_cast<std::size_t>(after - runs_.begin() - 1);
}

// Returns the number of bytes copied, which is less than asked at the end of the stream, when the
// runs end before the declared size, or when the file gives fewer bytes than expected.
std::size_t CompoundStream::read(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size() && position_ < size_ && run_ < runs_.size()) {
        const Run& run = runs_[run_];
        const std::uint64_t end = run.stream_offset + run.length;
        if (position_ < run.stream_offset) break;  // cannot happen: runs follow one another from 0
        if (position_ >= end) {
            ++run_;
            continue;
        }
        // One step stays within a run: asked for 100 bytes with 40 left in the run, it reads 40,
        // then up to 60 from the next one.
        const std::uint64_t step = std::min<std::uint64_t>({out.size() - done, end - position_, size_ - position_});
        // An earlier short read leaves the fail bit set, and seekg would then do nothing.
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(run.file_offset + (position_ - run.stream_offset)));
        file_.read(reinterpret_cast<char*>(out.data() + done), static_cast<std::streamsize>(step));
        const auto got = static_cast<std::size_t>(file_.gcount());
        done += got;
        position_ += got;
        if (got < step) break;  // the file shrank under us
    }
    return done;
}

CompoundFile::CompoundFile(const std::filesystem::path& path) : path_(path) {
    open_unbuffered(file_, path);
    std::error_code error;
    file_size_ = std::filesystem::file_size(path, error);
    if (error) throw CompoundFileError(CompoundFileError::Kind::unreadable, "파일이 없거나 읽을 수 없습니다.");
    // The order matters: read_directory follows chains in the FAT loaded by read_header, and
    // read_mini_fat trims its table by the mini stream that read_directory maps.
    read_header();
    read_directory();
    read_mini_fat();
}

void CompoundFile::read_header() {
    std::array<std::uint8_t, kHeaderBytes> header{};
    file_.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto got = static_cast<std::size_t>(file_.gcount());
    // Only the bytes really read are compared, so a file shorter than the signature is reported as
    // not a compound file, while one with the signature but less than a full header is damaged.
    const std::string_view head(reinterpret_cast<const char*>(header.data()), std::min(got, kSignature.size()));
    if (head != kSignature) {
        throw CompoundFileError(CompoundFileError::Kind::not_compound_file, "복합 문서(OLE2) 형식이 아닙니다.");
    }
    if (got < kHeaderBytes) damaged("머리말이 잘렸습니다.");
    // Sizes are stored as powers of two: 9 means 512 bytes, 12 means 4096, and the mini sector's 6
    // means 64.
    sector_shift_ = u16(header, 30);
    mini_sector_shift_ = u16(header, 32);
    // Version 3 files use 512-byte sectors, version 4 files 4096-byte ones.
    if ((sector_shift_ != 9 && sector_shift_ != 12) || mini_sector_shift_ != 6) damaged("섹터 크기가 잘못되었습니다.");
    // The two starting sectors are kept as read; chain checks them against the table when they are
    // followed.
    first_directory_ = u32(header, 48);
    mini_cutoff_ = u32(header, 56);
    first_mini_fat_ = u32(header, 60);
    mini_fat_sectors_ = u32(header, 64);
    read_fat(header);
}

void CompoundFile::read_fat(std::span<const std::uint8_t> header) {
    const std::uint64_t sector_bytes = 1ULL << sector_shift_;
    // Sectors that exist in the file after the header (which takes one sector's room); the last may be
    // cut short. No table or chain can be longer.
    const std::uint64_t sectors =
        file_size_ > sector_bytes ? (file_size_ - sector_bytes + sector_bytes - 1) / sector_bytes : 0;
    // The declared count is capped by what the file can hold. A file of 2000 bytes with 512-byte
    // sectors has 3 after the header, the last of them only 464 bytes long.
    const std::uint64_t fat_sectors = std::min<std::uint64_t>(u32(header, 44), sectors);

    // The numbers of the FAT's sectors: the first 109 in the header, the rest in a chain of DIFAT
    // sectors, each ending with the number of the next.
    std::vector<std::uint32_t> fat_sector_numbers;
    for (std::size_t i = 0; i < kHeaderFatSlots && fat_sector_numbers.size() < fat_sectors; ++i) {
        // The last slot, 108, is at 76 + 432 = 508 and so ends exactly with the 512-byte header.
        fat_sector_numbers.push_back(u32(header, 76 + i * 4));
    }
    std::uint32_t difat = u32(header, 68);
    std::vector<bool> seen_difat;
    // A 512-byte sector has room for 128 numbers: 127 FAT sectors and the link to the next DIFAT
    // sector.
    const std::size_t per_difat = static_cast<std::size_t>(sector_bytes / 4 - 1);
    // Runs until the count is reached, not until an end mark. A list that ends early leaves an end
    // mark in `difat`, which the range check below reports as damage.
    while (fat_sector_numbers.size() < fat_sectors) {
        if (difat > kMaxRegularSector || difat >= sectors) damaged("FAT 목록이 파일 밖을 가리킵니다.");
        if (seen_difat.empty()) seen_difat.assign(static_cast<std::size_t>(sectors), false);
        if (seen_difat[difat]) damaged("FAT 목록이 순환합니다.");
        seen_difat[difat] = true;
        const std::vector<std::uint8_t> sector = read_sector(difat);
        for (std::size_t i = 0; i < per_difat && fat_sector_numbers.size() < fat_sectors; ++i) {
            fat_sector_numbers.push_back(u32(sector, i * 4));
        }
        difat = u32(sector, per_difat * 4);
    }

    fat_.reserve(static_cast<std::size_t>(fat_sectors * (sector_bytes / 4)));
    for (const std::uint32_t number : fat_sector_numbers) {
        if (number > kMaxRegularSector || number >= sectors) damaged("FAT가 파일 밖을 가리킵니다.");
        const std::vector<std::uint8_t> sector = read_sector(number);
        for (std::size_t at = 0; at < sector.size(); at += 4) fat_.push_back(u32(sector, at));
    }
    // Links to sectors that do not exist are damage wherever a chain meets them.
    if (fat_.size() > sectors) fat_.resize(static_cast<std::size_t>(sectors));
}

// Sector n starts at (n + 1) * sector size, since the header takes the first place: sector 0 of a
// 512-byte file layout is at 512. Used for tables only, where a partial sector is damage; stream
// data goes through runs, which may be clipped.
std::vector<std::uint8_t> CompoundFile::read_sector(std::uint32_t sector) {
    const std::uint64_t sector_bytes = 1ULL << sector_shift_;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(sector_bytes));
    file_.clear();
    file_.seekg(static_cast<std::streamoff>((static_cast<std::uint64_t>(sector) + 1) * sector_bytes));
    file_.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (static_cast<std::size_t>(file_.gcount()) != data.size()) damaged("표가 파일 끝에서 잘렸습니다.");
    return data;
}

// Follows the links from `start`: with table[2] = 5 and table[5] the end mark, start 2 gives {2,
// 5}. Stopping at `limit` is normal, and so is a chain that ends sooner, so callers may get fewer
// sectors than they asked for. With a limit of 0, `start` is not even checked.
std::vector<std::uint32_t> CompoundFile::chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                               std::uint64_t limit) const {
    std::vector<std::uint32_t> sectors;
    std::vector<bool> seen;
    for (std::uint32_t at = start; at != kEndOfChain && sectors.size() < limit; at = table[at]) {
        if (at >= table.size()) damaged("섹터 사슬이 표 밖을 가리킵니다.");
        if (seen.empty()) seen.assign(table.size(), false);
        if (seen[at]) damaged("섹터 사슬이 순환합니다.");
        seen[at] = true;
        sectors.push_back(at);
    }
    return sectors;
}

void CompoundFile::read_directory() {
    const std::uint64_t sector_bytes = 1ULL << sector_shift_;
    for (const std::uint32_t sector : chain(fat_, first_directory_, fat_.size())) {
        const std::vector<std::uint8_t> data = read_sector(sector);
        for (std::size_t at = 0; at + kEntryBytes <= sector_bytes; at += kEntryBytes) {
            const std::span<const std::uint8_t> raw(data.data() + at, kEntryBytes);
            Entry entry;
            // The length is capped at the 64-byte name field, or 32 units. "Book" is stored as 10
            // bytes, so 5 units, and the loop stops at the final 0.
            const std::size_t name_units = std::min<std::size_t>(u16(raw, 64), 64) / 2;  // bytes, with the final 0
            for (std::size_t i = 0; i < name_units; ++i) {
                const auto c = static_cast<char16_t>(u16(raw, i * 2));
                if (c == 0) break;
                entry.name.push_back(c);
            }
            entry.type = raw[66];
            entry.left = u32(raw, 68);
            entry.right = u32(raw, 72);
            entry.child = u32(raw, 76);
            entry.start = u32(raw, 116);
            // Version 3 files keep 32-bit sizes; writers leave anything in the upper half.
            entry.size = sector_shift_ == 9 ? u32(raw, 120) : u64(raw, 120);
            // Entries of every type are kept, unused ones too, because left, right and child refer
            // to entries by their position in the directory.
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty()) damaged("디렉터리가 없습니다.");
    // The root entry's data is the mini stream, where the streams below the cut-off size live.
    const Entry& root = entries_.front();
    const std::uint64_t sectors = (root.size + sector_bytes - 1) / sector_bytes;
    for (const std::uint32_t sector : chain(fat_, root.start, std::min<std::uint64_t>(sectors, fat_.size()))) {
        const std::uint64_t offset = (static_cast<std::uint64_t>(sector) + 1) * sector_bytes;
        if (offset >= file_size_) break;
        append_run(mini_stream_, offset, static_cast<std::uint32_t>(std::min(sector_bytes, file_size_ - offset)));
    }
}

void CompoundFile::read_mini_fat() {
    if (mini_fat_sectors_ == 0 || first_mini_fat_ == kEndOfChain) return;
    for (const std::uint32_t sector :
         chain(fat_, first_mini_fat_, std::min<std::uint64_t>(mini_fat_sectors_, fat_.size()))) {
        const std::vector<std::uint8_t> data = read_sector(sector);
        for (std::size_t at = 0; at < data.size(); at += 4) mini_fat_.push_back(u32(data, at));
    }
    // A mini sector lies inside the mini stream or nowhere.
    const std::uint64_t mini_stream_bytes =
        mini_stream_.empty() ? 0 : mini_stream_.back().stream_offset + mini_stream_.back().length;
    // Rounds down, so a partial mini sector at the end is left out: 1500 bytes hold 23. With no
    // mini stream the table becomes empty, which lets runs_of rely on finding a run for each
    // number.
    const std::uint64_t mini_sectors = mini_stream_bytes >> mini_sector_shift_;
    if (mini_fat_.size() > mini_sectors) mini_fat_.resize(static_cast<std::size_t>(mini_sectors));
}

// Maps an entry's chain to pieces of the file. The size decides which table the starting sector
// belongs to: below the cut-off it numbers mini sectors, otherwise whole sectors of the file. An
// empty stream has no runs, and its starting sector is not looked at.
std::vector<CompoundStream::Run> CompoundFile::runs_of(const Entry& entry) {
    std::vector<CompoundStream::Run> runs;
    if (entry.size == 0) return runs;
    if (entry.size < mini_cutoff_) {
        const std::uint64_t mini_bytes = 1ULL << mini_sector_shift_;
        for (const std::uint32_t mini : chain(mini_fat_, entry.start, (entry.size + mini_bytes - 1) / mini_bytes)) {
            // mini_fat_ holds no sector beyond the mini stream, so the run holding it exists.
            const std::uint64_t at = static_cast<std::uint64_t>(mini) << mini_sector_shift_;
            // Finds the mini stream's run that holds this position. Mini sector 20 is at 20 * 64 =
            // 1280; if runs start at 0 and 1024, it lies 256 bytes into the second.
            const auto after = std::upper_bound(
                mini_stream_.begin(), mini_stream_.end(), at,
                [](std::uint64_t offset, const CompoundStream::Run& run) { return offset < run.stream_offset; });
            const CompoundStream::Run& run = *(after - 1);
            const std::uint64_t within = at - run.stream_offset;
            const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(mini_bytes, run.length - within));
            append_run(runs, run.file_offset + within, length);
            if (length < mini_bytes) break;  // the mini stream was cut short in the file
        }
        return runs;
    }
    const std::uint64_t sector_bytes = 1ULL << sector_shift_;
    // Runs cover whole sectors: 5000 bytes in 512-byte sectors take 10, or 5120 bytes. The
    // stream's own size keeps the surplus from being read.
    for (const std::uint32_t sector : chain(fat_, entry.start, (entry.size + sector_bytes - 1) / sector_bytes)) {
        const std::uint64_t offset = (static_cast<std::uint64_t>(sector) + 1) * sector_bytes;
        if (offset >= file_size_) break;
        const std::uint64_t length = std::min(sector_bytes, file_size_ - offset);
        append_run(runs, offset, static_cast<std::uint32_t>(length));
        // Nothing may follow a clipped piece, or the later data would move to earlier stream
        // offsets.
        if (length < sector_bytes) break;
    }
    return runs;
}

// Looks only among the root's direct entries, since the child links of storages inside it are not
// followed. Returns nothing if no stream has the name; a damaged chain of the stream found throws
// instead.
std::optional<CompoundStream> CompoundFile::open_stream(std::string_view name) {
    // The entries of a storage form a tree through their left and right links, starting at the
    // storage's child. Walked with a visited mark, so a link back up the tree ends the walk.
    std::vector<bool> seen(entries_.size(), false);
    // The root is entry 0, which exists because read_directory refuses an empty directory.
    std::vector<std::uint32_t> pending{entries_.front().child};
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        if (at == kNoEntry || at >= entries_.size() || seen[at]) continue;
        seen[at] = true;
        const Entry& entry = entries_[at];
        if (entry.type == kStreamEntry && same_name(entry.name, name)) {
            return CompoundStream(path_, runs_of(entry), entry.size);
        }
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return std::nullopt;
}

}  // namespace semir
