/*
 * Draws sprites from JSON definitions and checks the pixels, the fallback picture and the log
 * lines that come out. The raster tests build a definition in code, draw it, and then sample
 * single pixels or sum the alpha to compare with an area worked out by hand. The library tests
 * write definition files to a temporary folder and follow them through loading, lazy drawing and
 * drawing ahead; the last test draws the shipped sprites. The fixtures share one list of log
 * lines, emptied before each test and again inside a test wherever only the lines of a later step
 * should count.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Raster.h"
#include "platform/render/SpriteLibrary.h"

namespace dl {
namespace {

using nlohmann::json;
using Rgba = std::array<int, 4>;

// Lives outside the fixture because captureLog is a plain function with no object to keep the
// lines in.
std::vector<std::string> g_log;
void captureLog(const std::string& line) { g_log.push_back(line); }

// Captures the engine log for the test's lifetime.
class LogCapture : public ::testing::Test {
 protected:
  // The list is emptied here because lines from an earlier test would upset the tests that count
  // lines or expect none.
  void SetUp() override {
    g_log.clear();
    setLogSink(captureLog);
  }
  void TearDown() override { setLogSink(nullptr); }
};

// Rows follow one another without padding, four bytes a pixel: (2, 1) in a picture 4 wide starts
// at byte (1 * 4 + 2) * 4 = 24. The position is not checked, so x and y must lie inside the
// picture.
Rgba pixel(const RgbaImage& img, int x, int y) {
  const uint8_t* p = &img.px[(static_cast<size_t>(y) * img.w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The tolerance applies to each channel by itself, and 0 asks for an exact match.
void expectNear(const Rgba& got, const Rgba& want, int tolerance) {
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(got[c], want[c], tolerance)
        << "channel " << c << " of (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ")";
  }
}

// Recognises the picture that stands in for a definition that cannot be drawn. It is 16x16
// whatever size was asked for, and three samples (magenta, black, magenta) tell it from a plain
// fill. The size comes first because && then stops before pixel() reads outside a smaller picture.
bool isChecker(const RgbaImage& img) {
  return img.w == 16 && img.h == 16 && pixel(img, 0, 0) == Rgba{255, 0, 255, 255} &&
         pixel(img, 4, 0) == Rgba{0, 0, 0, 255} && pixel(img, 4, 4) == Rgba{255, 0, 255, 255};
}

// The JSON library turns a braced list of pairs that each begin with a string into an object, so
// this yields a "size" array and a "layers" value.
json sprite(int w, int h, json layers) { return {{"size", {w, h}}, {"layers", std::move(layers)}}; }

using RasterTest = LogCapture;

TEST_F(RasterTest, CircleEdgeIsAntiAliasedAndCoversItsArea) {
  // The half pixel is deliberate to the checks below: around a centre of 16 the rim falls at 5.5
  // and 26.5, so pixels 5 and 26 are half covered and come out near alpha 128.
  const float r = 10.5f;
  RgbaImage img = rasterize(sprite(32, 32, {{{"circle", {16, 16, r}}, {"fill", "#ffffff"}}}));
  ASSERT_EQ(img.w, 32);
  ASSERT_EQ(img.h, 32);
  EXPECT_EQ(pixel(img, 16, 16)[3], 255);
  EXPECT_EQ(pixel(img, 0, 0)[3], 0);
  EXPECT_EQ(pixel(img, 31, 16)[3], 0);
  // The edge runs through the middle of the pixel spanning x 26..27 on the centre row.
  EXPECT_NEAR(pixel(img, 26, 16)[3], 128, 10);
  EXPECT_NEAR(pixel(img, 5, 16)[3], 128, 10);
  // Each pixel adds the fraction of it that is covered, so the sum approximates the true area: pi
  // * 10.5 * 10.5 is about 346.4, and the 0.5% margin allows about 1.7 pixels either way.
  double covered = 0;
  int partial = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int a = pixel(img, x, y)[3];
      covered += a / 255.0;
      partial += (a > 0 && a < 255) ? 1 : 0;
    }
  }
  EXPECT_NEAR(covered, std::numbers::pi * r * r, 0.005 * std::numbers::pi * r * r);
  EXPECT_GT(partial, 50);  // a whole ring of edge pixels, not a jagged staircase
  EXPECT_TRUE(g_log.empty());
}

TEST_F(RasterTest, LayersCompositeWithStraightAlpha) {
  struct Case {
    const char* name;
    json layers;
    Rgba want;
  };
  // The square fills the whole 4x4 canvas, so the sampled pixel (2, 2) is fully covered and shows
  // the blending alone, with no edge coverage mixed in.
  auto square = [](const char* colour, const char* mode = "over") {
    return json{{"rect", {0, 0, 4, 4}}, {"fill", colour}, {"mode", mode}};
  };
  // Colours are not premultiplied, so a blend is divided by its resulting alpha. For half blue
  // over half red, 0x80 is 0.502, the alpha is 0.502 + 0.502 * 0.498 = 0.752 (about 191), blue is
  // 0.502 / 0.752 (about 170) and red is 0.25 / 0.752 (about 85).
  const Case cases[] = {
      {"half red alone keeps its colour", {square("#ff000080")}, {255, 0, 0, 128}},
      {"half blue over half red", {square("#ff000080"), square("#0000ff80")}, {85, 0, 170, 191}},
      {"half blue over opaque red", {square("#ff0000"), square("#0000ff80")}, {127, 0, 128, 255}},
      {"layer opacity scales alpha",
       {json{{"rect", {0, 0, 4, 4}}, {"fill", "#00ff00"}, {"opacity", 0.25}}},
       {0, 255, 0, 64}},
      {"atop on nothing draws nothing", {square("#ffffff", "atop")}, {0, 0, 0, 0}},
      {"atop keeps the alpha below", {square("#ff000080"), square("#0000ff", "atop")}, {0, 0, 255, 128}},
      {"erase cuts alpha", {square("#ff0000"), square("#00000080", "erase")}, {255, 0, 0, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The margin of 1 leaves room for rounding, as with 0.25 * 255 = 63.75 against the 64 in the
    // table.
    expectNear(pixel(rasterize(sprite(4, 4, c.layers)), 2, 2), c.want, 1);
  }
}

TEST_F(RasterTest, GradientsReachTheirEndColours) {
  struct Case {
    const char* name;
    json fill;
    std::array<int, 2> first, last;  // sample pixels
  };
  // The second case gives no angle and so fixes the default direction as top to bottom. The last
  // one samples x 8 and x 56, outside its ends at 16 and 48, so the end colours must carry on past
  // the gradient.
  const Case cases[] = {
      {"linear left to right",
       {{"type", "linear"}, {"angle", 0}, {"stops", {"#ff0000", "#0000ff"}}},
       {0, 32},
       {63, 32}},
      {"linear top to bottom", {{"type", "linear"}, {"stops", {"#ff0000", "#0000ff"}}}, {32, 0}, {32, 63}},
      {"radial centre to rim", {{"type", "radial"}, {"stops", {"#ff0000", "#0000ff"}}}, {32, 32}, {0, 0}},
      {"explicit ends with positioned stops",
       {{"type", "linear"},
        {"from", {16, 0}},
        {"to", {48, 0}},
        {"stops", json::array({json::array({"#ff0000", 0.0}), json::array({"#0000ff", 1.0})})}},
       {8, 10},
       {56, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbaImage img = rasterize(sprite(64, 64, {{{"rect", {0, 0, 64, 64}}, {"fill", c.fill}}}));
    // A pixel is sampled at its centre, so even the first one is a little way along: 0.5 / 64 of
    // 255 is about 2 levels, well within 6.
    expectNear(pixel(img, c.first[0], c.first[1]), {255, 0, 0, 255}, 6);
    expectNear(pixel(img, c.last[0], c.last[1]), {0, 0, 255, 255}, 6);
  }
  RgbaImage mid =
      rasterize(sprite(64, 4,
                       {{{"rect", {0, 0, 64, 4}},
                         {"fill", {{"type", "linear"}, {"angle", 0}, {"stops", {"#ff0000", "#0000ff"}}}}}}));
  // The centre of pixel 32 lies at 32.5 / 64 = 0.508 of the way, which gives about 125 red and 130
  // blue rather than an even split.
  expectNear(pixel(mid, 32, 2), {125, 0, 130, 255}, 4);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(RasterTest, TransformsMoveTheShapeAndItsGradient) {
  // A 10x2 bar turned a quarter about its centre becomes a 2x10 bar, then slides 3 right.
  json bar = {{"rect", {0, 5, 10, 2}},
              {"rotate", 90},
              {"offset", {3, 0}},
              {"fill", {{"type", "linear"}, {"angle", 0}, {"stops", {"#ff0000", "#0000ff"}}}}};
  RgbaImage img = rasterize(sprite(16, 16, {bar}));
  // This pixel was inside the bar before it moved. Turned about its centre (5, 6) the bar covers x
  // 4 to 6 and y 1 to 11, and the slide takes it to x 7 to 9, where the remaining samples are.
  EXPECT_EQ(pixel(img, 1, 6)[3], 0);
  EXPECT_EQ(pixel(img, 8, 6)[3], 255);
  // The gradient turned with the bar: it now runs top (red) to bottom (blue).
  EXPECT_GT(pixel(img, 8, 1)[0], 200);
  EXPECT_GT(pixel(img, 8, 10)[2], 200);
}

// Sums the alpha bytes, every fourth one from index 3, as fractions of a pixel. The result is an
// area only for opaque fills; a half transparent shape would count for half.
double coveredArea(const RgbaImage& img) {
  double sum = 0;
  for (size_t i = 3; i < img.px.size(); i += 4) sum += img.px[i] / 255.0;
  return sum;
}

TEST_F(RasterTest, LineCapsReachPastTheEndsAsAsked) {
  struct Case {
    const char* cap;
    int beforeStart, atEnd, endCorner;  // an 8 px line from x 16 to 48 along y 16
  };
  // The half width is 4, so round and square caps reach from x 48 to 52. The corner sample has its
  // centre at (51.5, 12.5), 3.5 off the line's end both ways: that is 4.95 away and outside a
  // round cap, yet inside a square one.
  const Case cases[] = {{"butt", 0, 0, 0}, {"round", 255, 255, 0}, {"square", 255, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    RgbaImage img =
        rasterize(sprite(64, 32, {{{"line", {16, 16, 48, 16}}, {"width", 8}, {"cap", c.cap}, {"fill", "#ffffff"}}}));
    EXPECT_EQ(pixel(img, 13, 16)[3], c.beforeStart);
    EXPECT_EQ(pixel(img, 16, 16)[3], 255);
    EXPECT_EQ(pixel(img, 49, 16)[3], c.atEnd);
    EXPECT_EQ(pixel(img, 51, 12)[3], c.endCorner);  // only a square cap fills its corner
    // The line covers y 12 to 20, so row 10 stays clear whichever cap is used.
    EXPECT_EQ(pixel(img, 32, 10)[3], 0);
  }
}

TEST_F(RasterTest, StrokeOutlinesCoverExactlyTheirArea) {
  const double pi = std::numbers::pi;
  // An L of two 16 px legs, 6 wide, round joint and caps: legs minus their shared square, plus
  // the outer quarter disc and two half discs.
  RgbaImage bend =
      rasterize(sprite(40, 40, {{{"polyline", {{8, 24}, {24, 24}, {24, 8}}}, {"width", 6}, {"fill", "#ffffff"}}}));
  // The legs share a 3x3 square that must count once, hence the - 9; the sum is 192 - 9 + 7.1 +
  // 28.3, about 218.3. Blending the legs separately would give the same total for an opaque fill,
  // so this checks the outline and not the order of drawing.
  EXPECT_NEAR(coveredArea(bend), 2 * 16 * 6 - 9 + pi * 9 / 4 + pi * 9, 2.0);
  EXPECT_EQ(pixel(bend, 22, 22)[3], 255);  // inside of the bend
  EXPECT_EQ(pixel(bend, 25, 25)[3], 255);  // round outer corner...
  // The joint is a disc of radius 3 around (24, 24). The centre of this pixel is 2.5 off both
  // ways, about 3.5 away, so the disc only clips its near corner.
  EXPECT_LT(pixel(bend, 26, 26)[3], 60);   // ...not a square one
  // A stroked circle is a ring: the inside stays open.
  RgbaImage ring =
      rasterize(sprite(32, 32, {{{"circle", {16, 16, 10}}, {"stroke", {{"width", 4}, {"fill", "#ffffff"}}}}}));
  // The stroke is centred on the outline: radius 10 and width 4 cover the band from 8 to 12. The
  // layer has no fill of its own, so the middle must stay clear.
  EXPECT_NEAR(coveredArea(ring), pi * (12 * 12 - 8 * 8), 2.5);
  EXPECT_EQ(pixel(ring, 16, 16)[3], 0);
}

TEST_F(RasterTest, StrokesAndShadowsLandWhereExpected) {
  // The box spans 8 to 24 both ways and its stroke 7 to 9 at the left edge, so pixel 8 is all
  // stroke. Moved 6 down, the shadow of the box reaches y 30, which leaves row 28 showing shadow
  // alone.
  json layers = {{{"rect", {8, 8, 16, 16}},
                  {"fill", "#ffffff"},
                  {"stroke", {{"width", 2}, {"fill", "#ff0000"}}},
                  {"shadow", {{"offset", {0, 6}}, {"blur", 1}, {"color", "#000000"}}}}};
  RgbaImage img = rasterize(sprite(40, 40, layers));
  expectNear(pixel(img, 16, 16), {255, 255, 255, 255}, 0);
  expectNear(pixel(img, 8, 16), {255, 0, 0, 255}, 40);  // the stroke straddles the edge
  Rgba below = pixel(img, 16, 28);                      // under the box, inside the shadow
  EXPECT_GT(below[3], 200);
  EXPECT_LT(below[0], 10);
  EXPECT_EQ(pixel(img, 16, 3)[3], 0);  // the shadow falls down only
}

TEST_F(RasterTest, GrainIsSeededAndDeterministic) {
  auto grainy = [](int seed) {
    return rasterize(
        sprite(32, 32,
               {{{"rect", {0, 0, 32, 32}}, {"fill", "#c08040"}, {"grain", {{"amount", 0.2}, {"seed", seed}}}}}));
  };
  // Equal seeds would match even if grain were ignored; the unequal pair after it shows that the
  // seed really reaches the pixels.
  EXPECT_EQ(grainy(1).px, grainy(1).px);
  EXPECT_NE(grainy(1).px, grainy(2).px);
}

TEST_F(RasterTest, BadDefinitionsGiveTheCheckerAndOneLogLine) {
  const json square = {{"rect", {0, 0, 4, 4}}, {"fill", "#ffffff"}};
  // Starts from a copy of a good layer and sets one key, so the definition has a single thing
  // wrong with it. A new key is added beside the old ones, which is how "circle" makes a layer
  // with two shapes.
  auto with = [&](const char* key, json value) {
    json l = square;
    l[key] = std::move(value);
    return sprite(8, 8, {l});
  };
  // The 1e39 in the last case is finite as a double but beyond the largest float, about 3.4e38, so
  // it becomes infinite only when narrowed.
  const std::pair<const char*, json> cases[] = {
      {"not an object", json::array({1, 2})},
      {"no size", json{{"layers", json::array()}}},
      {"empty size", sprite(0, 8, json::array())},
      {"huge size", sprite(100000, 8, json::array())},
      {"layers not a list", json{{"size", {8, 8}}, {"layers", 3}}},
      {"unknown shape", sprite(8, 8, {{{"hexagon", {1, 2}}, {"fill", "#ffffff"}}})},
      {"two shapes", with("circle", {2, 2, 2})},
      {"bad colour", with("fill", "#12")},
      {"colour not a string", with("fill", 7)},
      {"coordinate not a number", sprite(8, 8, {{{"rect", {0, "a", 4, 4}}, {"fill", "#ffffff"}}})},
      {"roundrect without radius", sprite(8, 8, {{{"roundrect", {0, 0, 4, 4}}, {"fill", "#ffffff"}}})},
      {"line without width", sprite(8, 8, {{{"line", {0, 0, 4, 4}}, {"fill", "#ffffff"}}})},
      {"gradient with one stop", with("fill", {{"type", "linear"}, {"stops", {"#ffffff"}}})},
      {"nothing to draw", sprite(8, 8, {{{"rect", {0, 0, 4, 4}}}})},
      {"bad grain mode", with("grain", {{"amount", 0.1}, {"mode", "sparkle"}})},
      {"infinite point", sprite(8, 8, {{{"polygon", {{0, 0}, {1e39, 0}, {0, 4}}}, {"fill", "#ffffff"}}})},
  };
  for (const auto& [name, def] : cases) {
    SCOPED_TRACE(name);
    g_log.clear();
    RgbaImage img;
    EXPECT_NO_THROW(img = rasterize(def, "broken_thing"));
    EXPECT_TRUE(isChecker(img));
    // Has to stop the test on failure, because the next check reads g_log[0].
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("broken_thing"), std::string::npos) << g_log[0];
  }
}

// A large sprite is drawn over several frames a slice at a time; whatever the slicing, the picture
// and what the log says must be those of one drawing.
TEST_F(RasterTest, ASpriteDrawnASliceAtATimeIsTheSameToTheBit) {
  // The four layers together cover gradients, two grains on one layer, stroke, shadow, blur, and
  // the erase and atop modes, so that each must survive being cut into slices.
  const json ground = {{"rect", {0, 0, 300, 200}},
                       {"fill", {{"type", "linear"}, {"angle", 75}, {"stops", {"#e9c48a", "#d6a468"}}}},
                       {"grain", {{{"amount", 0.1}, {"size", 30}, {"seed", 2}}, {{"amount", 0.05}, {"seed", 4}}}}};
  const json rock = {{"ellipse", {150, 100, 60, 30}},
                     {"fill", "#7a5a3a"},
                     {"stroke", {{"width", 3}, {"fill", "#3a2a1a"}}},
                     {"shadow", {{"offset", {4, 6}}, {"blur", 5}}},
                     {"blur", 1.5}};
  const json hole = {{"circle", {40, 40, 20}}, {"fill", "#000000"}, {"mode", "erase"}};
  const json tint = {{"rect", {0, 150, 300, 50}}, {"fill", "#ff000080"}, {"mode", "atop"}};
  json dithered = sprite(300, 200, {ground, rock, hole, tint});
  dithered["dither"] = true;
  // Failures are compared too: the bad layer comes after two good ones, and both ways of drawing
  // must still end with the same picture and the same log.
  const std::pair<const char*, json> cases[] = {
      {"layers of every kind", sprite(300, 200, {ground, rock, hole, tint})},
      {"dithered", dithered},
      {"a shape off the canvas", sprite(50, 50, {{{"circle", {500, 500, 10}}, {"fill", "#ffffff"}}, rock})},
      {"no layers", sprite(4, 4, json::array())},
      {"a bad layer after good ones", sprite(300, 200, {ground, rock, {{"circle", {1, 2}}, {"fill", "#ffffff"}}})},
      {"no size", json{{"layers", json::array()}}},
  };
  for (const auto& [name, def] : cases) {
    SCOPED_TRACE(name);
    g_log.clear();
    const RgbaImage whole = rasterize(def, "piece");
    // Copied because the list is cleared before the sliced drawing writes its own lines to it.
    const std::vector<std::string> wholeLog = g_log;
    g_log.clear();
    RasterJob job(def, "piece");
    // Starts at 1 because the loop does not count the last call, the one that returns true.
    int steps = 1;
    // A deadline already past: every step draws one slice.
    while (!job.step(RasterJob::Clock::time_point::min())) ++steps;
    // Taken only after step() has returned true, when the drawing is complete.
    const RgbaImage sliced = job.take();
    EXPECT_EQ(sliced.w, whole.w);
    EXPECT_EQ(sliced.h, whole.h);
    EXPECT_TRUE(sliced.px == whole.px);
    EXPECT_EQ(g_log, wholeLog);
    // Guards the comparison itself: a job that drew everything in one step would match trivially.
    // The name is made a std::string because == on two char pointers compares addresses.
    if (std::string(name) == "layers of every kind") {
      EXPECT_GT(steps, 20);
    }
  }
}

// ---- SpriteLibrary ----------------------------------------------------------------------------

class SpriteLibraryTest : public LogCapture {
 protected:
  // The test's name is part of the path, which keeps the folders of different tests apart. The
  // folder is removed before it is made, since files left by an interrupted run would be loaded as
  // sprites.
  void SetUp() override {
    LogCapture::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("dustline_sprites_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    LogCapture::TearDown();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a library reads it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }

  std::filesystem::path dir_;
};

TEST_F(SpriteLibraryTest, LoadsGoodFilesSkipsBadOnesAndDrawsLazily) {
  // The second definition is valid JSON but its circle has no radius, so it loads and fails only
  // when drawn. The a, b, c prefixes matter as well: the log checks below expect the files to be
  // read in that order.
  write("a_good.json", R"({"dot": {"size": [4, 4], "layers": [{"circle": [2, 2, 2], "fill": "#ffffff"}]},
                          "broken": {"size": [4, 4], "layers": [{"circle": [2, 2]}]}})");
  write("b_truncated.json", R"({"lost": {"size": [4, 4], )");
  write("c_list.json", "[1, 2, 3]");
  write("notes.txt", "not a sprite file");
  SpriteLibrary lib(dir_.string());

  // The names come back sorted, with the undrawable one among them.
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"broken", "dot"}));
  EXPECT_TRUE(lib.has("dot"));
  EXPECT_FALSE(lib.has("lost"));
  ASSERT_EQ(g_log.size(), 2u);  // the broken definition says nothing until it is drawn
  EXPECT_NE(g_log[0].find("b_truncated.json"), std::string::npos) << g_log[0];
  EXPECT_NE(g_log[1].find("c_list.json"), std::string::npos) << g_log[1];

  const RgbaImage* dot = lib.find("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->w, 4);
  // The same pointer shows that the picture was kept and not drawn a second time.
  EXPECT_EQ(lib.find("dot"), dot);

  g_log.clear();
  const RgbaImage* broken = lib.find("broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(isChecker(*broken));
  EXPECT_EQ(lib.find("broken"), broken);
  // One line after two lookups: the checker is kept like any other picture, so the failure is not
  // reported again.
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(SpriteLibraryTest, ADrawingBegunAheadIsFinishedByItsFirstUse) {
  write("a.json", R"({"sky": {"size": [200, 120], "layers": [
      {"rect": [0, 0, 200, 120], "fill": {"type": "linear", "angle": 90, "stops": ["#102040", "#e0a060"]},
       "grain": [{"amount": 0.05, "size": 20, "seed": 3}]},
      {"circle": [100, 60, 30], "fill": "#ffffffcc", "blur": 2}]},
    "dot": {"size": [40, 40], "layers": [{"circle": [20, 20, 15], "fill": "#ff8000", "blur": 1}]}})");
  const auto past = RasterJob::Clock::time_point::min();
  SpriteLibrary lazy(dir_.string());
  // A copy of the picture drawn in one go, which the drawings begun ahead must match.
  const RgbaImage want = *lazy.find("sky");

  SpriteLibrary ahead(dir_.string());
  // False means that the drawing is not finished yet. The next find() has to complete it before
  // returning, since it never hands out a partial picture.
  EXPECT_FALSE(ahead.drawAhead("sky", past));  // one slice only
  EXPECT_FALSE(ahead.drawAhead("sky", past));
  const RgbaImage* got = ahead.find("sky");
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->px == want.px);
  EXPECT_TRUE(ahead.drawAhead("sky", past));  // made: nothing left to do
  EXPECT_EQ(ahead.find("sky"), got);

  SpriteLibrary far(dir_.string());
  // Runs the drawing to its end through drawAhead alone, so that find() has only to return it.
  while (!far.drawAhead("sky", past)) {
  }
  EXPECT_TRUE(far.find("sky")->px == want.px);

  // Only one drawing is kept part done: the one dropped is drawn afresh, to the same picture.
  SpriteLibrary two(dir_.string());
  EXPECT_FALSE(two.drawAhead("sky", past));
  EXPECT_FALSE(two.drawAhead("dot", past));
  EXPECT_TRUE(two.find("sky")->px == want.px);
  EXPECT_TRUE(two.find("dot")->px == lazy.find("dot")->px);

  // A picture put under the name while it is being drawn is the one shown.
  SpriteLibrary replaced(dir_.string());
  EXPECT_FALSE(replaced.drawAhead("sky", past));
  // The width tells the two apart: 2 for this picture and 200 for the drawing it replaces. The 16
  // bytes are 2 * 2 pixels of 4.
  replaced.put("sky", RgbaImage{2, 2, std::vector<uint8_t>(16, 7)});
  EXPECT_EQ(replaced.find("sky")->w, 2);

  // An unknown name reports true, so a loop like the one above would end on it, and the empty log
  // shows that drawAhead leaves the complaint to find().
  EXPECT_TRUE(lazy.drawAhead("nothing_of_that_name", past));
  EXPECT_TRUE(g_log.empty()) << g_log.front();
}

TEST_F(SpriteLibraryTest, UnknownNameLogsOncePerName) {
  write("s.json", R"({"dot": {"size": [4, 4], "layers": [{"circle": [2, 2, 2], "fill": "#ffffff"}]}})");
  SpriteLibrary lib(dir_.string());
  EXPECT_EQ(lib.find("ghost"), nullptr);
  EXPECT_EQ(lib.find("ghost"), nullptr);
  EXPECT_EQ(lib.find("phantom"), nullptr);
  // Three lookups but two names, hence two lines, in the order the names were first asked for.
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_NE(g_log[0].find("ghost"), std::string::npos);
  EXPECT_NE(g_log[1].find("phantom"), std::string::npos);
}

TEST_F(SpriteLibraryTest, MissingFolderLeavesAnEmptyLibrary) {
  // The folder is never created; the library must still be usable, with one line in the log.
  SpriteLibrary lib((dir_ / "nowhere").string());
  EXPECT_TRUE(lib.names().empty());
  EXPECT_EQ(g_log.size(), 1u);
}

// ---- the game's own art -----------------------------------------------------------------------

TEST_F(LogCapture, EveryShippedSpriteDrawsAtItsDeclaredSize) {
  const std::string dir = std::string(DUSTLINE_TEST_ASSETS) + "/sprites";
  // Sizes are read straight from the files, without the library, so that the two can be checked
  // against each other.
  std::map<std::string, std::pair<int, int>> declared;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json doc = json::parse(in);
    for (const auto& [name, def] : doc.items()) declared[name] = {def["size"][0].get<int>(), def["size"][1].get<int>()};
  }
  SpriteLibrary lib(dir);
  for (const char* needed :
       {"bg_login", "bg_loading", "bg_plain", "panel", "btn_green", "btn_sand", "btn_red", "tick", "untick", "bar_back",
        "bar_fill", "logo_mark", "white", "circle", "slider_track", "slider_knob", "icon_home", "icon_back"}) {
    EXPECT_TRUE(lib.has(needed)) << needed;
  }
  // Catches a definition or a whole file that the library dropped, which the loop below could not
  // see because it goes by the library's own names.
  ASSERT_EQ(lib.names().size(), declared.size());
  for (const std::string& name : lib.names()) {
    SCOPED_TRACE(name);
    const RgbaImage* img = lib.find(name);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, declared[name].first);
    EXPECT_EQ(img->h, declared[name].second);
    int opaque = 0;
    // Counts every pixel that is not fully clear, however faint, so the check fails only for an
    // entirely empty picture.
    for (size_t i = 3; i < img->px.size(); i += 4) opaque += img->px[i] > 0 ? 1 : 0;
    EXPECT_GT(opaque, 0);
  }
  // An undrawable sprite leaves a line here. The size check alone would miss one declared as
  // 16x16, the size of the checker.
  EXPECT_TRUE(g_log.empty()) << g_log.front();
}

}  // namespace
}  // namespace dl
