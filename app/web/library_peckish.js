// The browser side of the engine's data folder: the folder /data (the program's XDG_DATA_HOME, so
// the game's data folder is /data/peckish) is the emscripten file system's IndexedDB back end. It is
// read from the browser's storage before main runs, and written back after every commit of the
// preference store (peckish_storage_sync). A copy asked for while one is under way is made once
// that one ends, so every commit reaches the storage and copies never overlap.
mergeInto(LibraryManager.library, {
  $PeckishStorage__deps: ['$FS', '$IDBFS', '$ENV'],
  $PeckishStorage__postset: 'addOnPreRun(PeckishStorage.mount); Module["storage"] = PeckishStorage;',
  $PeckishStorage: {
    root: '/data',
    copying: false,   // a copy to the browser's storage is under way
    again: false,     // another commit came while it was
    copies: 0,        // copies finished
    lastError: null,  // the last copy's failure, or null

    mount: function() {
      FS.mkdir(PeckishStorage.root);
      FS.mount(IDBFS, {}, PeckishStorage.root);
      ENV['XDG_DATA_HOME'] = PeckishStorage.root;
      addRunDependency('peckish-storage');
      FS.syncfs(true, function(error) {
        if (error) err('saved data could not be read from the browser\'s storage (' + error + '); starting without it');
        removeRunDependency('peckish-storage');
      });
    },

    sync: function() {
      if (PeckishStorage.copying) {
        PeckishStorage.again = true;
        return;
      }
      PeckishStorage.copying = true;
      FS.syncfs(false, function(error) {
        PeckishStorage.copying = false;
        // A storage that refuses (private browsing, no space) is reported once, not at every commit.
        const text = error ? String(error) : null;
        if (text && text !== PeckishStorage.lastError) err('saved data could not be written to the browser\'s storage: ' + text);
        if (!text && PeckishStorage.lastError) out('saved data reaches the browser\'s storage again');
        PeckishStorage.lastError = text;
        PeckishStorage.copies++;
        if (PeckishStorage.again) {
          PeckishStorage.again = false;
          PeckishStorage.sync();
        }
      });
    },

    // True when every commit so far has reached the browser's storage.
    settled: function() {
      return !PeckishStorage.copying && !PeckishStorage.again;
    },
  },

  peckish_storage_sync__deps: ['$PeckishStorage'],
  peckish_storage_sync: function() {
    PeckishStorage.sync();
  },
});
