#include "platform/host/WindowHost.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <string>

#include "platform/audio/MixerAudioOut.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/SpritesAhead.h"
#include "platform/host/TexturesAhead.h"
#include "platform/render/Blur.h"
#include "platform/render/Fonts.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteScale.h"
#include "platform/script/FrameTimes.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/TextEntry.h"

namespace dl {

namespace {
constexpr const char* kX = "win_x";
constexpr const char* kY = "win_y";
constexpr const char* kW = "win_w";
constexpr const char* kH = "win_h";
constexpr const char* kFull = "win_full";
constexpr int kMinSide = 320, kMaxSide = 16384;
// Spare time a frame gives to drawing the next scenes' sprites ahead.
constexpr std::chrono::microseconds kAheadPerFrame{3000};
// And to the labels and page uploads of the scenes that come next.
constexpr std::chrono::microseconds kTexturesPerFrame{1500};
// And to making the textures a backdrop's first grab would otherwise make in the frame it opens.
constexpr std::chrono::microseconds kGrabPerFrame{2000};
// A frame that switched scenes, or whose tick took this long (a backdrop's grab and blur), leaves
// the work ahead to the next, but never to more than a few in a row. Only the tick counts: a slow
// machine's steady drawing must not starve the work ahead.
constexpr std::chrono::milliseconds kBusyTick{4};
constexpr int kMostPutOff = 3;

// Whether a window at this place would show on one of the displays there are now.
bool onSomeDisplay(int x, int y, int w, int h) {
  SDL_Point centre{x + w / 2, y + h / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&centre, &b)) return true;
  }
  return false;
}
// Ctrl+V, Shift+Insert and the paste key all paste into a focused field.
bool isPaste(const SDL_Keysym& k) {
  return k.sym == SDLK_PASTE || (k.sym == SDLK_v && (k.mod & KMOD_CTRL)) ||
         (k.sym == SDLK_INSERT && (k.mod & KMOD_SHIFT));
}

// A held Backspace keeps erasing in a field, as everywhere else; game keys never repeat.
bool editKey(SDL_Keycode k) { return TextEntry::active() && k == SDLK_BACKSPACE; }

}  // namespace

WindowHost::WindowHost(Engine& e) : e_(e) {}

WindowHost::~WindowHost() {
  if (window_) saveState();
  textures_.reset();
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// A size or place the save cannot mean (hand-edited, another screen since) falls back to the
// default: 1280x720, centred.
WindowHost::Rect WindowHost::savedRect() const {
  const PrefsStore& p = e_.prefs();
  Rect r{-1, -1, p.getInt(kW, Engine::kWidth), p.getInt(kH, Engine::kHeight)};
  if (r.w < kMinSide || r.w > kMaxSide || r.h < kMinSide || r.h > kMaxSide)
    r = {-1, -1, Engine::kWidth, Engine::kHeight};
  if (p.hasKey(kX) && p.hasKey(kY) && onSomeDisplay(p.getInt(kX, 0), p.getInt(kY, 0), r.w, r.h)) {
    r.x = p.getInt(kX, 0);
    r.y = p.getInt(kY, 0);
  }
  return r;
}

bool WindowHost::fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP); }

void WindowHost::trackWindowed() {
  if (!window_ || fullscreen()) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void WindowHost::saveState() {
  trackWindowed();
  PrefsStore& p = e_.prefs();
  PrefsStore::Batch together(p);  // one window state, never half of one
  p.setInt(kFull, fullscreen() ? 1 : 0);
  p.setInt(kX, windowed_.x);
  p.setInt(kY, windowed_.y);
  p.setInt(kW, windowed_.w);
  p.setInt(kH, windowed_.h);
}

bool WindowHost::closed() const { return closed_ || e_.quitting(); }

std::string WindowHost::window() const {
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"w\":" + std::to_string(w) +
         ",\"h\":" + std::to_string(h) + ",\"fullscreen\":" + (fullscreen() ? "true" : "false") + "}";
}

bool WindowHost::open(std::optional<bool> fullscreen, std::string& error) {
  if (!Fonts::available(error)) return false;
  // Touch is handled as touch; synthesised mouse events would tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window (no display?): ") + SDL_GetError();
    return false;
  }
  bool full = fullscreen.value_or(e_.prefs().getInt(kFull, 0) == 1);
  windowed_ = savedRect();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int x = windowed_.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : windowed_.x;
  int y = windowed_.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : windowed_.y;
  window_ = SDL_CreateWindow("Dustline", x, y, windowed_.w, windowed_.h, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, Engine::kWidth, Engine::kHeight);
  setIcon();
  trackWindowed();
  draw_ = std::make_unique<SdlRenderer>(renderer_);
  ahead_ = std::make_unique<SpritesAhead>(e_);
  textures_ = std::make_unique<TexturesAhead>(e_, *draw_);
  auto mixer = std::make_unique<MixerAudioOut>();
  if (mixer->open()) e_.setAudio(std::move(mixer));
  else logLine("no sound device; playing silently");
  return true;
}

// The game's logo, drawn from its vector definition as the installed menu icons are, so the
// window shows it wherever the program runs from (the build folder has no installed icons).
void WindowHost::setIcon() {
  constexpr int kIconSize = 64;
  const nlohmann::json* def = e_.sprites().definition(kIconSprite);
  if (!def) {
    logLine(std::string("no window icon: no sprite ") + kIconSprite);
    return;
  }
  const RgbaImage img = rasterize(scaledSprite(*def, kIconSize), kIconSprite);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.px.data()), img.w, img.h, 32, img.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window_, s);  // SDL keeps a copy
  SDL_FreeSurface(s);
}

