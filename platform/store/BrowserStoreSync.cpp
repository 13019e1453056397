/*
 * Asks the page to sync, if it has defined dustlineSync.
 */
#include "platform/store/BrowserStoreSync.h"

#include <emscripten.h>

namespace dl {

void syncBrowserStore() {
  EM_ASM({
    if (Module.dustlineSync) Module.dustlineSync();
  });
}

}  // namespace dl
