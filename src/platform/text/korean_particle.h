#pragma once
// Korean particles that change with the word before them: 과/와, 을/를, 이/가, 은/는 follow a final
// consonant (받침) or not, 으로/로 a final consonant other than ㄹ or not. A name chosen by the user
// ("『한강대교 보수보강공사』와") gets the form its last syllable asks for.

#include <string>
#include <string_view>

namespace semir {

enum class Particle {
    gwa_wa,    // 과 / 와
    eul_reul,  // 을 / 를
    i_ga,      // 이 / 가
    eun_neun,  // 은 / 는
    euro_ro,   // 으로 / 로
};

// The particle's form after `word`. The last syllable read decides: a parenthesised tail and closing
// quotes or brackets are passed over ("공사 (2차)" is read as "공사"), digits are read as Korean
// numbers ("3" 삼), capitals alone by the letters' names ("IC" 아이씨), other Latin words as they
// sound ("item.semir" 세미르, "CASE.json" 제이슨). A word that gives no such syllable
// gets both forms, "과(와)", as forms do.
[[nodiscard]] std::string particle_after(std::string_view word, Particle particle);

}  // namespace semir
