#pragma once

namespace semir {

// Lets libxml2 read XML parts declared in the Korean legacy encodings (EUC-KR and its Windows
// extension CP949, under their usual names). On Linux libxml2 finds them through the C library's
// iconv; the Windows build of libxml2 has no iconv, so there they are converted by Windows itself
// (code page 949). Safe to call any number of times and from any thread.
void make_korean_xml_encodings_available();

}  // namespace semir
