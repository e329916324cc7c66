#pragma once
// Reader of the OLE2 compound-file container (the "structured storage" that legacy Office documents
// are kept in): a small file system of streams inside one file, laid out in sectors that a
// file-allocation table chains together. Only what a reader of legacy workbooks needs: the streams
// directly under the root storage, read front to back with seeks.
//
// Every sector number, chain and directory link read from the file is checked against the file's size
// before use; a chain that loops or leaves the file is damage. Nothing is allocated by a count the file
// declares: tables are sized by the sectors that actually exist.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace semir {

class CompoundFileError : public std::runtime_error {
public:
    enum class Kind {
        unreadable,         // the file is missing or cannot be read
        not_compound_file,  // no compound-file signature
        damaged,            // a table, chain or directory entry that cannot be right
    };
    CompoundFileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// One stream of a compound file. Reads bytes in order from where the last read or seek left off.
class CompoundStream {
public:
    // A contiguous piece of the stream in the file.
    struct Run {
        std::uint64_t file_offset = 0;
        std::uint64_t stream_offset = 0;
        std::uint32_t length = 0;
    };

    // Reads `runs` of the file at `path`, which together give `size` bytes or, if the file was cut
    // short, fewer.
    CompoundStream(const std::filesystem::path& path, std::vector<Run> runs, std::uint64_t size);

    // The size the directory gives; reading may end earlier when the file was cut short.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    [[nodiscard]] std::uint64_t position() const { return position_; }
    // Moves to `offset` (at most size()).
    void seek(std::uint64_t offset);
    // Copies up to out.size() bytes; returns how many. Fewer than asked only at the stream's end or
    // where the file was cut short.
    std::size_t read(std::span<std::uint8_t> out);

private:
    std::ifstream file_;
    std::vector<Run> runs_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    std::size_t run_ = 0;  // the run holding position_, when position_ < size_
};

class CompoundFile {
public:
    // Opens the file and reads its allocation tables and directory. Throws CompoundFileError.
    explicit CompoundFile(const std::filesystem::path& path);
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // The stream of that name directly under the root storage (names compared without regard to the
    // case of ASCII letters), or nothing when there is none. Throws CompoundFileError when the
    // stream's chain is damaged.
    [[nodiscard]] std::optional<CompoundStream> open_stream(std::string_view name);

private:
    struct Entry {
        std::u16string name;
        std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    void read_header();
    void read_fat(std::span<const std::uint8_t> header);
    void read_directory();
    void read_mini_fat();
    std::vector<std::uint8_t> read_sector(std::uint32_t sector);
    // The sectors of the chain starting at `start` in `table`, at most `limit` of them; throws on a
    // loop, a free or out-of-range link.
    [[nodiscard]] std::vector<std::uint32_t> chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                                   std::uint64_t limit) const;
    [[nodiscard]] std::vector<CompoundStream::Run> runs_of(const Entry& entry);

    std::filesystem::path path_;
    std::ifstream file_;
    std::uint64_t file_size_ = 0;
    std::uint32_t sector_shift_ = 9;
    std::uint32_t mini_sector_shift_ = 6;
    std::uint32_t mini_cutoff_ = 4096;
    std::uint32_t first_directory_ = 0;
    std::uint32_t first_mini_fat_ = 0;
    std::uint32_t mini_fat_sectors_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> mini_fat_;
    std::vector<Entry> entries_;
    std::vector<CompoundStream::Run> mini_stream_;  // the root entry's runs, holding the small streams
};

}  // namespace semir
