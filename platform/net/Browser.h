#pragma once
#include <functional>
#include <string>

namespace dl {

// Opens an http:// or https:// address in the system browser (xdg-open, or the program named by
// DUSTLINE_BROWSER) without waiting for it. Anything else is refused and logged.
bool openUrl(const std::string& url);

// While set, openUrl hands accepted addresses to the recorder instead of starting a browser;
// an empty function restores launching.
void setOpenUrlRecorder(std::function<void(const std::string&)> recorder);

}  // namespace dl
