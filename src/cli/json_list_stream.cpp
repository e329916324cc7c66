#include "cli/json_list_stream.h"

#include "case/json_blank_squeezer.h"
#include "platform/text/path_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace semir::cli {
namespace {

constexpr std::size_t BLOCK_SIZE = 256 * 1024;
// Deeper nesting inside one element is not followed: no record of a case nests, and the whole
// reading then says what it makes of the file.
constexpr int MAX_ELEMENT_DEPTH = 32;
constexpr std::size_t MAX_KEY_SIZE = 64;

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The bytes that matter inside an element's brackets: a string's start and the brackets.
constexpr std::array<bool, 256> INSIDE_MARKS = [] {
    std::array<bool, 256> marks{};
    for (const char c : {'"', '{', '}', '[', ']'}) marks[static_cast<unsigned char>(c)] = true;
    return marks;
}();

// The open containers outside the list, so that the member names leading to it can be followed.
struct Frame {
    bool is_object = false;
    bool expecting_key = false;  // in an object: the next string is a member name
    int matched = -1;            // how many names of the path lead here; -1 when off the path
    std::string last_key;        // in an object: the name of the member whose value comes next
};

class Cutter {
public:
    Cutter(std::FILE* file, const std::vector<std::string_view>& list_path, const JsonElementHandler& on_element,
           std::string* rest)
        : file_(file),
          path_(list_path),
          on_element_(on_element),
          rest_(rest),
          buffer_(2 * BLOCK_SIZE + JSON_ELEMENT_PADDING) {}

    JsonListStreamOutcome run() {
        for (;;) {
            if (!fill()) return JsonListStreamOutcome::UNREADABLE;
            const bool at_end = end_of_file_;
            const Step step = scan(at_end);
            if (step == Step::STOP) return JsonListStreamOutcome::NOT_CUTTABLE;
            if (at_end) {
                // The file ended: inside a list or an element it cannot be cut; elsewhere the rest's
                // own parse says whether it is complete.
                if (mode_ != Mode::REST) return JsonListStreamOutcome::NOT_CUTTABLE;
                keep_rest(end_);
                return JsonListStreamOutcome::DONE;
            }
        }
    }

private:
    enum class Mode { REST, BEFORE_ELEMENT, FIRST_ELEMENT, ELEMENT, AFTER_ELEMENT };
    enum class Step { MORE, STOP };

    // Keeps the unread bytes (from the element being read, if any) at the front and reads a block.
    bool fill() {
        std::size_t keep_from = pos_;
        if (mode_ == Mode::ELEMENT) {
            keep_from = element_start_;
            element_start_ = 0;
            scan_from_ -= keep_from;
        }
        if (mode_ == Mode::REST) keep_rest(pos_);
        const std::size_t kept = end_ - keep_from;
        std::memmove(buffer_.data(), buffer_.data() + keep_from, kept);
        pos_ -= keep_from;
        rest_from_ = pos_;
        end_ = kept;
        if (buffer_.size() < kept + BLOCK_SIZE + JSON_ELEMENT_PADDING) {
            buffer_.resize(2 * (kept + BLOCK_SIZE) + JSON_ELEMENT_PADDING);
        }
        const std::size_t got = std::fread(buffer_.data() + end_, 1, BLOCK_SIZE, file_);
        if (got < BLOCK_SIZE) {
            if (std::ferror(file_)) return false;
            end_of_file_ = true;
        }
        end_ += got;
        std::memset(buffer_.data() + end_, 0, JSON_ELEMENT_PADDING);
        return true;
    }

    // The rest is kept squeezed: white space around the list, however much, costs no memory.
    void keep_rest(std::size_t up_to) {
        if (rest_ != nullptr && up_to > rest_from_) {
            rest_squeezer_.feed(std::string_view(buffer_.data() + rest_from_, up_to - rest_from_), *rest_);
        }
        rest_from_ = up_to;
    }

