#pragma once
#include <istream>
#include <ostream>

namespace dl {

class Engine;
class ScriptHost;

// The page's main loop: the browser calls one step a display refresh (emscripten_set_main_loop),
// since a page that never returns to the browser shows nothing, gets no input and no answers. Both
// leave main for good; the objects on its stack stay alive. When the game ends, the page is told
// its status (Module.onGameExit) and the loop stops.
class BrowserMainLoop {
 public:
  // Plays until the game quits.
  [[noreturn]] static void play(Engine& e, ScriptHost& host);
  // Runs a script: its commands in order, the waits (frames, seconds, wait-scene, wait-online)
  // spread over browser frames, one tick a frame in the window and as many as fit in 12 ms headless.
  [[noreturn]] static void script(Engine& e, ScriptHost& host, std::istream& in, std::ostream& out, bool headless);
};

}  // namespace dl
