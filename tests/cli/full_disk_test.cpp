// Saving onto a disk that fills up: every writer either writes the whole file or fails with the
// Korean full-disk message, leaving the earlier file byte for byte as it was; no working file stays
// behind either way. Each kind of file is saved over an earlier one on small file systems (a tmpfs
// mounted here: the tests run as root) of sizes from far too small to ample, so that wherever the
// point of failure lies (the zip, the temporary beside the target, libxlsxwriter's working files,
// which go to TMPDIR, here on the same small disk) some sizes fall on either side of it.

#include "case/case_file.h"
#include "platform/documents/atomic_file.h"
#include "support/docx_read_back.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(semir::test_paths::fixtures_dir) / "cli";
constexpr const char* kDiskFull = "디스크 공간이 부족합니다";

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

nlohmann::json fixture(const char* name) { return nlohmann::json::parse(read_bytes(kFixtures / name)); }

// A list of the fixture's two elements repeated to `count`, each named by its number.
nlohmann::json repeated(const nlohmann::json& two, std::size_t count) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json element = two[i % 2];
        element["name"] = element["name"].get<std::string>() + " " + std::to_string(i + 1);
        list.push_back(element);
    }
    return list;
}

// A tmpfs of a given size, mounted for the object's lifetime.
class SmallDisk {
public:
    SmallDisk(fs::path folder, std::uint64_t bytes) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        error_ = errno;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] std::string why_not() const { return std::strerror(error_); }

private:
    fs::path folder_;
    bool mounted_ = false;
    int error_ = 0;
};

struct Saving {
    const char* what;
    const char* file_name;
    // Saves the small (earlier) or the large version to `target`, working files in `working`: the
    // message of a failure, nothing on success.
    std::function<std::optional<std::string>(const fs::path& target, const fs::path& working, bool large)> save;
};

// semir-cli's export of `command` for the case file written from `small` or `large`.
Saving cli_export(const char* what, const char* file_name, const char* command, const char* option,
                  const nlohmann::json& small, const nlohmann::json& large, const fs::path& cases) {
    const fs::path small_case = cases / (std::string(command) + "-small.json");
    const fs::path large_case = cases / (std::string(command) + "-large.json");
    write_bytes(small_case, small.dump());
    write_bytes(large_case, large.dump());
    return {what, file_name,
            [=](const fs::path& target, const fs::path& working, bool use_large) -> std::optional<std::string> {
                semir::test::ProcessOptions options;
                options.environment = {"TMPDIR=" + working.string()};
                const auto run =
                    semir::test::run_process({semir::test_paths::cli_path, command,
                                              (use_large ? large_case : small_case).string(), option, target.string()},
                                             options);
                if (run.exit_code == 0) return std::nullopt;
                return run.err.empty() ? "exit " + std::to_string(run.exit_code) : run.err;
            }};
}

// What must be the same in two saves of one document: the whole file, or each part of a package but
// the one that records the time of writing.
std::map<std::string, std::string> content(const fs::path& file) {
    const std::string bytes = read_bytes(file);
    if (bytes.rfind("PK", 0) != 0) return {{"", bytes}};
    std::map<std::string, std::string> parts;
    for (semir::test::ZipEntry& entry : semir::test::read_zip_entries(file)) {
        if (entry.name != "docProps/core.xml") parts[entry.name] = std::move(entry.bytes);
    }
    return parts;
}

// The name of the first part in which two contents differ ("" for a file that is not a package), or
// nothing when they are the same.
std::optional<std::string> first_difference(const std::map<std::string, std::string>& written,
                                            const std::map<std::string, std::string>& complete) {
    for (const auto& [name, bytes] : complete) {
        const auto found = written.find(name);
        if (found == written.end() || found->second != bytes) return name;
    }
    if (written.size() != complete.size()) return "(parts that should not be there)";
    return std::nullopt;
}

std::uint64_t inflated_size(const fs::path& file) {
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : content(file)) total += bytes.size();
    return total;
}

