#pragma once

#include <string>

// One line to standard error with a UTC time stamp. Callers name users by uid only: no e-mail,
// password or token ever goes in.
void logLine(const std::string& line);
