/*
 * Plays a toast as a coroutine that advances with the frames: play() runs fade() in, holds, runs
 * it out, then hides the objects and restores their colours.
 */
#include "shell/Toast.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/core/Visual.h"

// The text is taken by value because the routine outlives the call, and with it a caller's local
// string.
dl::Routine Toast::play(dl::Text* txt, dl::Image* back, std::string text, int seconds) {
  // Saved before fade() overwrites them. A second play() on the same label meanwhile would save
  // half-faded colours as the originals.
  const dl::Color textWas = txt->color;
  const dl::Color backWas = back ? back->color : dl::Color{};
  txt->text = text;
  txt->obj().setActive(true);
  if (back) back->obj().setActive(true);
  for (bool fadeIn : {true, false}) {
    dl::Routine f = fade(txt, back, fadeIn, 0.5f);
    f.resume();
    while (!f.done()) {
      co_await dl::WaitAwaiter{f.wait()};
      f.resume();
    }
    if (!fadeIn) break;
    float held = 0;
    while (held < static_cast<float>(seconds)) {
      held += dl::Engine::get().deltaTime();
      co_await dl::frames(1);
    }
  }
  txt->obj().setActive(false);
  if (back) back->obj().setActive(false);
  txt->color = textWas;
  if (back) back->color = backWas;
}

dl::Routine Toast::fade(dl::Text* txt, dl::Image* back, bool fadeIn, float duration) {
  const float from = fadeIn ? 0.0f : 1.0f, to = fadeIn ? 1.0f : 0.0f;
  float t = 0;
  while (t < duration) {
    t += dl::Engine::get().deltaTime();
    const float alpha = from + (to - from) * std::clamp(t / duration, 0.0f, 1.0f);
    if (txt) txt->color = {1, 1, 1, alpha};
    // The backdrop never gets fully opaque, so the screen stays readable behind the toast.
    if (back) back->color = {0, 0, 0, alpha / 1.2f};
    co_await dl::frames(1);
  }
}