    Step scan(bool at_end) {
        while (pos_ < end_) {
            switch (mode_) {
                case Mode::REST:
                    if (scan_rest() == Step::STOP) return Step::STOP;
                    break;
                case Mode::BEFORE_ELEMENT:
                case Mode::FIRST_ELEMENT:
                    if (begin_element() == Step::STOP) return Step::STOP;
                    break;
                case Mode::ELEMENT:
                    if (scan_element(at_end) == Step::STOP) return Step::STOP;
                    break;
                case Mode::AFTER_ELEMENT:
                    if (after_element() == Step::STOP) return Step::STOP;
                    break;
            }
        }
        return Step::MORE;
    }

    // Outside the list: follows strings, member names and brackets byte by byte.
    Step scan_rest() {
        const char c = buffer_[pos_++];
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
                // A name written with escapes is left in the rest: read whole, not streamed.
                if (reading_key_) key_unusable_ = true;
            } else if (c == '"') {
                in_string_ = false;
                if (reading_key_) {
                    if (key_unusable_) frames_.back().last_key.clear();
                    reading_key_ = false;
                }
            } else if (reading_key_ && !key_unusable_) {
                std::string& key = frames_.back().last_key;
                key += c;
                if (key.size() > MAX_KEY_SIZE) key_unusable_ = true;  // longer than any name on a path
            }
            return Step::MORE;
        }
        switch (c) {
            case '"':
                in_string_ = true;
                if (!frames_.empty() && frames_.back().is_object && frames_.back().expecting_key) {
                    frames_.back().expecting_key = false;
                    frames_.back().last_key.clear();
                    reading_key_ = true;
                    key_unusable_ = false;
                }
                break;
            case ',':
                if (!frames_.empty() && frames_.back().is_object) frames_.back().expecting_key = true;
                break;
            case '{':
            case '[': {
                const int matched = child_match();
                if (c == '[' && matched == static_cast<int>(path_.size())) {
                    keep_rest(pos_);  // the opening bracket; the closing one is written after the elements
                    mode_ = Mode::FIRST_ELEMENT;
                    list_position_ = 0;
                    break;
                }
                Frame frame;
                frame.is_object = c == '{';
                frame.expecting_key = frame.is_object;
                frame.matched = frame.is_object ? matched : -1;
                frames_.push_back(std::move(frame));
                break;
            }
            case '}':
            case ']':
                if (frames_.empty() || frames_.back().is_object != (c == '}')) return Step::STOP;
                frames_.pop_back();
                break;
            default: break;
        }
        return Step::MORE;
    }

    // How many names of the path lead to a container opening here (the top level leads to none yet).
    [[nodiscard]] int child_match() const {
        if (frames_.empty()) return 0;
        const Frame& parent = frames_.back();
        if (!parent.is_object || parent.matched < 0 || parent.matched >= static_cast<int>(path_.size())) return -1;
        return parent.last_key == path_[static_cast<std::size_t>(parent.matched)] ? parent.matched + 1 : -1;
    }

    Step begin_element() {
        const char c = buffer_[pos_];
        if (is_blank(c)) {
            ++pos_;
            return Step::MORE;
        }
        if (c == ']') {
            if (mode_ != Mode::FIRST_ELEMENT) return Step::STOP;  // "[1,]": an element is missing
            end_list();
            return Step::MORE;
        }
        if (c == ',' || c == '}') return Step::STOP;
        mode_ = Mode::ELEMENT;
        element_start_ = pos_;
        scan_from_ = pos_;
        depth_ = 0;
        element_in_string_ = false;
        return Step::MORE;
    }

    // Inside an element: only strings and brackets matter. Resumes at scan_from_ after a refill.
    Step scan_element(bool at_end) {
        const char* data = buffer_.data();
        std::size_t i = scan_from_;
        while (i < end_) {
            if (element_in_string_) {
                i = next_quote(data, i);
                if (i >= end_) {
                    i = end_;
                    break;
                }
                std::size_t backslashes = 0;
                while (data[i - 1 - backslashes] == '\\') ++backslashes;
                ++i;
                if (backslashes % 2 == 0) {
                    element_in_string_ = false;
                    if (depth_ == 0) return finish_element(i);  // the element was a string
                }
                continue;
            }
            if (depth_ > 0) {
                // Within the element's brackets, blanks, commas, colons and the letters of numbers
                // and words change nothing: skipped without a look at what they are.
                while (i < end_ && !INSIDE_MARKS[static_cast<unsigned char>(data[i])]) ++i;
                if (i == end_) break;
            }
            const char c = data[i];
            switch (c) {
                case '"':
                    element_in_string_ = true;
                    ++i;
                    break;
                case '{':
                case '[':
                    if (++depth_ > MAX_ELEMENT_DEPTH) return Step::STOP;
                    ++i;
                    break;
                case '}':
                case ']':
                    if (depth_ == 0) return finish_element(i);  // a number or word, ended by the list's ']'
                    ++i;
                    if (--depth_ == 0) return finish_element(i);
                    break;
                case ',':
                case ' ':
                case '\n':
                case '\r':
                case '\t':
                    if (depth_ == 0) return finish_element(i);
                    ++i;
                    break;
                default: ++i; break;
            }
        }
        scan_from_ = i;
        pos_ = i;
        // A number or word at the very end of the file is cut off: the list never closes.
        return at_end ? Step::STOP : Step::MORE;
    }

    // The first quote at or after `i`, or end_ when there is none before it. Eight bytes at a time
    // (the last word reads into the zeroed padding): the strings of a case are short, and a call to
    // memchr for each one cost more than the search.
    [[nodiscard]] std::size_t next_quote(const char* data, std::size_t i) const {
        constexpr std::uint64_t ONES = 0x0101010101010101u;
        constexpr std::uint64_t QUOTES = ONES * '"';
        static_assert(JSON_ELEMENT_PADDING >= 8);
        for (; i < end_; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t x = word ^ QUOTES;
            const std::uint64_t found = (x - ONES) & ~x & (ONES * 0x80);
            if (found != 0) return std::min(end_, i + static_cast<std::size_t>(std::countr_zero(found)) / 8);
        }
        return end_;
    }

    Step finish_element(std::size_t element_end) {
        on_element_(std::string_view(buffer_.data() + element_start_, element_end - element_start_), list_position_++);
        pos_ = element_end;
        mode_ = Mode::AFTER_ELEMENT;
        return Step::MORE;
    }

    Step after_element() {
        const char c = buffer_[pos_];
        if (is_blank(c)) {
            ++pos_;
        } else if (c == ',') {
            ++pos_;
            mode_ = Mode::BEFORE_ELEMENT;
        } else if (c == ']') {
            end_list();
        } else {
            return Step::STOP;
        }
        return Step::MORE;
    }

    // The list's closing bracket goes to the rest, right after its opening one.
    void end_list() {
        rest_from_ = pos_;
        ++pos_;
        mode_ = Mode::REST;
    }

    std::FILE* file_;
    const std::vector<std::string_view>& path_;
    const JsonElementHandler& on_element_;
    std::string* rest_;
    JsonBlankSqueezer rest_squeezer_;

    std::vector<char> buffer_;
    std::size_t end_ = 0;        // bytes read into the buffer
    std::size_t pos_ = 0;        // next byte to look at
    std::size_t rest_from_ = 0;  // first byte not yet copied to the rest
    bool end_of_file_ = false;

    Mode mode_ = Mode::REST;
    std::vector<Frame> frames_;
    bool in_string_ = false;
    bool escaped_ = false;
    bool reading_key_ = false;
    bool key_unusable_ = false;

    std::size_t list_position_ = 0;
    std::size_t element_start_ = 0;
    std::size_t scan_from_ = 0;
    int depth_ = 0;
    bool element_in_string_ = false;
};

}  // namespace

JsonListFile::JsonListFile(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(path, ignored)) file_ = open_c_file(path, "rb");
}

JsonListFile::JsonListFile(JsonListFile&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

JsonListFile& JsonListFile::operator=(JsonListFile&& other) noexcept {
    std::swap(file_, other.file_);
    return *this;
}

JsonListFile::~JsonListFile() {
    if (file_ != nullptr) std::fclose(file_);
}

JsonListStreamOutcome JsonListFile::read(const std::vector<std::string_view>& list_path,
                                         const JsonElementHandler& on_element, std::string* rest) const {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0) return JsonListStreamOutcome::UNREADABLE;
    return Cutter(file_, list_path, on_element, rest).run();
}

}  // namespace semir::cli
