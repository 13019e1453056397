/*
 * Turns the command line into options, answers errors and help without starting the game, and
 * otherwise runs it from the login scene.
 */
#include <iostream>

#include "platform/App.h"
#include "platform/Cli.h"
#include "shell/GameRegistry.h"
#include "shell/SID.h"

int main(int argc, char** argv) {
  dl::CliOptions opts;
  std::string error;
  if (!dl::parseCli(argc, argv, opts, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (opts.help) {
    std::cout << dl::cliUsage();
    return 0;
  }
  registerGame();
  return dl::runApp(opts, SID::Login);
}
