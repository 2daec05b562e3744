// Linked into the game's module (--pre-js), where its file system is in reach: the progress folder
// is IndexedDB's. It is loaded before the game starts, and copied back after every store commit
// (Module.ltSyncStore, called by the game) one copy at a time, a commit during a copy queueing one more.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].unshift(function () {
  FS.mkdir('/progress');
  FS.mount(IDBFS, {}, '/progress');
  addRunDependency('progress');
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window of some browsers) the game starts afresh and keeps its
    // progress in memory for this visit.
    if (err) console.warn('progress: IndexedDB could not be read (' + err + '); progress lasts for this visit only');
    removeRunDependency('progress');
  });
});

(function () {
  var copying = false, again = false, failed = false;
  Module['ltSaves'] = 0;
  // Whether every commit so far has reached IndexedDB (tests wait for it before a reload).
  Module['ltSaved'] = function () {
    return !copying && !again;
  };
  Module['ltSyncStore'] = function sync() {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err && !failed) console.warn('progress: could not be saved to IndexedDB (' + err + ')');
      failed = !!err;
      if (!err) Module['ltSaves']++;
      if (again) {
        again = false;
        sync();
      }
    });
  };
})();
