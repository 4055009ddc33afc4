// The few POSIX calls the tests make that Windows' C library lacks, in their POSIX form, so that a
// test reads the same on both systems: setenv and unsetenv, and mkdtemp. getpid, chdir and getcwd
// come from <unistd.h>, which mingw-w64 has. On Linux this header adds nothing.
#pragma once

#include <cstdlib>

#ifdef _WIN32
#include <direct.h>
#include <io.h>

#include <cstring>

// _putenv_s changes the C library's environment and the process's own, where SDL looks; an empty
// value would remove the variable, which no test asks for.
inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// A new folder named after the pattern, its trailing XXXXXX replaced; nullptr when none is made.
inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0) return nullptr;
    return _mkdir(pattern) == 0 ? pattern : nullptr;
}
#endif
