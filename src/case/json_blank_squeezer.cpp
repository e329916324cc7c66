#include "case/json_blank_squeezer.h"

namespace semir {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool is_json_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

void JsonBlankSqueezer::feed(std::string_view piece, std::string& out) {
    std::size_t i = 0;
    if (at_start_) {
        while (i < piece.size()) {
            const char c = piece[i];
            if (bom_seen_ < UTF8_BOM.size() && c == UTF8_BOM[bom_seen_]) {
                ++bom_seen_;
            } else if (bom_seen_ != 0 && bom_seen_ < UTF8_BOM.size()) {
                // Only part of a mark: those bytes are the document's own, and no JSON.
                out.append(UTF8_BOM.substr(0, bom_seen_));
                bom_seen_ = UTF8_BOM.size();
                at_start_ = false;
                break;
            } else if (is_json_blank(c)) {
                bom_seen_ = UTF8_BOM.size();  // a mark only counts as the very first bytes
            } else {
                at_start_ = false;
                break;
            }
            ++i;
        }
        if (at_start_) return;
    }
    // Copies runs that need no change in one go.
    std::size_t copy_from = i;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                in_string_ = false;
            }
            continue;
        }
        if (is_json_blank(c)) {
            out.append(piece.data() + copy_from, i - copy_from);
            if (!after_blank_) out.push_back(' ');
            after_blank_ = true;
            copy_from = i + 1;
            continue;
        }
        after_blank_ = false;
        if (c == '"') in_string_ = true;
    }
    out.append(piece.data() + copy_from, i - copy_from);
}

}  // namespace semir
