#pragma once
// Which build of the program this is, for --version and bug reports.

#include <string>

namespace peckish::app {

// The project's version, such as "1.0.0".
const char* ProgramVersion();
// The git revision the program was built from ("4c5cfff0a1b2", with "-modified" when the tree had
// uncommitted changes), or "" when it was built outside a git checkout.
const char* SourceRevision();
// "peckish 1.0.0 (revision 4c5cfff0a1b2)", or "peckish 1.0.0" without a revision.
std::string VersionLine();

}  // namespace peckish::app
