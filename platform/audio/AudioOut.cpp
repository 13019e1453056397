#include "platform/audio/AudioOut.h"

namespace dl {

// Defined here so the vtable lives in one object file.
AudioOut::~AudioOut() = default;

}  // namespace dl
