#include "app/runner/ContentRoot.h"

#include <filesystem>

namespace peckish::app {

namespace fs = std::filesystem;

std::string DefaultContentRoot() {
    // An installed program finds its content beside its own folder (<prefix>/bin/peckish reads
    // <prefix>/share/peckish), wherever the prefix is; a program run from its build folder finds
    // none there and reads the build's content.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / PECKISH_CONTENT_FROM_BIN).lexically_normal();
        if (fs::is_directory(installed / "Scenes", ec)) return installed.string();
    }
    return PECKISH_CONTENT_ROOT_DEFAULT;
}

}  // namespace peckish::app
