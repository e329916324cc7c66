#include "platform/documents/xml_korean_encodings.h"

#ifdef _WIN32
#include <libxml/encoding.h>
#include <windows.h>

#include <cstddef>
#include <mutex>
#include <vector>
#endif

namespace semir {

#ifdef _WIN32
namespace {

constexpr UINT kKoreanCodePage = 949;

// libxml2's input converter: turns as much of `in` as fits into `out` from code page 949 into UTF-8
// and reports what it consumed and produced. A lead byte whose trail byte is still to come is left
// for the next call. Returns the bytes produced, or -2 for bytes that are not code page 949.
int korean_to_utf8(unsigned char* out, int* out_length, const unsigned char* in, int* in_length) {
    // Whole characters only, and no more than `out` can hold: an ASCII byte gives one byte of UTF-8,
    // a two-byte character (all in the Basic Multilingual Plane) at most three.
    const auto in_size = static_cast<std::size_t>(*in_length);
    const auto out_size = static_cast<std::size_t>(*out_length);
    std::size_t taken = 0;
    std::size_t bound = 0;
    while (taken < in_size) {
        const bool single = in[taken] < 0x80;
        const std::size_t width = single ? 1 : 2;
        const std::size_t produced = single ? 1 : 3;
        if (taken + width > in_size || bound + produced > out_size) break;
        taken += width;
        bound += produced;
    }
    *in_length = static_cast<int>(taken);
    *out_length = 0;
    if (taken == 0) return 0;

    const auto* bytes = reinterpret_cast<const char*>(in);
    const int wide_length =
        MultiByteToWideChar(kKoreanCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(taken), nullptr, 0);
    if (wide_length <= 0) return -2;
    std::vector<wchar_t> wide(static_cast<std::size_t>(wide_length));
    MultiByteToWideChar(kKoreanCodePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(taken), wide.data(),
                        wide_length);
    const int written = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, reinterpret_cast<char*>(out),
                                            static_cast<int>(out_size), nullptr, nullptr);
    if (written <= 0) return -2;
    *out_length = written;
    return written;
}

}  // namespace

void make_korean_xml_encodings_available() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Registered handlers are looked up by their upper-case names before any built-in one.
        for (const char* name : {"EUC-KR", "CP949", "UHC", "WINDOWS-949", "KS_C_5601-1987"}) {
            xmlNewCharEncodingHandler(name, korean_to_utf8, nullptr);
        }
    });
}
#else
void make_korean_xml_encodings_available() {}
#endif

}  // namespace semir
