#pragma once
// A file's bytes read whole and written whole, for tests that set up or look at data files
// on disk. Needs nothing but the standard library, so every test folder can use it.
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// Every byte of the file; "" when it is not there.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file made or replaced with exactly these bytes.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testsupport
