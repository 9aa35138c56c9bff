#pragma once
// A content root for one test: the build's content as it is, seen through symbolic links, with
// files of the test's own put in or taken out. Only the folders on the way to a changed file are
// real folders; nothing of the build's content is written.

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/TempDir.h"

namespace peckish::test {

class ContentOverlay {
public:
    explicit ContentOverlay(const std::filesystem::path& base);

    const std::filesystem::path& root() const { return m_root; }
    // Writes `relative` ("balls/BirdSparrow.json") with this text, replacing what the base has there.
    void Write(const std::string& relative, const std::string& text);
    // Copies a file of the source tree (a fixture) to `relative`.
    void Copy(const std::filesystem::path& source, const std::string& relative);
    // Takes a file or folder out of the view.
    void Remove(const std::string& relative);

private:
    // Makes every folder on the way to `relative` a real one (its entries linked to the base).
    std::filesystem::path Open(const std::string& relative);

    std::filesystem::path m_base;
    std::set<std::filesystem::path> m_removed;  // taken out: a folder made there again starts empty
    TempDir m_dir;
    std::filesystem::path m_root;
};

}  // namespace peckish::test
