#pragma once

// Scene numbers: the position of each scene in the build's list. No other code writes a bare number.
struct SID {
  static constexpr int Login = 0;
  static constexpr int Menu = 1;
  static constexpr int MissionPick = 2;
  static constexpr int Act1 = 3;
  static constexpr int MenuStatic = 4;
  static constexpr int Upgrade = 5;
  static constexpr int Market = 6;
  static constexpr int Act2 = 7;
  static constexpr int Settings = 8;
  static constexpr int HelpPanel = 9;
  static constexpr int LoadScreen = 10;
  static constexpr int Count = 11;
};
