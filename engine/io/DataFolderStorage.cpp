/*
 * Pairs a write-ahead journal with a commit hook that does nothing.
 */
#include "engine/io/DataFolderStorage.h"

namespace engine {

const char* DataFolderStorage::JournalMode() {
    return "WAL";
}

void DataFolderStorage::Committed() {}

}  // namespace engine
