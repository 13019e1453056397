#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

// The scene keeps the camera it found until its tree changes; every kind of change is seen.
class SceneCameraTest : public GameFixture {};  // destroying asks the engine's clock

TEST_F(SceneCameraTest, EachChangeOfTheTreeIsSeen) {
  dl::Scene s(0, "cameras");
  EXPECT_EQ(s.camera(), nullptr);
  dl::GameObject& home = s.create("home");
  dl::GameObject& a = s.create("a", &home);
  EXPECT_EQ(s.camera(), nullptr);
  dl::Camera& ca = a.add<dl::Camera>();
  EXPECT_EQ(s.camera(), &ca) << "a component added";
  dl::GameObject& b = s.create("b");
  dl::Camera& cb = b.add<dl::Camera>();
  EXPECT_EQ(s.camera(), &ca) << "the first in the walk leads";
  a.setActive(false);
  EXPECT_EQ(s.camera(), &cb) << "switched off";
  a.setActive(true);
  EXPECT_EQ(s.camera(), &ca) << "switched on again";
  dl::GameObject& holder = s.create("holder");
  holder.setActive(false);
  a.setParent(&holder);
  EXPECT_EQ(s.camera(), &cb) << "moved under an inactive parent";
  b.setActive(false);
  EXPECT_EQ(s.camera(), nullptr);
  b.setActive(true);
  s.destroy(&b);
  s.collect(1e9);
  EXPECT_EQ(s.camera(), nullptr) << "gone with its object";
}
