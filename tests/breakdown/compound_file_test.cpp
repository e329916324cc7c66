// The compound-file container that legacy workbooks live in: streams come back byte for byte from
// every layout the format allows, and damaged tables end in CompoundFileError, never in a loop or a
// read outside the file.

#include "platform/documents/xls/compound_file.h"

#include "compound_file_builder.h"
#include "package_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace semir {
namespace {

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

// The temporary stream closes when the statement ends, so a reader can open the path at once. Old
// content is replaced, which lets the damage loop reuse one file name.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads from the stream's current position until a read returns 0, so after a seek it yields only
// the tail.
std::string read_all(CompoundStream& stream) {
    std::string out;
    std::vector<std::uint8_t> buffer(1000);  // not a multiple of any sector size
    for (std::size_t got; (got = stream.read(buffer)) > 0;)
        out.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    return out;
}

struct Layout {
    const char* what;
    test::CompoundFileOptions options;
    std::vector<std::size_t> sizes;
};
// How ctest and a failure name the case (otherwise gtest prints the object's bytes).
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.what; }

class CompoundLayouts : public testing::TestWithParam<Layout> {};

TEST_P(CompoundLayouts, EveryStreamReadsBackWholeAndFromAnyOffset) {
    const Layout& layout = GetParam();
    std::vector<test::CompoundStreamSpec> streams;
    for (std::size_t i = 0; i < layout.sizes.size(); ++i) {
        // Seed i + 1 gives each stream its own content, so a sector handed out from the wrong
        // stream shows up as a mismatch.
        streams.push_back({"Stream" + std::to_string(i), random_bytes(layout.sizes[i], static_cast<unsigned>(i + 1))});
    }
    test::TempDir folder;
    const std::filesystem::path path = folder / "file.bin";
    write_bytes(path, test::compound_file(streams, layout.options));

    CompoundFile file(path);
    for (const test::CompoundStreamSpec& spec : streams) {
        std::optional<CompoundStream> stream = file.open_stream(spec.name);
        ASSERT_TRUE(stream) << spec.name;
        EXPECT_EQ(stream->size(), spec.bytes.size());
        EXPECT_EQ(read_all(*stream), spec.bytes) << spec.name << " of " << spec.bytes.size() << " bytes";
        // For 5000 bytes the offsets are 1666 and 4286, both in the middle of a sector. For 1 byte
        // they are 0 and 1, the second being the end, where nothing may be left to read. Each seek
        // follows a read to the end, so it has to work on an exhausted stream.
        for (const std::size_t offset : {spec.bytes.size() / 3, spec.bytes.size() - spec.bytes.size() / 7}) {
            stream->seek(offset);
            EXPECT_EQ(read_all(*stream), spec.bytes.substr(offset)) << spec.name << " from " << offset;
        }
    }
}

// The streams of the last layout take 9766 + 5860 sectors. With the directory and the tables
// themselves that needs 124 FAT sectors of 128 entries, 15 more than the header's 109 slots, so
// the builder adds one DIFAT sector.
INSTANTIATE_TEST_SUITE_P(Layouts, CompoundLayouts,
                         testing::Values(
                             // Below 4096 bytes a stream lives in 64-byte mini sectors inside the root's mini stream.
                             Layout{"mini and regular", {}, {0, 1, 64, 100, 4095, 4096, 5000, 70000}},
                             Layout{"version 4", {12, false}, {10, 4095, 4096, 9000, 100000}},
                             Layout{"interleaved", {9, true}, {3000, 9000, 20000, 20001}},
                             // More than 109 FAT sectors: the rest are listed in DIFAT sectors.
                             Layout{"DIFAT", {9, true}, {5000000, 3000000}}),
                         [](const testing::TestParamInfo<Layout>& param_info) {
                             // Test names may hold only letters, digits and underscores, so "mini
                             // and regular" becomes "mini_and_regular".
                             std::string name = param_info.param.what;
                             for (char& c : name) c = (c == ' ') ? '_' : c;
                             return name;
                         });

