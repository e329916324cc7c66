# Every dependency is a Debian package installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(simdjson REQUIRED)  # semir-cli reads large case files with it
find_package(CURL REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# semir-cli's allocator; the sanitizers bring their own, so that build leaves it out, and on Windows
# there are no transparent huge pages for it to use.
if(NOT SEMIR_SANITIZE AND NOT WIN32)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  # Linked into each program from libjemalloc-dev's position-independent archive: one shared library
  # fewer for the dynamic loader at every start (about 1 ms of a 2,000-job service case).
  find_library(JEMALLOC_ARCHIVE NAMES libjemalloc_pic.a HINTS ${JEMALLOC_LIBRARY_DIRS} REQUIRED)
  add_library(semir_jemalloc INTERFACE)
  target_link_libraries(semir_jemalloc INTERFACE ${JEMALLOC_ARCHIVE} Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
# MuPDF is shipped as static archives: take the static link line, plus harfbuzz.
pkg_check_modules(MUPDF REQUIRED IMPORTED_TARGET GLOBAL mupdf)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
add_library(semir_mupdf INTERFACE)
target_include_directories(semir_mupdf SYSTEM INTERFACE ${MUPDF_INCLUDE_DIRS})
target_link_directories(semir_mupdf INTERFACE ${MUPDF_STATIC_LIBRARY_DIRS})
target_link_libraries(semir_mupdf INTERFACE ${MUPDF_STATIC_LIBRARIES} PkgConfig::HARFBUZZ)

if(SEMIR_BUILD_UI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
endif()
