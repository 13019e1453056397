#pragma once
#include <optional>
#include <vector>

namespace dl {
class GameObject;
}

// One phase of a mission: its entries in release order, each an enemy template with a count, a gap
// in spawn delays and, when the phase has shields, a shield value.
class MDetails {
 public:
  MDetails(std::vector<dl::GameObject*> e, std::vector<int> c, std::vector<int> g, bool a,
           std::optional<std::vector<int>> p)
      : ens(std::move(e)), count(std::move(c)), gap(std::move(g)), powers(std::move(p)), air(a) {}

  std::vector<dl::GameObject*> ens;
  std::vector<int> count;
  std::vector<int> gap;
  std::optional<std::vector<int>> powers;  // none: no entry of the phase is shielded
  bool air = false;
};
