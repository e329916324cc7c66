#include "platform/documents/settings_file.h"

#include "platform/documents/atomic_file.h"
#include "platform/text/path_text.h"
#include "platform/text/utf8_text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace semir {

using nlohmann::json;

std::optional<std::string> load_setting(const std::filesystem::path& settings_file, std::string_view member) {
    try {
        std::ifstream in(settings_file, std::ios::binary);
        if (!in) return std::nullopt;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const json settings = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!settings.is_object()) return std::nullopt;
        const auto found = settings.find(member);
        if (found == settings.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    } catch (...) {
        return std::nullopt;  // an unreadable settings file is the same as none
    }
}

void save_setting(const std::filesystem::path& settings_file, std::string_view member, const std::string& value) {
    if (repair_utf8(value) != value) throw std::invalid_argument("설정값에 올바르지 않은 문자가 있습니다.");
    json settings = json::object();
    settings[std::string(member)] = value;
    const std::string text = settings.dump(2);  // non-ASCII stays unescaped, no final line break
    write_private_file(settings_file, text);
}

void write_private_file(const std::filesystem::path& path, std::string_view content) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        throw FileWriteError("파일을 저장할 수 없습니다: " + path_to_utf8(path) + " (" + error.message() + ")");
    }
    replace_file_atomically(path, [&](const std::filesystem::path& temporary) {
        // Narrowed while still empty: the data never sits in a file that others may read.
        std::filesystem::permissions(temporary,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) throw FileWriteError("파일을 저장할 수 없습니다: " + path_to_utf8(path));
    });
}

}  // namespace semir
