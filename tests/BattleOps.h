#pragma once
#include <string>

#include "battle/MissionController.h"
#include "platform/core/Arg.h"
#include "platform/core/Ops.h"

// Calls one of the battle's operations by name, as the scene's buttons and the scripts do.
inline void op(MissionController& m, const std::string& name, dl::Arg arg = dl::Arg::none()) {
  dl::Ops::get().call(m, name, arg);
}
inline void op(MissionController& m, const std::string& name, int v) { op(m, name, dl::Arg::ofInt(v)); }
inline void op(MissionController& m, const std::string& name, const char* v) { op(m, name, dl::Arg::ofString(v)); }
inline void op(MissionController& m, const std::string& name, const std::string& v) {
  op(m, name, dl::Arg::ofString(v));
}
