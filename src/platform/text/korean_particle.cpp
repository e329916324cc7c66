#include "platform/text/korean_particle.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace semir {
namespace {

// The code points of `text`, read from UTF-8; a broken sequence ends the reading.
std::u32string code_points(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) break;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

enum class Ending { vowel, rieul, other_consonant };

// How a Hangul syllable ends: 받침 none, ㄹ (index 8), or another.
Ending ending_of_syllable(char32_t syllable) {
    const unsigned final_consonant = (syllable - 0xAC00) % 28;
    if (final_consonant == 0) return Ending::vowel;
    return final_consonant == 8 ? Ending::rieul : Ending::other_consonant;
}

// How a character is read aloud at the end of a word; nothing for what is not read.
std::optional<Ending> ending_of(char32_t c) {
    if (c >= 0xAC00 && c <= 0xD7A3) return ending_of_syllable(c);
    if (c >= U'0' && c <= U'9') {
        // 영 일 이 삼 사 오 육 칠 팔 구
        static constexpr Ending digits[] = {
            Ending::other_consonant, Ending::rieul,           Ending::vowel, Ending::other_consonant, Ending::vowel,
            Ending::vowel,           Ending::other_consonant, Ending::rieul, Ending::rieul,           Ending::vowel};
        return digits[c - U'0'];
    }
    return std::nullopt;
}

bool is_latin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// A Latin word as Koreans read it: capitals alone are spelled out by the letters' names (엘 and 알
// end in ㄹ, 엠 and 엔 in other consonants, 비 씨 … in vowels); a word ends in ㄹ after "l", in a
// consonant after "m", "n" or "ng" (제이슨), and in a vowel otherwise (세미르, 테스트).
Ending ending_of_latin(std::u32string_view word) {
    const char32_t last = word.back();
    const bool spelled = std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; });
    const char32_t lower = last >= U'a' ? last : last + (U'a' - U'A');
    if (spelled) {
        if (lower == U'l' || lower == U'r') return Ending::rieul;
        if (lower == U'm' || lower == U'n') return Ending::other_consonant;
        return Ending::vowel;
    }
    if (lower == U'l') return Ending::rieul;
    const bool ng = lower == U'g' && word.size() > 1 && (word[word.size() - 2] | 0x20) == U'n';
    if (lower == U'm' || lower == U'n' || ng) {
        return Ending::other_consonant;
    }
    return Ending::vowel;
}

bool is_closing(char32_t c) {
    return c == U' ' || c == U'"' || c == U'\'' || c == U'」' || c == U'』' || c == U'》' || c == U'〉' || c == U']' ||
           c == U'”' || c == U'’' || c == U'.';
}

std::optional<Ending> last_ending(std::string_view word) {
    const std::u32string points = code_points(word);
    std::size_t end = points.size();
    while (end > 0) {
        const char32_t c = points[end - 1];
        if (is_closing(c)) {
            --end;
            continue;
        }
        if (c == U')') {
            // A parenthesised tail is an aside: the particle goes with what stands before it.
            const std::size_t open = points.rfind(U'(', end - 1);
            if (open == std::u32string::npos || open == 0) return std::nullopt;
            end = open;
            continue;
        }
        if (is_latin(c)) {
            std::size_t start = end - 1;
            while (start > 0 && is_latin(points[start - 1])) --start;
            return ending_of_latin(std::u32string_view(points).substr(start, end - start));
        }
        return ending_of(c);
    }
    return std::nullopt;
}

}  // namespace

std::string particle_after(std::string_view word, Particle particle) {
    struct Forms {
        const char* after_consonant;
        const char* after_vowel;
    };
    const Forms forms = particle == Particle::gwa_wa     ? Forms{"과", "와"}
                        : particle == Particle::eul_reul ? Forms{"을", "를"}
                        : particle == Particle::i_ga     ? Forms{"이", "가"}
                        : particle == Particle::eun_neun ? Forms{"은", "는"}
                                                         : Forms{"으로", "로"};
    const std::optional<Ending> ending = last_ending(word);
    if (!ending) return std::string(forms.after_consonant) + "(" + forms.after_vowel + ")";
    // 으로 after a consonant, but 로 after ㄹ as after a vowel (서울로, 길로).
    const bool consonant =
        particle == Particle::euro_ro ? *ending == Ending::other_consonant : *ending != Ending::vowel;
    return consonant ? forms.after_consonant : forms.after_vowel;
}

}  // namespace semir
