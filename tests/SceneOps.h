#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Arg.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ops.h"

// Calls a behaviour's operation by name, as the scene's controls do; one the registry cannot run
// fails the test.
inline void callOp(dl::Behaviour& b, const std::string& name, dl::Arg arg = dl::Arg::none()) {
  if (!dl::Ops::get().call(b, name, arg)) ADD_FAILURE() << "no operation " << name;
}
inline void callOp(dl::Behaviour& b, const std::string& name, int v) { callOp(b, name, dl::Arg::ofInt(v)); }
