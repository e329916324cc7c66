#pragma once
// A streaming writer of compact JSON text: values are appended to a string as they come, with no
// document tree in between, so that a result of a hundred thousand rows costs little more than its
// text. Keys and strings are escaped; bytes that are not UTF-8 are written as U+FFFD.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace semir::cli {

// A member name written in the program's own code. It is checked when the program is compiled (a
// name that would need escaping does not compile), so that writing it is a plain copy: a result of a
// hundred thousand rows writes over a million names.
class JsonKey {
public:
    template <std::size_t N>
    consteval JsonKey(const char (&name)[N]) : name_(name, N - 1) {  // NOLINT: implicit from a literal
        for (const char c : name_) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') throw "a JsonKey must be plain ASCII";
        }
    }
    [[nodiscard]] constexpr std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

class JsonWriter {
public:
    // With `drain`, the text is handed over (and the string emptied) whenever a record or list
    // closes and more than 64 KiB have gathered; the caller hands over the rest at the end.
    explicit JsonWriter(std::string& out, std::function<void(std::string_view)> drain = {})
        : out_(out), drain_(std::move(drain)) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next member; the value follows with one of the calls below.
    void key(JsonKey name);
    // A key that comes from data (a wage group's label): escaped like any string.
    void dynamic_key(std::string_view name);

    void string(std::string_view value);
    void boolean(bool value);
    void integer(long long value);
    void null();
    // A value given as finished JSON text (a list composed by another writer), written as it is.
    void raw_value(std::string_view json);
    // A string whose text `append(std::string&)` appends straight to the output. The text must need
    // no escaping: ASCII letters, digits, signs and points, as a decimal's text is.
    template <typename Append>
    void plain_string(Append&& append) {
        out_.append(need_comma_ ? ",\"" : "\"", need_comma_ ? 2 : 1);
        need_comma_ = true;
        std::forward<Append>(append)(out_);
        out_ += '"';
    }

private:
    void before_value();
    void append_escaped(std::string_view text);
    void drain_if_full();

    std::string& out_;
    std::function<void(std::string_view)> drain_;
    bool need_comma_ = false;
};

}  // namespace semir::cli
