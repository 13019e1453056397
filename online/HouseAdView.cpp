/*
 * Builds house advertisements out of UI objects in the persistent scene and runs their countdown.
 * build() makes a root with the view on it, stores kind, length and events, then lays out either
 * the banner or the full-screen form. For the full-screen kinds update() advances the time, plays
 * the clip and, at the end, reveals the close button and reports a finished reward. The button and
 * the back gesture both end in closeAd(), which destroys the root and then tells the owner.
 */
#include "online/HouseAdView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"
#include "platform/ui/Button.h"

namespace dl {

namespace {

using nlohmann::json;

// Above every scene's own pieces, dialogues and toasts included.
constexpr int kOrder = 5000;
// The banner lies under the scene's message strips, panels and dialogues, over its backgrounds.
constexpr int kBannerOrder = 20;

// The lists below are picked from by turn, so entries may be added or reordered without touching
// the layout code.
struct Creative {
  const char* picture;  // a sprite, or a frame clip for the rewarded ones
  const char* title;
  const char* line;
};

const Creative kBanners[] = {
    {"tur_bors", "BORS", "Two barrels, twice the dust. In the market now."},
    {"ag1", "ZAT", "Keep the night sky clear over the Kalahari."},
    {"booster", "BOOSTER", "Fit it once, fire faster all battle long."},
};

const Creative kCards[] = {
    {"act_pic_2", "KALAHARI NIGHT TIME", "Twelve missions after dark. Are your guns ready?"},
    {"g3", "SOLO", "One shot, one behemoth. Find it in the market."},
    {"builder_4", "MEET MORD", "He builds as fast as Kelly, even in the middle of a battle."},
    {"item_refill", "MEGA REFILLER", "Refuel every gun on the line with one tap."},
};

// These pictures are looked up as frame clips first; a name without a clip is used as a sprite
// name instead.
const Creative kClips[] = {
    {"tut_gun_fire", "TALOS HOLDS THE LINE", "Upgrade its damage and range between battles."},
    {"tut_zat_fire", "ZAT AGAINST THE AIR", "Bombers and gunships fall to the anti-air gun."},
    {"tut_jelly", "BLOB SLOWS THEM DOWN", "Its jelly holds a column in front of your guns."},
    {"tut_refuel", "KEEP THE OIL FLOWING", "A dry gun is silent: refuel it from its ring."},
};

template <size_t N>
const Creative& pick(const Creative (&list)[N], int index) {
  // Any index lands in the list: with four entries 5 gives entry 1 and -3 gives entry 3.
  return list[static_cast<size_t>(index < 0 ? -index : index) % N];
}

// The largest size of the sprite's shape that fits the box.
Vec2 fit(Vec2 native, Vec2 box) {
  // A sprite without a usable size takes the whole box, which also avoids dividing by zero.
  if (native.x <= 0 || native.y <= 0) return box;
  // The smaller ratio wins so that both sides fit: 100x50 in a 48x48 box gives k = 0.48 and 48x24.
  const float k = std::min(box.x / native.x, box.y / native.y);
  return {native.x * k, native.y * k};
}

// Every picture, text and button object is made here as a child of `parent`, so destroying the
// root in closeAd() is enough to remove the advertisement.
GameObject& piece(GameObject& parent, const std::string& name, Vec2 pos) {
  GameObject& o = Engine::get().persistent().create(name, &parent);
  o.ui = true;
  o.localPos = pos;
  return o;
}

Image& image(GameObject& parent, const std::string& name, Vec2 pos, const json& def) {
  auto& img = piece(parent, name, pos).add<Image>();
  img.load(def);
  return img;
}

Text& text(GameObject& parent, const std::string& name, Vec2 pos, const json& def) {
  auto& t = piece(parent, name, pos).add<Text>();
  t.load(def);
  return t;
}

}  // namespace

// The fields are set before the layout runs, because buildFull() reads the kind and its first
// countdown text needs the length.
GameObject& HouseAdView::build(Kind kind, int index, float seconds, Events events) {
  GameObject& root = Engine::get().persistent().create(kind == Kind::Banner ? "ad_banner" : "ad_full");
  root.ui = true;
  auto& view = root.add<HouseAdView>();
  view.kind_ = kind;
  view.seconds_ = seconds;
  view.events_ = std::move(events);
  if (kind == Kind::Banner) view.buildBanner(index);
  else view.buildFull(index);
  return root;
}

// The strip carries no button and its pictures let taps through; closeAd(), onBack() and update()
// all leave a banner alone.
void HouseAdView::buildBanner(int index) {
  const Creative& c = pick(kBanners, index);
  GameObject& strip = piece(obj(), "ad_strip", {0, kBannerY});
  strip.add<Image>().load(
      {{"sprite", "mk_strip"}, {"size", {kBannerWidth, kBannerHeight}}, {"order", kBannerOrder}, {"raycast", false}});
  const Vec2 pic = fit(Engine::get().spriteSize(c.picture), {48, 48});
  // The picture's centre is at -234 + 34 = -200, so at its full 48 pixels it spans -224 to -176,
  // short of the words, which start at -168.
  image(strip, "ad_pic", {-kBannerWidth / 2 + 34, 0},
        {{"sprite", c.picture}, {"size", {pic.x, pic.y}}, {"order", kBannerOrder + 1}, {"raycast", false}});
  // The words fill the strip between the picture and the AD tag, from the left.
  const float left = -kBannerWidth / 2 + 66, right = kBannerWidth / 2 - 34, mid = (left + right) / 2;
  // The text is placed by the centre of its box: left -168 and right 200 give a middle of 16 and a
  // width of 368.
  text(strip, "ad_title", {mid, 11},
       {{"text", c.title},
        {"size", 18},
        {"font", "bold"},
        {"color", "#ffe27a"},
        {"align", "left"},
        {"box", {right - left, 22}},
        {"order", kBannerOrder + 1}});
  text(strip, "ad_line", {mid, -12},
       {{"text", c.line},
        {"size", 15},
        {"color", "#fff1d6"},
        {"align", "left"},
        {"box", {right - left, 20}},
        {"order", kBannerOrder + 1}});
  text(strip, "ad_tag", {kBannerWidth / 2 - 18, 18},
       {{"text", "AD"}, {"size", 12}, {"font", "bold"}, {"color", "#f3c98b"}, {"order", kBannerOrder + 1}});
}

// Shared by interstitial and rewarded; the kind decides the list, the tag, the animation and
// whether the close button shows from the start.
void HouseAdView::buildFull(int index) {
  const bool clip = kind_ == Kind::Rewarded;
  const Creative& c = clip ? pick(kClips, index) : pick(kCards, index);
  // The dim catches every tap: nothing beneath answers while the advertisement shows.
  image(obj(), "ad_dim", {0, 0},
        {{"sprite", "white"}, {"size", {1280, 720}}, {"color", "#0a0604e6"}, {"order", kOrder}});
  image(obj(), "ad_frame", {0, 10},
        {{"sprite", "mk_panel"}, {"size", {760, 520}}, {"order", kOrder + 1}, {"raycast", false}});
  text(obj(), "ad_tag", {-330, 240},
       {{"text", clip ? "REWARDED AD" : "AD"},
        {"size", 16},
        {"font", "bold"},
        {"color", "#f3c98b"},
        {"align", "left"},
        {"order", kOrder + 2}});
  // Stays the creative's own name unless a clip with frames is found, so there is a sprite name to
  // show either way.
  std::string first = c.picture;
  if (clip) {
    if (const Engine::Clip* frames = Engine::get().clip(c.picture)) {
      frames_ = frames->frames;
      // Falls back to 8 frames a second when the clip gives no positive rate.
      fps_ = frames->fps > 0 ? frames->fps : 8;
      if (!frames_.empty()) first = frames_.front();
    }
  }
  image(obj(), "ad_pic_frame", {0, 70},
        {{"sprite", "mk_pic_frame"}, {"size", {290, 260}}, {"order", kOrder + 2}, {"raycast", false}});
  // The size is worked out from the first frame alone; update() swaps the sprite and leaves the
  // size, so a clip's frames should share one shape.
  const Vec2 size = fit(Engine::get().spriteSize(first), {250, 220});
  picture_ = &image(obj(), "ad_pic", {0, 70},
                    {{"sprite", first}, {"size", {size.x, size.y}}, {"order", kOrder + 3}, {"raycast", false}});
  text(obj(), "ad_title", {0, -92},
       {{"text", c.title},
        {"size", 38},
        {"font", "bold"},
        {"color", "#ffe27a"},
        {"shadow", true},
        {"order", kOrder + 2}});
  text(obj(), "ad_line", {0, -136}, {{"text", c.line}, {"size", 22}, {"color", "#fff1d6"}, {"order", kOrder + 2}});
  countdown_ = &text(obj(), "ad_countdown", {0, -200},
                     {{"text", ""}, {"size", 22}, {"font", "bold"}, {"color", "#f3c98b"}, {"order", kOrder + 2}});
  close_ = &piece(obj(), "ad_close", {342, 232});
  close_->add<Image>().load({{"sprite", "leak_close"}, {"size", {56, 56}}, {"order", kOrder + 3}});
  // The button reaches closeAd() by operation name and by the root's name, so registerOps() must
  // have run and the two names must agree.
  close_->add<Button>().load({{"op", "closeAd"}, {"target", obj().name}});
  // A rewarded clip may be closed at any time (and pays nothing then); an interstitial only later.
  close_->setActive(clip);
  // Fills in the text at once, before the first update().
  showCountdown();
}

void HouseAdView::showCountdown() {
  if (!countdown_) return;
  // Rounds up, so the last second reads 1 and not 0. The small tolerance absorbs float error:
  // 3.00001 seconds left shows 3, where a plain ceil would show 4.
  const int left = static_cast<int>(std::ceil(seconds_ - elapsed_ - 1e-4f));
  if (kind_ == Kind::Rewarded)
    countdown_->text = finished_ ? "Reward earned: close the Ad" : "Reward in " + std::to_string(left) + " s";
  else countdown_->text = left > 0 ? "You can close this Ad in " + std::to_string(left) + " s" : "";
}

void HouseAdView::update() {
  if (kind_ == Kind::Banner) return;
  elapsed_ += Engine::get().deltaTime();
  // Loops by elapsed time, not by frames drawn: at 8 a second, 1.5 s is step 12, which in a
  // five-frame clip is frame 2.
  if (!frames_.empty() && picture_) picture_->sprite = frames_[static_cast<size_t>(elapsed_ * fps_) % frames_.size()];
  // The flag makes this block run once, so the reward is reported a single time however long the
  // card stays open.
  if (!finished_ && elapsed_ >= seconds_) {
    finished_ = true;
    if (close_) close_->setActive(true);
    if (kind_ == Kind::Rewarded && events_.finished) events_.finished();
  }
  showCountdown();
}

bool HouseAdView::onBack() {
  if (kind_ == Kind::Banner) return false;
  // An interstitial whose button is still hidden swallows the gesture; a rewarded clip closes,
  // even before its end.
  if (close_ && close_->activeSelf()) closeAd();
  return true;  // while it shows, the back gesture goes nowhere else
}

void HouseAdView::closeAd() {
  // The button's state is the permission to close: hidden means too early or already closing, so a
  // second call does nothing.
  if (kind_ == Kind::Banner || !close_ || !close_->activeSelf()) return;
  close_->setActive(false);
  // The callback and the result are taken into locals first, because destroying the root takes
  // this view and its members with it.
  auto closed = std::move(events_.closed);
  const bool done = finished_;
  Engine::get().persistent().destroy(&obj());
  // Runs last and touches no member, so the owner is free to build another advertisement from it.
  // False tells it that a rewarded clip was cut short.
  if (closed) closed(done);
}

// Makes closeAd known under the name the close button's definition uses.
void HouseAdView::registerOps() {
  Ops& ops = Ops::get();
  ops.cls<HouseAdView>();
  ops.op<HouseAdView>("closeAd", &HouseAdView::closeAd);
}

}  // namespace dl
