/*
 * Forwards a behaviour's timers and routines to the running engine, with itself as their owner,
 * and reaches the scene through its object. The engine must be alive and the behaviour attached
 * when these are called.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dl {

bool Behaviour::isActiveAndEnabled() const { return enabled && obj().activeInHierarchy(); }

void Behaviour::invoke(const std::string& op, float delay) { Engine::get().invoke(this, op, delay); }

void Behaviour::cancelInvoke(const std::string& op) { Engine::get().cancelInvoke(this, op); }

bool Behaviour::isInvoking(const std::string& op) const { return Engine::get().isInvoking(this, op); }

void Behaviour::startRoutine(Routine r) { Engine::get().startRoutine(this, std::move(r)); }

void Behaviour::stopRoutines() { Engine::get().stopRoutines(this); }

Scene& Behaviour::scene() const { return *obj().scene(); }

}  // namespace dl
