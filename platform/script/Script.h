#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace dl {

class Engine;
class FrameTimes;
class GameObject;

// What a script needs from the running backend.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // One frame tick; in a window also one drawn and presented frame.
  virtual void frame() = 0;
  virtual bool shot(const std::string& path, std::string& error) = 0;
  // The player closed the window.
  virtual bool closed() const { return false; }
  // A key by its name, a right click, or a left press, move and release at a logical point; a
  // window takes them through its own event handling, as if the player had given them.
  enum class Input { Key, RightClick, Down, Move, Up };
  virtual void send(Input in, float x, float y, const std::string& key = "");
  // The window's place, size and fullscreen state as one JSON line; "" without a window.
  virtual std::string window() const { return ""; }
  // Plays until the player stops: a window until it closes, headless until the process is killed.
  virtual void loop() {
    for (;;) frame();
  }
  // Every frame's wall time goes there from now on (--frame-times).
  void timeFrames(FrameTimes* t) { times_ = t; }

 protected:
  FrameTimes* times_ = nullptr;
};

// The automation interface: one command a line, run in order between frames.
class Script {
 public:
  using Args = std::vector<std::string>;
  // Returns "" when the command succeeded, otherwise why it failed.
  using Command = std::function<std::string(Script& s, const Args& args, const std::string& rest)>;

  // Commands the game adds (entering a mission, reading the battle). One that changes the game
  // other than through the engine's inputs is recorded as its script line, to run again in a replay.
  static void addCommand(const std::string& name, Command c, bool changesGame = false);

  Script(Engine& e, ScriptHost& host, std::ostream& out);
  int run(std::istream& in);
  // Runs one command line; "" when it succeeded, otherwise why it failed.
  std::string runLine(const std::string& line);

  Engine& engine() { return e_; }
  const std::string& line() const { return line_; }  // the command line being run, as written
  void print(const std::string& line);
  void frames(int n);
  // An object by name or by "Behaviour.field[i]"; `activeOnly` for taps.
  GameObject* resolve(const std::string& name, bool activeOnly, std::string& error);
  static Args split(const std::string& line, std::string& rest, std::string& error);

 private:
  std::string exec(const Args& a, const std::string& rest, bool& quit);
  std::string press(const Args& a);
  std::string tapObject(const std::string& name);
  std::string waitScene(const Args& a);
  std::string waitOnline(const Args& a);
  std::string show(const std::string& name);
  std::string listBehaviour(const std::string& cls);
  std::string prefCommand(const Args& a);
  std::string setSlider(const Args& a);
  std::string drag(const Args& a);
  GameObject* fieldObject(const std::string& cls, const std::string& field, long long index, std::string& error);

  struct Extra {
    Command run;
    bool changesGame = false;
  };

  Engine& e_;
  ScriptHost& host_;
  std::ostream& out_;
  std::string line_;  // the command line being run
  static std::map<std::string, Extra>& extra();
};

}  // namespace dl
