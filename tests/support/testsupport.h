#pragma once
// Helpers shared by the core tests.

#include <filesystem>
#include <string>

namespace zyr::test {

/// A fresh temporary folder, set as ZYR250_HOME (the program folder) while it lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    std::string m_oldHome;
    bool m_hadOld = false;
};

/// Path of a real-world file below ../shared/fixtures (not in the repository: a user's clone
/// has no ../shared). Tests that read one skip when it is absent: ZYR_REQUIRE_FIXTURE.
std::filesystem::path fixturePath(const std::string& relative);

/// Path of a fixture made for this project, below tests/fixtures (always present).
std::filesystem::path projectFixturePath(const std::string& relative);

/// Whole file as bytes.
std::string readFileBytes(const std::filesystem::path& p);
/// Writes bytes to a file (creating folders).
void writeFileBytes(const std::filesystem::path& p, const std::string& bytes);

} // namespace zyr::test

/// Skips the current test with a message when a real-world fixture is absent.
#define ZYR_REQUIRE_FIXTURE(path)                                                                  \
    do {                                                                                           \
        if (!std::filesystem::exists(path))                                                        \
            GTEST_SKIP() << "real-world fixture not here (../shared/fixtures): " << (path);        \
    } while (0)
