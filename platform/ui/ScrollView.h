#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace dl {

class Engine;
class GameObject;

// A viewport onto content larger than itself: dragged by the pointer, carried on by inertia after
// a flick, stopped hard at the content's edges, and turned by the wheel. What the content holds
// beyond the viewport is neither drawn nor tapped. A paged view treats each child of its content
// as one page, a viewport apart, and comes to rest on one of them. The content must be a child of
// the view's object.
//
// A drag that runs across the view's own direction is not its to take: the views around it get
// it (ScrollDrag decides), so a vertical page inside a horizontal pager scrolls itself and leaves
// sideways drags to the pager.
class ScrollView : public BehaviourOf<ScrollView> {
 public:
  static constexpr const char* kKind = "ScrollView";
  GameObject* content = nullptr;
  bool horizontal = false;
  bool vertical = true;
  bool paged = false;
  Vec2 size;  // the viewport, centred on the object, in its local units; zero: the object's area

  void describe(Fields& f) override;
  void start() override;
  void update() override;

  bool scrolls(bool alongX) const { return alongX ? horizontal : vertical; }
  // How far the content has moved from where the scene put it: x < 0 shows what lies right,
  // y > 0 what lies below.
  Vec2 offset() const { return offset_; }
  int page() const;
  int pages() const;
  // Glides to a page (paged views) or to an offset.
  void showPage(int page);
  void glideTo(Vec2 offset);

  // The pointer's part, in logical screen pixels.
  void beginDrag();
  void dragBy(Vec2 screenDelta);
  void endDrag(Vec2 screenVelocity);
  void wheel(float steps);

  // The viewport's box on the screen.
  void screenBox(const Engine& e, Vec2& topLeft, Vec2& bottomRight) const;
  bool covers(const Engine& e, Vec2 screen) const;
  // The screen box that the views around `o` leave it to be seen in; false when none clips it.
  static bool clipOf(const Engine& e, const GameObject& o, Vec2& topLeft, Vec2& bottomRight);
  // Whether the point of the screen shows `o`, not cut away by a view around it.
  static bool shownAt(const Engine& e, const GameObject& o, Vec2 screen);

  static void registerOps();

 private:
  Vec2 viewSize() const;
  Vec2 toLocal(Vec2 screenDelta) const;
  void measure();
  Vec2 clamped(Vec2 o) const;
  void apply();
  Vec2 pageOffset(int page) const;

  Vec2 base_, offset_, velocity_, lo_, hi_, target_;
  bool measured_ = false, dragging_ = false, gliding_ = false;
  int dragPage_ = 0;
};

}  // namespace dl
