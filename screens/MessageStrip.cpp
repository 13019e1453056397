#include "screens/MessageStrip.h"

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Text.h"

void MessageStrip::show(dl::Behaviour& host, dl::Text* text, dl::Animator* anim, const std::string& m) {
  if (text) text->text = m;
  if (anim) anim->setBool("bool", true);
  // A newer message gets its own full second on the strip.
  host.cancelInvoke("resetAnim");
  host.invoke("resetAnim", 1.0f);
}

void MessageStrip::hide(dl::Animator* anim) {
  if (anim) anim->setBool("bool", false);
}
