/*
 * Passes a C pointer, which UTF8ToString turns into the string window.open needs.
 */
#include "platform/core/PageLink.h"

#include <emscripten.h>

namespace dl {

void openInPage(const std::string& url) {
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
}

}  // namespace dl