TEST(CompoundFile, FindsStreamsByNameWhateverTheCaseOfItsLetters) {
    test::TempDir folder;
    const std::filesystem::path path = folder / "file.bin";
    // The builder links entries to the right in the order given, so Workbook hangs to the right of
    // SummaryInformation. The format sorts shorter names to the left, so a search that trusted
    // that order would miss it here.
    write_bytes(path, test::compound_file({{"SummaryInformation", "x"}, {"Workbook", "book"}}));
    CompoundFile file(path);
    std::optional<CompoundStream> stream = file.open_stream("WORKBOOK");
    ASSERT_TRUE(stream);
    EXPECT_EQ(read_all(*stream), "book");
    // "Book" is the tail of a stored name and "Workbook2" extends one: only the whole name
    // matches, and a miss is an empty optional, not an exception.
    EXPECT_FALSE(file.open_stream("Book"));
    EXPECT_FALSE(file.open_stream("Workbook2"));
}

// ---- damage ----

std::uint32_t get32(const std::string& bytes, std::size_t at) {
    // Each byte passes through unsigned char first: where char is signed, 0xFE would otherwise
    // widen to 0xFFFFFFFE and the OR would set all the higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

void set32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// File offsets in a version 3 file of the builder's layout.
std::size_t fat_entry(std::uint32_t sector) { return 512 + sector * 4u; }
std::size_t sector_offset(std::uint32_t sector) { return (sector + 1u) * 512u; }
// Looks up the directory's first sector at header offset 48 on each call, so it has to run before
// that field is overwritten. Plain addition reaches the entry because the builder lays the
// directory's sectors side by side; index 0 is the root.
std::size_t directory_entry(const std::string& file, std::uint32_t index) {
    return sector_offset(get32(file, 48)) + index * 128u;
}

// In `good`, sectors 0 to 2 hold the FAT, 3 the directory, 4 the mini FAT, 5 the mini stream, and
// Workbook's 300 sectors follow from 6. Each case damages its own copy, and the error must come
// while the file or the stream is opened, before a byte is read.
TEST(DamagedCompoundFiles, EndInCompoundFileError) {
    // Entry 1 of the directory is "Workbook", a large stream; entry 2 a small one.
    const std::string good =
        test::compound_file({{"Workbook", random_bytes(300 * 512, 3)}, {"Small", random_bytes(500, 4)}});
    const std::uint32_t workbook_start = get32(good, directory_entry(good, 1) + 116);

    struct Case {
        const char* what;
        void (*damage)(std::string& file, std::uint32_t workbook_start);
        const char* stream;  // opened after the file; nullptr: the file itself fails to open
    };
    // In the first case sector 11 points back to 8, so the chain runs from 6 to 11 and then
    // circles from 8 to 11 without meeting an end marker.
    const Case cases[] = {
        {"stream chain loops onto itself",
         [](std::string& f, std::uint32_t start) { set32(f, fat_entry(start + 5), start + 2); }, "Workbook"},
        {"stream chain leaves the table",
         [](std::string& f, std::uint32_t start) { set32(f, fat_entry(start + 1), 0x00FFFFFF); }, "Workbook"},
        {"stream chain meets a free sector",
         [](std::string& f, std::uint32_t start) { set32(f, fat_entry(start + 1), 0xFFFFFFFF); }, "Workbook"},
        {"mini chain loops",
         [](std::string& f, std::uint32_t) {
             // Small's 500 bytes take mini sectors 0 to 7; pointing entry 1 back at 0 makes the
             // chain run 0, 1, 0, 1.
             const std::uint32_t mini_fat = get32(f, 60);
             const std::uint32_t small_start = get32(f, directory_entry(f, 2) + 116);
             set32(f, sector_offset(mini_fat) + (small_start + 1) * 4, small_start);
         },
         "Small"},
        {"directory chain loops",
         [](std::string& f, std::uint32_t) { set32(f, fat_entry(get32(f, 48)), get32(f, 48)); }, nullptr},
        {"directory outside the file", [](std::string& f, std::uint32_t) { set32(f, 48, 0x00FFFFFF); }, nullptr},
        {"FAT sector outside the file", [](std::string& f, std::uint32_t) { set32(f, 76, 0x00FFFFFF); }, nullptr},
        {"sector size not of the format", [](std::string& f, std::uint32_t) { f[30] = 20; }, nullptr},
        {"header cut short", [](std::string& f, std::uint32_t) { f.resize(300); }, nullptr},
        {"DIFAT chain loops onto itself",
         [](std::string& f, std::uint32_t start) {
             // Claims 300 FAT sectors, so that the walk goes past the header's 109 into DIFAT
             // sectors; the first names itself as the next.
             set32(f, 44, 300);
             // Workbook's first sector poses as the DIFAT sector. The header's 109 slots and that
             // sector's 127 entries cover only 236 of the claimed 300, so the count alone does not
             // end the walk before the link at byte 508.
             set32(f, 68, start);
             set32(f, sector_offset(start) + 508, start);
         },
         nullptr},
    };
    test::TempDir folder;
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes, workbook_start);
        const std::filesystem::path path = folder / "damaged.bin";
        write_bytes(path, bytes);
        try {
            CompoundFile file(path);
            // A null stream marks a case whose constructor should already have thrown. ASSERT
            // leaves the test here, so the null pointer does not reach open_stream.
            ASSERT_NE(c.stream, nullptr) << c.what << ": opened";
            (void)file.open_stream(c.stream);
            ADD_FAILURE() << c.what << ": stream opened";
        } catch (const CompoundFileError& error) {
            EXPECT_EQ(error.kind(), CompoundFileError::Kind::damaged) << c.what << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("복합 문서 구조가 손상되었습니다"), std::string::npos)
                << error.what();
        }
    }
}

