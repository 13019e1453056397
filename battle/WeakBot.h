#pragma once
#include <functional>

namespace dl {
class Engine;
}

// A player of little skill, for balance figures: it builds the cheapest unlocked gun that hits
// the units the phase text announces (ground or air) on the first free pad along their route,
// refuels a gun whose ring shows low fuel, and starts the next phase. It never sells, never buys
// pads or components, boosts nothing and keeps to x1; it taps only what a player's tap reaches.
std::function<void()> makeWeakBot(dl::Engine& e);
