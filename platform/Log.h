#pragma once
#include <string>

namespace dl {

// Engine log: one line on standard error, prefixed so it stays apart from script output.
void logLine(const std::string& line);

// Tests silence the log or capture it; nullptr restores standard error.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);

}  // namespace dl
