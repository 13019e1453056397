#pragma once
#include <functional>

namespace dl {
class Engine;
}

// The strong built-in player: plans ground and air guns from the phase descriptions, places each
// gun where it covers most of its route, replaces weak guns, buys pads and components when they
// pay off, refuels and boosts, and buys GP with bank coins only when lives are about to run out.
// It plays at x1 and only through taps a player could make.
std::function<void()> makeStrongBot(dl::Engine& e);
