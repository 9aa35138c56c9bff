/*
 * Returns the content folder path, a macro fixed at build time.
 */
#include "app/runner/ContentRoot.h"

namespace peckish::app {

std::string DefaultContentRoot() {
    return PECKISH_CONTENT_ROOT_DEFAULT;
}

}  // namespace peckish::app
