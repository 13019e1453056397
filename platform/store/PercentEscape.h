#pragma once
#include <string>

namespace dl {

// Percent-encodes every byte but letters, digits, "-._~" and the characters in `alsoKeep`, as URIs
// want (an address's path segments keep nothing else; a file URI keeps its "/").
std::string percentEscape(const std::string& text, const char* alsoKeep = "");

}  // namespace dl
