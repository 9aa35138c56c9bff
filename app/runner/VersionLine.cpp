/*
 * Builds the one-line version text from the version and revision strings.
 */
#include "app/runner/Version.h"

namespace peckish::app {

std::string VersionLine() {
    std::string line = std::string("peckish ") + ProgramVersion();
    // Held as std::string because + cannot join two char pointers.
    const std::string revision = SourceRevision();
    if (!revision.empty()) line += " (revision " + revision + ")";
    return line;
}

}  // namespace peckish::app