TEST(DamagedCompoundFiles, ADirectoryTreeThatLoopsEndsTheSearch) {
    std::string bytes = test::compound_file({{"A", "a"}, {"B", "b"}});
    set32(bytes, directory_entry(bytes, 2) + 72, 1);  // B's right sibling is A again
    test::TempDir folder;
    const std::filesystem::path path = folder / "tree.bin";
    write_bytes(path, bytes);
    CompoundFile file(path);
    // B is met before the loop closes, so it is still found. The search for a missing name goes 1,
    // 2 and back to 1, and has to end as a plain miss, without an exception.
    EXPECT_TRUE(file.open_stream("B"));
    EXPECT_FALSE(file.open_stream("Workbook"));
}

TEST(DamagedCompoundFiles, AFileCutInsideItsLastSectorReadsWhatIsThere) {
    const std::string stream = random_bytes(10000, 5);
    std::string bytes = test::compound_file({{"Workbook", stream}});
    // The last sector holds 272 stream bytes and 240 of padding, so the cut must exceed 240 to
    // cost any data; 300 takes 60 bytes and leaves 9940.
    const std::size_t cut = 300;  // bytes of the last sector dropped
    bytes.resize(bytes.size() - cut);
    test::TempDir folder;
    const std::filesystem::path path = folder / "cut.bin";
    write_bytes(path, bytes);
    CompoundFile file(path);
    std::optional<CompoundStream> workbook = file.open_stream("Workbook");
    ASSERT_TRUE(workbook);
    const std::string read = read_all(*workbook);
    // The stream's last sector is the file's last; 10000 bytes fill 19 sectors and 272 of the 20th.
    EXPECT_EQ(read, stream.substr(0, 19 * 512 + (512 - cut)));
}

TEST(UnopenableCompoundFiles, SayWhyTheyCannotBeOpened) {
    test::TempDir folder;
    write_bytes(folder / "text.bin", "not a compound file at all");
    // The text lacks the signature and so is not_compound_file, whereas the header cut to 300
    // bytes in the damage cases keeps its signature and counts as damaged.
    const std::pair<std::filesystem::path, CompoundFileError::Kind> cases[] = {
        {folder / "absent.bin", CompoundFileError::Kind::unreadable},
        {folder / "text.bin", CompoundFileError::Kind::not_compound_file},
    };
    for (const auto& [path, kind] : cases) {
        try {
            CompoundFile file(path);
            ADD_FAILURE() << path << " opened";
        } catch (const CompoundFileError& error) {
            EXPECT_EQ(error.kind(), kind) << path << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace semir
