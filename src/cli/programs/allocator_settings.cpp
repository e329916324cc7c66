// semir-cli runs on jemalloc with transparent huge pages. A case of a hundred thousand item rows
// touches over a hundred megabytes (the case text, its parsed form, the input and result rows) once
// each; with 4 KiB pages half of the command's processor time went to page faults. 2 MiB pages cut
// the faults about twenty-fold. jemalloc reads this variable when it starts, before main.

extern "C" {
// NOLINTNEXTLINE: the name is jemalloc's documented configuration hook.
extern const char* const malloc_conf;
const char* const malloc_conf = "thp:always,metadata_thp:always";
}
