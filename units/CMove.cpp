/*
 * Widens the menu camera a little each frame until its size reaches 3, then moves it at one unit
 * per second from point to point of a fixed table.
 */
#include "units/CMove.h"

#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
// The points of the menu map the camera drifts between.
const dl::Vec2 pos[8] = {{1.21f, -1.6f},  {1.09f, -4.03f}, {2.49f, -6.58f}, {3.17f, -4.11f},
                         {4.87f, -6.37f}, {2.49f, -6.58f}, {5.47f, -7.35f}, {3.17f, -4.5f}};
}  // namespace

void CMove::describe(dl::Fields& f) {
  f.ref("big", big);
  f.val("zoom", zoom);
}

void CMove::start() {
  s = obj().get<dl::Camera>();
  if (big) big->setBool("f", true);
}

void CMove::update() {
  pid = (pid + 1) % 8;
  if (!s) return;
  if (s->orthographicSize < 3) {
    if (zoom) s->orthographicSize += 0.005f;
    return;
  }
  // An x of -1 means no goal is chosen; no table point has it. pid steps every frame, so the frame
  // of arrival picks the next point, not the table's order.
  if (np.x == -1) np = pos[pid];
  const dl::Vec2 at = dl::moveTowards(obj().position(), np, dl::Engine::get().deltaTime());
  obj().setPosition(at);
  if (at.x == np.x && at.y == np.y) np = {-1, -1};
}
