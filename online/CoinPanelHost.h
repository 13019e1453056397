#pragma once
#include <string>

namespace dl {
class Text;
}

// What the coin panel needs of the screen it sits on (the upgrade screen or the market), which
// lives above online/ and so is reached through this.
class CoinPanelHost {
 public:
  virtual ~CoinPanelHost() = default;
  virtual void showmsg(const std::string& m) = 0;
  virtual dl::Text* coinLabel() = 0;
  // The upgrade screen's status line; the market has none.
  virtual dl::Text* statusLine() { return nullptr; }
  // The screen's own copy of the balance, after a reward changed it.
  virtual void coinsChanged(int /*balance*/) {}
};
