/*
 * Hands changes of the resting state to KeptLists with the component itself.
 */
#include "platform/core/Component.h"

#include "platform/core/KeptLists.h"

namespace dl {

void Component::setResting(bool rest) { KeptLists::setResting(*this, rest); }

}  // namespace dl
