#pragma once
// Where the data folder's files are kept. On the desktop they are the disk's own files. In the
// browser the folder is a copy in memory, filled from the browser's persistent storage (IndexedDB)
// before the program starts and copied back into it after every change the store commits.

namespace engine {

class DataFolderStorage {
public:
    // The preference store's journal: SQLite's write-ahead log on the desktop; a rollback journal
    // in the browser, where a copy taken between two commits must be the whole store in one file.
    static const char* JournalMode();
    // The store committed a change: in the browser the folder is copied to persistent storage (a
    // copy already under way is followed by one more once it ends). Nothing to do on the desktop.
    static void Committed();
};

}  // namespace engine
