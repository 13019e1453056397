#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

// The settings' Controls page: every key action with the key in force. A tap on a key waits for
// the next key press and binds it (Esc keeps the old key); the new key is in the save at once.
class ControlsPanel : public dl::BehaviourOf<ControlsPanel> {
 public:
  static constexpr const char* kKind = "ControlsPanel";

  dl::GameObject* page = nullptr;        // the Controls page, where the rows go
  dl::GameObject* sound_page = nullptr;  // the volume page beside it
  std::vector<dl::Image*> tabs;          // SOUND, CONTROLS
  dl::Text* hint = nullptr;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;

  void showPage(int x);
  void listen(const std::string& id);
  void resetKeys();

  static void registerOps();

 private:
  void buildRows();
  void refresh();
  void take(const std::string& id, const std::string& key);
  std::vector<std::pair<std::string, dl::Text*>> keys_;  // action id, its key's label
  std::string listening_;
};
