/*
 * A tap dispatches a binding that carries just the op name, and logs it when nothing takes it.
 */
#include "units/RingOp.h"

#include "platform/core/Binding.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

void RingOp::describe(dl::Fields& f) { f.val("op", op); }

void RingOp::onTap() {
  dl::Binding b;
  b.op = op;
  if (!dl::Engine::get().dispatch(b)) dl::logLine("ring option: no behaviour runs " + op);
}
