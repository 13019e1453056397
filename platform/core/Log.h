#pragma once
#include <string>

namespace dl {

// The engine log. Every line goes to the log file once one is open; standard error shows
// warnings and errors, and every line when the log is verbose.

// A warning or an error: whoever runs the game should see it.
void logLine(const std::string& line);
// A debug line of the game's own: the log file only, unless verbose.
void logDebug(const std::string& line);
// Whether a debug line goes anywhere, so that one made often need not be built for nothing.
bool logsDebug();
// A debug line made for every unit or every tick: written (file, standard error, a sink of debug
// lines) only when the log is verbose, so that an ordinary run's log stays short.
void logVerbose(const std::string& line);
bool logsVerbose();

// Opens `dustline.log` in DIR (kept under 1 MiB, one older file beside it). Returns false with
// the reason when it cannot; the log then goes on without a file.
bool openLogFile(const std::string& dir, std::string& error);
void closeLogFile();
void setLogVerbose(bool verbose);

// Tests silence the log or capture it; nullptr restores the file and standard error. A sink that
// takes no debug lines (`debug` false) is handed warnings and errors only.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink, bool debug = true);

}  // namespace dl
