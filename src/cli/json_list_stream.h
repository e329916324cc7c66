#pragma once
// Reading one long list of a JSON document an element at a time, in constant memory.
//
// A case file of a million item rows is some two hundred megabytes of text; parsing it whole would
// hold all of it, and more, at once. The stream reads the file in blocks and follows its strings and
// brackets just far enough to find the list named by a path of member names (e.g. "item", "rows":
// the member "rows" of the top-level member "item"). Each element of that list is handed to the
// caller as its own piece of text; everything else of the document is kept, with the list written
// as an empty list [], as a small "rest" document (its white space squeezed, a leading byte order mark
// dropped: case/json_blank_squeezer.h). Each piece is then parsed on its own.
//
// The stream does not judge the JSON: it only cuts. Parsing the rest and every element, and finding
// nothing but commas and white space between the elements, is the same as parsing the document.
// When the text cannot be cut like that (a bracket closes what it did not open, a list element is
// missing, the file ends inside a value, elements nest too deep), the stream stops and says so; the
// caller then reads the document whole, which tells the user what is wrong.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace semir::cli {

// Bytes that may be read beyond the end of every element handed out: a SIMD parser reads whole
// blocks and may look past the end of its input (simdjson asks for 64).
inline constexpr std::size_t JSON_ELEMENT_PADDING = 64;

// Called with each element's text (no surrounding white space) and its position in its list (from
// 0). The text is valid only during the call; JSON_ELEMENT_PADDING bytes after it may be read.
using JsonElementHandler = std::function<void(std::string_view element, std::size_t position)>;

enum class JsonListStreamOutcome {
    DONE,          // every element was handed out; `rest` holds the remainder of the document
    UNREADABLE,    // the file could not be opened or read
    NOT_CUTTABLE,  // the text is not shaped so that it can be cut; read the document whole instead
};

// An open JSON file whose list can be read more than once. Every reading starts from the top of
// the same open file, so a case file replaced by a save in the meantime is still read as it was.
class JsonListFile {
public:
    JsonListFile() = default;
    explicit JsonListFile(const std::filesystem::path& path);
    JsonListFile(JsonListFile&&) noexcept;
    JsonListFile& operator=(JsonListFile&&) noexcept;
    ~JsonListFile();

    [[nodiscard]] bool is_open() const { return file_ != nullptr; }

    // Hands every element of each list at `list_path` to `on_element` in document order and, when
    // `rest` is given, keeps everything else in it. An exception thrown by the handler ends the
    // reading and passes through.
    [[nodiscard]] JsonListStreamOutcome read(const std::vector<std::string_view>& list_path,
                                             const JsonElementHandler& on_element, std::string* rest) const;

private:
    std::FILE* file_ = nullptr;
};

}  // namespace semir::cli
