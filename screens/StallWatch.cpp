/*
 * Restarts its count whenever the progress changes and reports a stall at the limit.
 */
#include "screens/StallWatch.h"

bool StallWatch::stalled(const Progress& now, long frame) {
  if (!seen_ || now != last_ || frame < since_) {
    seen_ = true;
    last_ = now;
    since_ = frame;
    return false;
  }
  return frame - since_ >= limit_;
}
