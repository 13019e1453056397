/*
 * An installed sink replaces standard error and gets the line without prefix or newline.
 */
#include "platform/Log.h"

#include <cstdio>

namespace dl {

namespace {
LogSink g_sink = nullptr;
}

void logLine(const std::string& line) {
  if (g_sink) {
    g_sink(line);
    return;
  }
  std::fprintf(stderr, "dustline: %s\n", line.c_str());
}

void setLogSink(LogSink sink) { g_sink = sink; }

}  // namespace dl
