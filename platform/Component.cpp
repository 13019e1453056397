/*
 * Passes a component's resting change on to KeptLists, its friend class.
 */
#include "platform/Component.h"

#include "platform/KeptLists.h"

namespace dl {

void Component::setResting(bool rest) { KeptLists::setResting(*this, rest); }

}  // namespace dl