// The names in `folder`, in byte order.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        scratch_ = std::make_unique<semir::test::TempDir>("semir-full-disk");
        const SmallDisk probe(scratch_->path() / "probe", 1 << 20);
        if (!probe.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << probe.why_not() << "); run as root";
    }

    // Saves the large version over the small one on disks whose free room ranges from a tenth of what
    // the save writes to three times as much.
    void sweep(const Saving& saving) {
        SCOPED_TRACE(saving.what);
        const fs::path roomy = scratch_->path() / "roomy";
        fs::create_directories(roomy / "tmp");
        ASSERT_EQ(saving.save(roomy / "earlier", roomy / "tmp", false), std::nullopt);
        ASSERT_EQ(saving.save(roomy / "complete", roomy / "tmp", true), std::nullopt);
        const std::string earlier = read_bytes(roomy / "earlier");
        const std::map<std::string, std::string> complete = content(roomy / "complete");
        const double written =
            static_cast<double>(fs::file_size(roomy / "complete") + inflated_size(roomy / "complete"));

        int saved = 0;
        int refused = 0;
        for (const double share : {0.1, 0.25, 0.4, 0.55, 0.7, 0.85, 1.0, 1.2, 1.4, 1.7, 2.0, 3.0}) {
            const auto room = static_cast<std::uint64_t>(std::ceil(written * share));
            SCOPED_TRACE("room " + std::to_string(room) + " bytes");
            const fs::path mount_point = scratch_->path() / "disk";
            const SmallDisk disk(mount_point, earlier.size() + room);
            ASSERT_TRUE(disk.mounted()) << disk.why_not();
            const fs::path target = mount_point / saving.file_name;
            write_bytes(target, earlier);
            fs::create_directories(mount_point / "tmp");

            const std::optional<std::string> failure = saving.save(target, mount_point / "tmp", true);
            if (failure) {
                ++refused;
                EXPECT_NE(failure->find(kDiskFull), std::string::npos) << *failure;
                EXPECT_EQ(read_bytes(target), earlier) << "the earlier file was changed";
            } else {
                ++saved;
                EXPECT_EQ(first_difference(content(target), complete), std::nullopt)
                    << "a save that succeeded wrote an incomplete file";
            }
            EXPECT_EQ(names_in(mount_point), (std::vector<std::string>{"tmp", saving.file_name}));
            EXPECT_TRUE(names_in(mount_point / "tmp").empty()) << "working files left behind";
        }
        // The sizes straddle the point of failure, or the sweep proves nothing.
        EXPECT_GT(saved, 0);
        EXPECT_GT(refused, 0);
    }

    std::unique_ptr<semir::test::TempDir> scratch_;
};

TEST_F(FullDisk, EveryWorkbookIsWrittenWholeOrNotAtAll) {
    nlohmann::json item = fixture("item_two_rows.json");
    nlohmann::json item_large = item;
    item_large["item"]["rows"] = repeated(item["item"]["rows"], 2000);
    nlohmann::json service = fixture("service_two_jobs.json");
    nlohmann::json service_large = service;
    service_large["service"]["trackings"] = repeated(service["service"]["trackings"], 500);
    nlohmann::json index = fixture("index_worked.json");
    nlohmann::json index_large = index;
    index_large["context"]["project_name"] = std::string(2000, 'x');  // a different earlier file

    const fs::path cases = scratch_->path() / "cases";
    fs::create_directories(cases);
    const Saving savings[] = {
        cli_export("item workbook", "물가변동_품목조정_내역.xlsx", "item", "--xlsx", item, item_large, cases),
        cli_export("index workbook", "물가변동_지수조정_내역.xlsx", "index", "--xlsx", index, index_large, cases),
        cli_export("service request", "용역_물가변동_조정요구서.xlsx", "service", "--xlsx", service, service_large,
                   cases),
    };
    for (const Saving& saving : savings) sweep(saving);
}

TEST_F(FullDisk, TheReviewOpinionIsWrittenWholeOrNotAtAll) {
    nlohmann::json item = fixture("item_two_rows.json");
    nlohmann::json item_large = item;
    item_large["item"]["rows"] = repeated(item["item"]["rows"], 2000);
    const fs::path cases = scratch_->path() / "cases";
    fs::create_directories(cases);
    sweep(cli_export("review opinion", "물가변동_검토의견서_품목조정율.docx", "item", "--review", item, item_large,
                     cases));
}

TEST_F(FullDisk, TheCaseFileIsWrittenWholeOrNotAtAll) {
    semir::AdjustmentCase small = semir::load_case_file(kFixtures / "item_two_rows.json");
    semir::AdjustmentCase large = small;
    for (int i = 0; i < 3000; ++i) {
        semir::ItemRowTexts row = small.item->rows[static_cast<std::size_t>(i % 2)];
        row.name += " " + std::to_string(i + 1);
        large.item->rows.push_back(row);
    }
    sweep({"case file", "물가변동.semir",
           [&](const fs::path& target, const fs::path&, bool use_large) -> std::optional<std::string> {
               try {
                   semir::save_case_file(use_large ? large : small, target);
                   return std::nullopt;
               } catch (const semir::FileWriteError& error) {
                   return error.what();
               }
           }});
}

}  // namespace
