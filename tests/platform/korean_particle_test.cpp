// The particle after a name follows how its last syllable is read.

#include "platform/text/korean_particle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using semir::Particle;

// One row of the table: a word, the kind of particle wanted and the form that must come back.
struct Case {
    // Becomes the suffix of the test's name, so it must be unique and hold only ASCII letters,
    // digits and underscores.
    const char* name;
    const char* word;
    Particle particle;
    const char* expected;
};

class ParticleAfter : public testing::TestWithParam<Case> {};

// The word is added to a failure message because the test name shows only the row's label.
TEST_P(ParticleAfter, FollowsTheLastSyllableRead) {
    EXPECT_EQ(semir::particle_after(GetParam().word, GetParam().particle), GetParam().expected) << GetParam().word;
}

// A final consonant selects 과, 이, 을, 은 or 으로, and a final vowel 와, 가, 를 or 로. For example, 립 ends
// in ㅂ and gives 과, while 구 ends in a vowel and gives 와. Digits and Latin letters count by their
// Korean reading: 3 is 삼, with a final ㅁ, and L is 엘, with a final ㄹ. The two file names are
// decided by how the extension is read. 서울 is the exception for 로, as its final ㄹ behaves like a
// vowel there. When nothing can be read, as with an empty name or ★, both forms are offered as
// 과(와).
INSTANTIATE_TEST_SUITE_P(
    Names, ParticleAfter,
    testing::Values(Case{"vowel_ending", "한강대교 보수보강공사", Particle::gwa_wa, "와"},
                    Case{"long_name_vowel", "○○지구 하수관로 정비공사", Particle::gwa_wa, "와"},
                    Case{"digit_word_vowel", "도로 확장공사 제3공구", Particle::gwa_wa, "와"},  // 구
                    Case{"consonant_ending", "신청사 건립", Particle::gwa_wa, "과"},            // 립
                    Case{"parenthesised_aside_skipped", "한강대교 보수보강공사 (2차)", Particle::gwa_wa,
                         "와"},  // the aside is not read
                    Case{"bracketed_word_inside", "「중앙로」 정비", Particle::gwa_wa, "와"},
                    Case{"digit_three", "교량 3", Particle::gwa_wa, "과"},        // 삼
                    Case{"digit_two", "교량 2", Particle::gwa_wa, "와"},          // 이
                    Case{"latin_letters", "IC", Particle::gwa_wa, "와"},          // 씨
                    Case{"spelled_letter_l", "GL", Particle::gwa_wa, "과"},       // 엘
                    Case{"file_name_semir", "item.semir", Particle::i_ga, "가"},  // 세미르
                    Case{"file_name_json", "CASE.json", Particle::i_ga, "이"},    // 제이슨
                    Case{"empty_name", "", Particle::gwa_wa, "과(와)"},
                    Case{"no_readable_syllable", "★", Particle::gwa_wa, "과(와)"},
                    Case{"object_after_vowel", "계약서", Particle::eul_reul, "를"},
                    Case{"object_after_vowel_long", "내역서 검토결과", Particle::eul_reul, "를"},
                    Case{"object_after_consonant", "조정금액", Particle::eul_reul, "을"},
                    Case{"subject_after_consonant", "조정금액", Particle::i_ga, "이"},
                    Case{"topic_after_consonant", "조정율", Particle::eun_neun, "은"},
                    Case{"ro_after_rieul", "서울", Particle::euro_ro, "로"},  // ㄹ takes 로
                    Case{"euro_after_consonant", "현장", Particle::euro_ro, "으로"},
                    Case{"ro_after_vowel", "수행사", Particle::euro_ro, "로"}),
    [](const testing::TestParamInfo<Case>& case_info) { return std::string(case_info.param.name); });

}  // namespace
