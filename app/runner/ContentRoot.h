#pragma once
// Where the program finds its content when no --content flag is given: beside an installed program
// (<prefix>/share/peckish), else the build's content root.

#include <string>

namespace peckish::app {

std::string DefaultContentRoot();

}  // namespace peckish::app
