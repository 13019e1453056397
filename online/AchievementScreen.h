#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Current.h"
#include "platform/net/Services.h"

namespace dl {
class Image;
class Text;
}  // namespace dl

// The game's own achievement screen over the main menu: every achievement the games service
// keeps, a page of rows at a time, each with its title, description, progress and whether it is
// unlocked.
class AchievementScreen : public dl::BehaviourOf<AchievementScreen> {
 public:
  static constexpr const char* kKind = "AchievementScreen";
  static inline AchievementScreen* g = nullptr;

  dl::GameObject* box = nullptr;
  dl::Text* status = nullptr;   // loading, or why nothing came
  dl::Text* summary = nullptr;  // how many are unlocked
  dl::Text* page_no = nullptr;
  std::vector<dl::GameObject*> rows;
  std::vector<dl::Image*> plates;
  std::vector<dl::Image*> medals;
  std::vector<dl::Text*> titles;
  std::vector<dl::Text*> descs;
  std::vector<dl::GameObject*> tracks;  // only an achievement counted in steps shows one
  std::vector<dl::Image*> fills;
  std::vector<dl::Text*> steps;
  dl::GameObject* prev = nullptr;
  dl::GameObject* next = nullptr;

  int page = 0;
  std::vector<dl::AchievementState> list;

  void describe(dl::Fields& f) override;
  void start() override;
  void onDestroy() override;
  bool onBack() override;

  void open();
  void closeAchievements();
  void turnAchievements(int by);
  int pages() const;

  static void registerOps();

 private:
  void show(bool ok, const std::vector<dl::AchievementState>& answer);
  void fillPage();
  void fillRow(size_t row, const dl::AchievementState& a);
  dl::Current<AchievementScreen> current_{g};
};