void WindowHost::toggleFullscreen() {
  bool full = fullscreen();
  trackWindowed();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back in a window, it takes the place and size it had before.
  if (full && windowed_.w > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

void WindowHost::handle(const SDL_Event& ev) {
  if (locked_ && ev.type != SDL_QUIT) return;
  switch (ev.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) trackWindowed();
      break;
    case SDL_KEYDOWN:
      if (ev.key.keysym.sym == SDLK_F11 || (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))
        toggleFullscreen();
      else if (isPaste(ev.key.keysym)) KeyInput::press("Paste");
      else if (!ev.key.repeat || editKey(ev.key.keysym.sym)) KeyInput::press(KeyInput::nameOf(ev.key.keysym.sym));
      break;
    case SDL_TEXTINPUT: TextEntry::type(ev.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_RIGHT && ev.button.which != SDL_TOUCH_MOUSEID) e_.back();
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
        mouseHeld_ = true;
        e_.pointerDown(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      // Unpressed, a mouse's moves are hovers, which previews follow.
      if (ev.motion.which != SDL_TOUCH_MOUSEID)
        e_.pointerMove(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
        mouseHeld_ = false;
        e_.pointerUp(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      }
      break;
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      float lx = 0, ly = 0;
      SDL_RenderWindowToLogical(renderer_, mx, my, &lx, &ly);
      const float steps = ev.wheel.preciseY * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      e_.wheel(Vec2(lx, ly), steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      float lx = 0, ly = 0;
      SDL_RenderWindowToLogical(renderer_, static_cast<int>(ev.tfinger.x * static_cast<float>(w)),
                                static_cast<int>(ev.tfinger.y * static_cast<float>(h)), &lx, &ly);
      Vec2 p(lx, ly);
      if (ev.type == SDL_FINGERDOWN) e_.pointerDown(p);
      else if (ev.type == SDL_FINGERMOTION) e_.pointerMove(p);
      else e_.pointerUp(p);
      break;
    }
    default: break;
  }
}

void WindowHost::send(Input in, float x, float y, const std::string& key) {
  SDL_Event ev{};
  if (in == Input::Key) {
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = KeyInput::codeOf(key);
  } else if (in == Input::Move) {
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = static_cast<Sint32>(x);
    ev.motion.y = static_cast<Sint32>(y);
  } else {
    ev.type = in == Input::Up ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
    ev.button.button = in == Input::RightClick ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    ev.button.x = static_cast<Sint32>(x);
    ev.button.y = static_cast<Sint32>(y);
  }
  handle(ev);
}

void WindowHost::pace() {
#ifdef __EMSCRIPTEN__
  return;  // the browser's frame callback paces the page, and a wait there would only spin
#endif
  int fps = e_.targetFrameRate() > 0 ? e_.targetFrameRate() : 60;
  uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t step = freq / static_cast<uint64_t>(fps);
  uint64_t now = SDL_GetPerformanceCounter();
  if (nextFrame_ == 0 || now > nextFrame_ + step * 4) nextFrame_ = now;
  nextFrame_ += step;
  if (nextFrame_ > now) SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000 / freq));
}

void WindowHost::prepareGrab() {
  if (!Blur::backdrops()) return;
  // The frame a backdrop shows has a texture of its own: the next one to open finds it made.
  draw_->spareTexture(Engine::kWidth, Engine::kHeight);
  const void* scene = &e_.scene();
  if (grabReady_ == scene) return;
  if (e_.prepareGrab(std::chrono::steady_clock::now() + kGrabPerFrame)) grabReady_ = scene;
}

void WindowHost::frame() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(ev);
  if (closed()) return;
  if (times_) times_->begin();
  const auto start = std::chrono::steady_clock::now();
  const void* scene = &e_.scene();
  e_.tick(1.0f / 60.0f);
  const bool busy = scene != &e_.scene() || std::chrono::steady_clock::now() - start > kBusyTick;
  if (times_) times_->ticked();
  draw_->draw(e_);
  SDL_RenderPresent(renderer_);
  if (times_) times_->shown();
  // After the frame is shown, so the first frame of all comes no later.
  putOff_ = busy && putOff_ < kMostPutOff ? putOff_ + 1 : 0;
  if (putOff_ == 0) {
    ahead_->step(kAheadPerFrame);
    textures_->step(kTexturesPerFrame);
    prepareGrab();
  }
  if (times_) times_->end(e_.frameCount(), e_.sceneId());
  pace();
}

// Reads back what the window itself draws, letterbox and all, so a window test sees the real frame.
bool WindowHost::shot(const std::string& path, std::string& error) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  draw_->draw(e_);
  SDL_RenderSetViewport(renderer_, nullptr);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  SDL_RenderSetLogicalSize(renderer_, Engine::kWidth, Engine::kHeight);
  if (!ok) error = std::string("cannot read the window: ") + SDL_GetError();
  else if (IMG_SavePNG(s, path.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    ok = false;
  }
  SDL_FreeSurface(s);
  SDL_RenderPresent(renderer_);
  return ok;
}

void WindowHost::loop() {
  while (!closed()) frame();
}

}  // namespace dl
