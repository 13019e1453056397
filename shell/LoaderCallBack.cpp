/*
 * Passes its first update on to SLoader and ignores later ones.
 */
#include "shell/LoaderCallBack.h"

#include "shell/SLoader.h"

void LoaderCallBack::update() {
  if (!isFirstUpdate) return;
  isFirstUpdate = false;
  SLoader::LoaderCallback();
}
