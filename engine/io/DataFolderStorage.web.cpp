#include "engine/io/DataFolderStorage.h"

// The copying itself is the page's JavaScript (app/web/library_peckish.js), around the emscripten
// file system's IndexedDB back end.
extern "C" void peckish_storage_sync();

namespace engine {

const char* DataFolderStorage::JournalMode() {
    return "DELETE";
}

void DataFolderStorage::Committed() {
    peckish_storage_sync();
}

}  // namespace engine
