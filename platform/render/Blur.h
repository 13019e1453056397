#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace dl {

class Visual;

// Shows its object's sprite or image blurred: a copy of the picture goes through repeated box
// blurs and takes the visual's place; the original is kept, so `unblur` puts it back. The key
// toggles it; a scene where that key means something else clears `key` and binds the operations.
// With `frame` set, the picture is not the visual's sprite but what the screen shows beneath the
// visual at that moment: the backdrop of a menu that opens over the battle. Copies of a sprite are
// made once and kept for every object that shows them.
class Blur : public BehaviourOf<Blur> {
 public:
  static constexpr const char* kKind = "Blur";
  int radius = 4;
  int passes = 3;
  std::string key = "Space";
  bool frame = false;

  void describe(Fields& f) override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void blurNow();
  void unblur();
  bool blurred() const { return blurred_; }

  static void registerOps();
  // How many backdrops (blurs of the frame) have started and are not yet destroyed.
  static int backdrops() { return backdrops_; }

 private:
  bool makeFrame(Visual& v, std::string& name);
  bool makeCopy(const Visual& v, std::string& name);

  bool blurred_ = false;
  std::string original_;
  bool originalShown_ = true;
  std::string frameName_;
  bool counted_ = false;
  static inline int backdrops_ = 0;
};

}  // namespace dl
