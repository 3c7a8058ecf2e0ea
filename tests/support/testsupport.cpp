/*
 * Gives each test a throwaway program folder through ZYR250_HOME, putting back the previous value
 * or unsetting it when done, and builds fixture paths from directories fixed at build time. The
 * byte helpers read and write whole files in binary mode, so no line-ending translation changes a
 * fixture's contents.
 */
#include "support/testsupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace zyr::test {

TempHome::TempHome() {
    std::random_device rd;
    // Two random_device draws in the folder name make a clash with a parallel test run unlikely.
    m_path = std::filesystem::temp_directory_path() /
             ("zyr250-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
    if (const char* old = std::getenv("ZYR250_HOME")) {
        m_oldHome = old;
        m_hadOld = true;
    }
    setenv("ZYR250_HOME", m_path.c_str(), 1);
}

TempHome::~TempHome() {
    if (m_hadOld)
        setenv("ZYR250_HOME", m_oldHome.c_str(), 1);
    else
        unsetenv("ZYR250_HOME");
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the folder cannot be
    // removed.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path fixturePath(const std::string& relative) {
    return std::filesystem::path(ZYR_FIXTURES_DIR) / relative;
}

std::filesystem::path projectFixturePath(const std::string& relative) {
    return std::filesystem::path(ZYR_SOURCE_DIR) / "tests" / "fixtures" / relative;
}

std::string readFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace zyr::test
