/*
 * Copies the loader's progress into its own object's image at every update.
 */
#include "shell/LoadingProgress.h"

#include "shell/SLoader.h"

void LoadingProgress::awake() { img = obj().get<dl::Image>(); }

void LoadingProgress::update() {
  if (img) img->fillAmount = SLoader::getLoadingProgress();
}
