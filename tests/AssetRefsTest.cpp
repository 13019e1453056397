// Every sprite and sound a scene names must exist in the libraries: a missing name only shows up
// as an invisible object or a silent click at run time, so each scene is loaded the way the game
// loads it and every reference is looked up.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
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

// gtest prints parameters of failed cases; the file name says it all.
void PrintTo(const SceneFile& f, std::ostream* os) { *os << f.stem; }

std::string pathOf(const dl::GameObject& o) {
  std::string p = o.name;
  for (const dl::GameObject* q = o.parent(); q; q = q->parent()) p = q->name + "/" + p;
  return p;
}

}  // namespace

class AssetRefsTest : public GameFixture, public ::testing::WithParamInterface<SceneFile> {
 protected:
  // Missing name (with what names it) -> the objects that name it. One tile sprite missing on a
  // grid of pads is one line, not sixteen.
  std::map<std::string, std::set<std::string>> missing;

  void sprite(const dl::GameObject& o, const std::string& what, const std::string& name) {
    if (!name.empty() && !engine->sprites().has(name))
      missing["sprite \"" + name + "\" (" + what + ")"].insert(pathOf(o));
  }
  void sound(const dl::GameObject& o, const std::string& what, const std::string& name) {
    if (!name.empty() && !engine->sounds().has(name))
      missing["clip \"" + name + "\" (" + what + ")"].insert(pathOf(o));
  }

  void check(const dl::GameObject& o) {
    for (auto* v : o.getAll<dl::Visual>()) sprite(o, v->kind(), v->sprite);
    for (auto* p : o.getAll<dl::ParticleEffect>()) sprite(o, "ParticleEffect", p->sprite);
    for (auto* a : o.getAll<dl::Animator>())
      for (const auto& s : a->states)
        for (const std::string& f : s.frames) sprite(o, "Animator state " + s.name, f);
    for (auto* a : o.getAll<dl::AudioPlayer>()) sound(o, "AudioPlayer", a->clip);
    for (auto* b : o.getAll<dl::Button>()) sound(o, "Button", b->sound);
    for (auto* v : o.getAll<dl::VideoPlayer>()) {
      if (v->clip.empty()) continue;
      const dl::Engine::Clip* c = engine->clip(v->clip);
      if (!c) {
        missing["frame clip \"" + v->clip + "\" (VideoPlayer)"].insert(pathOf(o));
        continue;
      }
      for (const std::string& f : c->frames) sprite(o, "VideoPlayer clip " + v->clip, f);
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
  for (const auto& [name, objects] : missing) {
    list += "\n  " + name + " on ";
    int shown = 0;
    for (const std::string& o : objects) {
      if (shown == 3) break;
      list += (shown++ ? ", " : "") + o;
    }
    if (objects.size() > 3) list += " and " + std::to_string(objects.size() - 3) + " more";
  }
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
