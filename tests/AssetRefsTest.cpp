// Every sprite and sound a scene names must exist in the libraries: a missing name only shows up
// as an invisible object or a silent click at run time, so each scene is loaded the way the game
// loads it and every reference is looked up.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Button.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/SceneBuilder.h"
#include "platform/SoundLibrary.h"
#include "platform/SpriteLibrary.h"
#include "platform/VideoPlayer.h"
#include "platform/Visual.h"

namespace fs = std::filesystem;

namespace {

struct SceneFile {
  int id;
  std::string stem;  // "3-act1"
};

// The numbered scene files; shared parts live in a subfolder and are not scenes of their own.
std::vector<SceneFile> sceneFiles() {
  std::vector<SceneFile> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(DUSTLINE_TEST_ASSETS) / "scenes", ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string stem = e.path().stem().string();
    const size_t dash = stem.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    if (!std::all_of(stem.begin(), stem.begin() + static_cast<long>(dash), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    out.push_back({std::stoi(stem.substr(0, dash)), stem});
  }
  std::sort(out.begin(), out.end(), [](const SceneFile& a, const SceneFile& b) { return a.id < b.id; });
  return out;
}

std::string pathOf(const dl::GameObject& o) {
  std::string p = o.name;
  for (const dl::GameObject* q = o.parent(); q; q = q->parent()) p = q->name + "/" + p;
  return p;
}

}  // namespace

class AssetRefsTest : public GameFixture, public ::testing::WithParamInterface<SceneFile> {
 protected:
  // One line per missing reference; templates are copied many times over, so lines are unique.
  std::set<std::string> missing;

  void sprite(const dl::GameObject& o, const char* what, const std::string& name) {
    if (!name.empty() && !engine->sprites().has(name))
      missing.insert(pathOf(o) + ": " + what + " sprite \"" + name + "\"");
  }
  void sound(const dl::GameObject& o, const char* what, const std::string& name) {
    if (!name.empty() && !engine->sounds().has(name))
      missing.insert(pathOf(o) + ": " + what + " clip \"" + name + "\"");
  }

  void check(const dl::GameObject& o) {
    for (auto* v : o.getAll<dl::Visual>()) sprite(o, v->kind().c_str(), v->sprite);
    for (auto* p : o.getAll<dl::ParticleEffect>()) sprite(o, "ParticleEffect", p->sprite);
    for (auto* a : o.getAll<dl::Animator>())
      for (const auto& s : a->states)
        for (const std::string& f : s.frames) sprite(o, ("Animator state " + s.name + " frame").c_str(), f);
    for (auto* a : o.getAll<dl::AudioPlayer>()) sound(o, "AudioPlayer", a->clip);
    for (auto* b : o.getAll<dl::Button>()) sound(o, "Button", b->sound);
    for (auto* v : o.getAll<dl::VideoPlayer>()) {
      if (v->clip.empty()) continue;
      const dl::Engine::Clip* c = engine->clip(v->clip);
      if (!c) {
        missing.insert(pathOf(o) + ": VideoPlayer frame clip \"" + v->clip + "\"");
        continue;
      }
      for (const std::string& f : c->frames) sprite(o, ("VideoPlayer " + v->clip + " frame").c_str(), f);
    }
    for (const dl::GameObject* c : o.children()) check(*c);
  }
};

TEST_P(AssetRefsTest, EverySpriteAndClipTheSceneNamesExists) {
  const SceneFile& f = GetParam();
  engine->loadSceneNow(f.id);
  if (engine->sceneId() != f.id) {
    dl::SceneBuilder b(DUSTLINE_TEST_ASSETS, f.id);
    FAIL() << "scene " << f.stem << " does not load: " << (b.ok() ? "its set-up refused it" : b.error());
  }
  // Live objects, the templates the scene copies from, and whatever its set-up kept across scenes.
  for (const dl::GameObject* r : engine->scene().roots()) check(*r);
  check(engine->scene().templates());
  for (const dl::GameObject* r : engine->persistent().roots()) check(*r);

  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "scene " << f.stem << " names " << missing.size() << " missing asset(s):" << list;
}

INSTANTIATE_TEST_SUITE_P(Scenes, AssetRefsTest, ::testing::ValuesIn(sceneFiles()),
                         [](const ::testing::TestParamInfo<SceneFile>& info) {
                           std::string n = "s" + info.param.stem;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(AssetRefs, TheSceneFolderHoldsTheGamesScenes) {
  const std::vector<SceneFile> files = sceneFiles();
  ASSERT_FALSE(files.empty());
  std::set<int> ids;
  for (const SceneFile& f : files) EXPECT_TRUE(ids.insert(f.id).second) << "two scene files numbered " << f.id;
  // The login scene opens the game; without it nothing else can be reached.
  EXPECT_TRUE(ids.count(0));
}
