#pragma once

#ifdef _WIN32
#include <windows.h>

namespace semir::test {

// True when the Windows build runs under Wine, whose ntdll exports wine_get_version. A few file
// behaviours of Windows itself are missing from Wine; the tests that need them say which and skip.
inline bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace semir::test
#endif
