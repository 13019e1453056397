#pragma once

namespace dl {

// In the browser the data directory is IndexedDB (IDBFS, loaded by the page before the game starts);
// a commit reaches IndexedDB only when the page's file system is synced. Called after each commit;
// the page runs one sync at a time and one more when commits came meanwhile (web/shell.html).
void syncBrowserStore();

}  // namespace dl
