/*
 * Checks how pictures are packed onto a fixed-size page and how the border around each is filled.
 * The packing test keeps offering a cycle of sizes, widens each returned position by the border
 * and holds the box against the page bounds and the earlier boxes. The border test compares an
 * enlarged 2x2 picture with a map written by hand.
 */
#include "platform/render/AtlasPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
  int x0, y0, x1, y1;  // with the border
};

// The far edges are exclusive: a box ending at x 20 and one starting at x 20 touch without
// overlapping.
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

// Pictures of mixed sizes land inside the page, borders and all, never on one another, and fill
// most of it before it refuses one.
TEST(AtlasPageTest, PlacesWithoutOverlapUntilFull) {
  const int sizes[][2] = {{50, 10}, {52, 52}, {1, 1}, {320, 84}, {17, 26}, {96, 96}, {8, 8}, {200, 3}, {3, 200}};
  dl::AtlasPage page(512, 512, 2);
  std::vector<Box> placed;
  long area = 0;
  // Ends only after a round in which no size fits, since small pictures may still go in once large
  // ones are refused.
  for (bool any = true; any;) {
    any = false;
    for (const auto& s : sizes) {
      int x = -1, y = -1;
      if (!page.place(s[0], s[1], x, y)) continue;
      any = true;
      const Box b{x - 2, y - 2, x + s[0] + 2, y + s[1] + 2};
      ASSERT_GE(b.x0, 0);
      ASSERT_GE(b.y0, 0);
      ASSERT_LE(b.x1, 512);
      ASSERT_LE(b.y1, 512);
      for (const Box& o : placed) ASSERT_FALSE(overlap(b, o)) << "at " << x << "," << y;
      placed.push_back(b);
      area += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
    }
  }
  EXPECT_GT(area, 512L * 512 * 6 / 10) << "placed " << placed.size();
  int x = 0, y = 0;
  dl::AtlasPage fresh(512, 512, 2);
  // 509 + 2 * 2 = 513 is one too many, while 508 below fills the 512 exactly.
  EXPECT_FALSE(fresh.place(509, 4, x, y)) << "wider than the page with its border";
  EXPECT_FALSE(fresh.place(0, 4, x, y)) << "an empty picture";
  EXPECT_TRUE(fresh.place(508, 508, x, y)) << "the whole page";
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

// The border repeats the nearest edge pixel, corners included.
TEST(AtlasPageTest, BorderRepeatsTheEdge) {
  dl::RgbaImage img;
  img.w = 2;
  img.h = 2;
  img.px = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  const dl::RgbaImage out = dl::AtlasPage::bordered(img, 2);
  ASSERT_EQ(out.w, 6);
  ASSERT_EQ(out.h, 6);
  const char* want[] = {"111222", "111222", "111222", "333444", "333444", "333444"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(out.px[static_cast<size_t>((y * 6 + x) * 4 + c)], want[y][x] - '0') << x << "," << y;
}
