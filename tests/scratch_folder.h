// A folder of its own for one test, made fresh under GoogleTest's temporary folder and removed
// with all it holds when the test is done; and a file's bytes as a string, to compare what a test
// left in a file. Depends on GoogleTest and portable.h (mkdtemp on Windows).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "portable.h"

// A new folder named kind_XXXXXX; empty when none could be made.
inline std::filesystem::path make_scratch_folder(const char* kind) {
    std::string pattern = std::string(testing::TempDir()) + kind + "_XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

inline void remove_scratch_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
