// Every name a scene uses by text must lead somewhere: a sprite, a sound, a clip, a behaviour
// class, a template, an object, a field its class has, an operation a control or a unit calls. A
// broken one only shows up at run time as an invisible object, a silent button, a field left at
// its default or a phase that never ends, so each scene is loaded the way the game loads it and
// fails on any name the load found leading nowhere.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/host/SceneBuilder.h"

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

}  // namespace

class AssetRefsTest : public GameFixture, public ::testing::WithParamInterface<SceneFile> {};

TEST_P(AssetRefsTest, EveryNameTheSceneUsesLeadsSomewhere) {
  const SceneFile& f = GetParam();
  engine->loadSceneNow(f.id);
  if (engine->sceneId() != f.id) {
    dl::SceneBuilder b(DUSTLINE_TEST_ASSETS, f.id);
    FAIL() << "scene " << f.stem << " does not load: " << (b.ok() ? "its set-up refused it" : b.error());
  }
  const std::vector<std::string> broken = takeBrokenLinks();
  std::string list;
  for (const std::string& l : broken) list += "\n  " + l;
  EXPECT_TRUE(broken.empty()) << "scene " << f.stem << " has " << broken.size() << " broken link(s):" << list;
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
