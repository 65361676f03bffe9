#pragma once

// Files for tests: a private directory per test and whole-file reads and writes. Header-only,
// so the suites of the layers above can use it too.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/FileSystem.h"

namespace quire::test {

// A path of ours (UTF-8) as std::filesystem takes it: on Windows a plain string would be read
// in the ANSI code page.
inline std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A fresh directory for one test, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        const std::string pattern = TemporaryDirectory() + PathSeparator() + "quire-test-XXXXXX";
        if (!MakeUniqueDirectory(pattern, &path_)) ADD_FAILURE() << "cannot make " << pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FsPath(path_), ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(std::string_view name) const {
        return path_ + PathSeparator() + std::string(name);
    }

private:
    std::string path_;
};

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that differ from position to position (a fixed pseudo-random sequence per seed), so a
// misplaced or shifted range shows.
inline std::string PatternBytes(size_t size, uint32_t seed = 1) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = char(seed >> 23);
    }
    return bytes;
}

inline bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(FsPath(path), ignored);
}

}  // namespace quire::test
