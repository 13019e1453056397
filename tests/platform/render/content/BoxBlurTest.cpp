// The box blur against a plain kernel loop, and the Blur behaviour's swap and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/core/Scene.h"
#include "platform/core/Visual.h"
#include "platform/render/Blur.h"
#include "platform/render/BoxBlur.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/KeyInput.h"

namespace {

dl::RgbaImage noise(int w, int h, bool opaque, unsigned seed) {
  dl::RgbaImage img;
  img.w = w;
  img.h = h;
  img.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < img.px.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    img.px[i] = static_cast<uint8_t>(seed >> 16);
    if (opaque && i % 4 == 3) img.px[i] = 255;
  }
  return img;
}

// Every output pixel as the rounded mean of the 2r+1 pixels around it, edges extended: one pass
// is a horizontal box and then a vertical one.
dl::RgbaImage reference(dl::RgbaImage img, int r, int passes) {
  const int d = 2 * r + 1;
  auto at = [](const dl::RgbaImage& im, int x, int y, int c) {
    x = std::clamp(x, 0, im.w - 1);
    y = std::clamp(y, 0, im.h - 1);
    return static_cast<int>(im.px[(static_cast<size_t>(y) * static_cast<size_t>(im.w) + static_cast<size_t>(x)) * 4 +
                                  static_cast<size_t>(c)]);
  };
  for (int p = 0; p < passes; ++p)
    for (bool alongX : {true, false}) {
      dl::RgbaImage out = img;
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int k = -r; k <= r; ++k) sum += alongX ? at(img, x + k, y, c) : at(img, x, y + k, c);
            out.px[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) * 4 +
                   static_cast<size_t>(c)] = static_cast<uint8_t>((2 * sum + d) / (2 * d));
          }
      img = out;
    }
  return img;
}

struct Case {
  int w, h, radius, passes;
};

// Sizes that are and are not whole vector blocks, boxes wider than the picture, one and three passes.
TEST(BoxBlurTest, EqualsTheKernelLoop) {
  const Case cases[] = {{16, 16, 1, 1}, {16, 12, 2, 3}, {13, 7, 3, 3}, {5, 9, 4, 2},  {1, 1, 2, 3},
                        {3, 21, 9, 1},  {37, 5, 1, 3},  {8, 1, 12, 3}, {64, 33, 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " r" + std::to_string(c.radius) + " p" +
                 std::to_string(c.passes));
    const dl::RgbaImage src = noise(c.w, c.h, true, static_cast<unsigned>(c.w * 31 + c.h));
    const dl::RgbaImage want = reference(src, c.radius, c.passes);
    dl::RgbaImage fast = src, portable = src;
    dl::boxBlur(fast, c.radius, c.passes);
    dl::boxBlurPortable(portable, c.radius, c.passes);
    EXPECT_EQ(fast.px, want.px);
    EXPECT_EQ(portable.px, want.px);
  }
}

TEST(BoxBlurTest, NoRadiusOrNoPassLeavesThePicture) {
  const dl::RgbaImage src = noise(9, 9, true, 7);
  for (auto [r, p] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-2, 1}}) {
    dl::RgbaImage img = src;
    dl::boxBlur(img, r, p);
    EXPECT_EQ(img.px, src.px) << "r" << r << " p" << p;
  }
}

// A white square on a transparent surround whose colour is black: the blurred edge fades out in
// alpha and stays white, with no dark rim.
TEST(BoxBlurTest, TransparentSurroundDoesNotDarkenTheEdge) {
  dl::RgbaImage img;
  img.w = img.h = 24;
  img.px.assign(24 * 24 * 4, 0);
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x)
      for (int c = 0; c < 4; ++c)
        img.px[(static_cast<size_t>(y) * 24 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] = 255;
  for (auto blur : {&dl::boxBlur, &dl::boxBlurPortable}) {
    dl::RgbaImage out = img;
    blur(out, 3, 3);
    int faded = 0;
    for (size_t i = 0; i < out.px.size(); i += 4) {
      if (out.px[i + 3] == 0) continue;
      if (out.px[i + 3] < 200) ++faded;
      // A nearly clear pixel keeps less colour precision; it still reads white.
      if (out.px[i + 3] >= 16) {
        EXPECT_GE(std::min({out.px[i], out.px[i + 1], out.px[i + 2]}), 240) << "pixel " << i / 4;
      }
    }
    EXPECT_GT(faded, 40);
  }
}

class BlurTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine->loadSceneNow(9);
    ticks(1);
  }
  dl::Blur& blurOn(const std::string& sprite, const std::string& key) {
    dl::GameObject& o = engine->scene().create("blurred");
    o.ui = true;
    auto& img = o.add<dl::Image>();
    img.sprite = sprite;
    img.size = {100, 100};
    auto& b = o.add<dl::Blur>();
    b.key = key;
    ticks(1);
    return b;
  }
  const dl::RgbaImage& pixels(const std::string& sprite) { return *engine->sprites().find(sprite); }
};

// The copy in place is the box blur of the sprite; undo shows the sprite itself again, untouched.
TEST_F(BlurTest, BlurSwapsInTheBlurredCopyAndUndoRestoresTheOriginal) {
  const dl::RgbaImage original = pixels("pad");
  dl::Blur& b = blurOn("pad", "");
  b.radius = 2;
  b.passes = 3;
  b.blurNow();
  auto* img = b.obj().get<dl::Image>();
  ASSERT_NE(img->sprite, "pad");
  dl::RgbaImage want = original;
  dl::boxBlur(want, 2, 3);
  EXPECT_EQ(pixels(img->sprite).px, want.px);
  EXPECT_NE(want.px, original.px);
  b.unblur();
  EXPECT_EQ(img->sprite, "pad");
  EXPECT_EQ(pixels("pad").px, original.px);
  // Blurring again reuses the copy already made.
  b.blurNow();
  const unsigned rev = engine->sprites().revision(img->sprite);
  b.unblur();
  b.blurNow();
  EXPECT_EQ(engine->sprites().revision(img->sprite), rev);
}

// The key toggles the blur: on, off, on; a blur with no key answers to no key.
TEST_F(BlurTest, KeyTogglesAndAnEmptyKeyIgnoresIt) {
  dl::Blur& spaced = blurOn("pad", "Space");
  dl::Blur& keyless = blurOn("pad", "");
  for (bool want : {true, false, true}) {
    dl::KeyInput::press("Space");
    ticks(1);
    EXPECT_EQ(spaced.blurred(), want);
    EXPECT_FALSE(keyless.blurred());
  }
  ticks(3);  // a key counts in the one frame after it went down
  EXPECT_TRUE(spaced.blurred());
}

}  // namespace
