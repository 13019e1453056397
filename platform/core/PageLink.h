#pragma once
#include <string>

namespace dl {

// The page opens an address in a new tab (window.open, without a handle back on the game's page).
void openInPage(const std::string& url);

}  // namespace dl
