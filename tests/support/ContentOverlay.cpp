/*
 * Builds a throwaway content folder that starts as links to a base folder and turns real only
 * along the paths a test changes. Writing, copying and removing all go through Open, which unfolds
 * the parent folders and clears the target's place.
 */
#include "tests/support/ContentOverlay.h"

#include <fstream>

namespace fs = std::filesystem;

namespace peckish::test {

namespace {

// Replaces a link to a base folder by a real folder whose entries link to the base's (none when
// `link` is false).
void Unfold(const fs::path& at, const fs::path& base, bool link = true) {
    // A link to a folder also passes is_directory, so the link has to go first; otherwise later
    // changes would land in the base itself.
    if (fs::is_symlink(at)) fs::remove(at);
    if (fs::is_directory(at)) return;
    fs::create_directories(at);
    if (!link || !fs::is_directory(base)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(base))
        fs::create_symlink(entry.path(), at / entry.path().filename());
}

}  // namespace

ContentOverlay::ContentOverlay(const fs::path& base)
    : m_base(fs::absolute(base)), m_root(m_dir.path() / "content") {
    Unfold(m_root, m_base);
}

fs::path ContentOverlay::Open(const std::string& relative) {
    fs::path rel(relative);
    fs::path at = m_root, base = m_base, sub;
    for (auto it = rel.begin(); it != rel.end() && std::next(it) != rel.end(); ++it) {
        at /= *it;
        base /= *it;
        sub /= *it;
        // After Remove("balls"), writing "balls/a.json" finds "balls" in the set and makes it
        // without the base's entries.
        Unfold(at, base, !m_removed.contains(sub));
    }
    fs::path file = m_root / rel;
    // exists follows links and is false for a dangling one, hence the separate is_symlink test.
    if (fs::is_symlink(file) || fs::exists(file)) fs::remove_all(file);
    return file;
}

void ContentOverlay::Write(const std::string& relative, const std::string& text) {
    std::ofstream(Open(relative), std::ios::binary) << text;
}

void ContentOverlay::Copy(const fs::path& source, const std::string& relative) {
    fs::copy_file(source, Open(relative));
}

void ContentOverlay::Remove(const std::string& relative) {
    Open(relative);
    m_removed.insert(fs::path(relative));
}

}  // namespace peckish::test
