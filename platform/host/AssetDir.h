#pragma once
#include <string>
#include <vector>

namespace dl {

// The folder that holds the game's assets: DUSTLINE_ASSETS when set; else the installed copy
// beside the program (../share/dustline from its folder); else, for a program that still lies in
// the build folder it was built in, the source tree's. Empty when none of them holds the scenes;
// `tried` then names every place looked at.
std::string findAssetDir(std::vector<std::string>& tried);

}  // namespace dl
