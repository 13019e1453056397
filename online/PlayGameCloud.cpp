// The cloud save's operations on the sign-in controller: the texts and panels a player sees, over
// the record logic of the CloudSave classes.
#include "online/CloudSaveAccount.h"
#include "online/CloudSaveRestore.h"
#include "online/CloudSaveUpload.h"
#include "online/PlayGame.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "shell/GlobalData.h"
#include "shell/Palette.h"
#include "shell/PlayerRecord.h"

namespace {
const char* const kContinue = "CONTINUE SIGN IN";
// Must stay equal to the signed-in text in PlayGame.cpp: update() compares msg with that text to
// know the line is idle, and only over an idle line does it show the count of waiting changes.
const char* const kSignedUp = "YOU HAVE SUCCESSFULLY SIGNED UP WITH YOUR DUSTLINE ONLINE ACCOUNT.";
const char* const kUploadFailed = " - SIGN IN FAILED (PLEASE CHECK YOUR NETWORK CONNECTION AND RESTART THE GAME)";
const char* const kSignOut = "SIGN OUT FROM DUSTLINE ONLINE";
const char* const kSignOutAnew = "SIGN OUT FROM THE DUSTLINE ONLINE";
const char* const kFetching = "DETCHING DATA FROM YOUR OLD ACCOUNT...";
const char* const kFetched = "SUCCESSFULLY DATA FETCHED FROM THE CLOUD";
const char* const kRemoving = "REMOVING THE OLD ACCOUNT...";
const char* const kNotSignedUp = "YOU HAVEN't SIGNED UP YET";
const char* const kErasing = "ERASING ALL THE DATA...";

// A scene without the panel leaves the pointer null, and the call then does nothing.
void setOpen(dl::Animator* panel, bool open) {
  if (panel) panel->setBool("open", open);
}
}  // namespace

void PlayGame::showSignedIn(const char* label) {
  // Tells update() that the signed-in look is already up; otherwise it would see a change of state
  // and put its own label over the one given here.
  shownSignedIn_ = true;
  signedOutNote().clear();
  if (parts.inout_text) parts.inout_text->text = label;
  if (parts.inout_back) parts.inout_back->color = Palette::signInButton(true);
}

void PlayGame::uploadAccount(const std::string& displayName, bool anew) {
  // The texts here are set on msg directly; update() notices that msg differs from logged_ and
  // passes it to say(), which logs it.
  msg = kContinue;
  dl::ObjHandle self = obj().handle();
  const bool sent = CloudSaveUpload::run(em, displayName, [this, self, anew](bool ok, const std::string&) {
    if (!self) return;
    if (!ok) {
      // Appended to the text already standing, so the player reads "CONTINUE SIGN IN - SIGN IN
      // FAILED" and the advice after it.
      msg += kUploadFailed;
      return;
    }
    msg = kSignedUp;
    showSignedIn(anew ? kSignOutAnew : kSignOut);
    if (anew) closeFetchPanel();
  });
  if (!sent) msg = CloudSaveUpload::kEmptyEmail;
}

void PlayGame::askToFetch() { setOpen(parts.fetch_panel, true); }
void PlayGame::closeFetchPanel() { setOpen(parts.fetch_panel, false); }
void PlayGame::closeDeletePanel() { setOpen(parts.delete_panel, false); }

void PlayGame::fetchOldData() {
  msg = kFetching;
  CloudSaveRestore::Plan plan;
  // An empty string means the record could be read. The plan is applied only after that, so a
  // refused record changes nothing on the device.
  if (std::string problem = CloudSaveRestore::read(udata, plan); !problem.empty()) {
    // Nothing was touched: the panel stays for another try or for starting anew.
    dl::logLine("fetch of the old account refused: " + problem);
    msg += " , " + problem;
    return;
  }
  CloudSaveRestore::apply(plan, em);
  showSignedIn(kSignOut);
  msg = kFetched;
  closeFetchPanel();
}

void PlayGame::syncNewDataAsANewAccount() {
  msg = kRemoving;
  dl::ObjHandle self = obj().handle();
  CloudSaveAccount::remove(em, [this, self](bool ok, const std::string&) {
    // The new record is written only once the old one is reported removed, since both belong to
    // the same address in em. Passing true makes a successful upload close the fetch panel.
    if (ok && self) uploadAccount(newUser.displayName, true);
  });
}

void PlayGame::askToDeleteAccount() {
  // The panel opens only if the address is held in memory, is present in the player's record and
  // the session is authenticated.
  if (!ctx().shared().email.empty() && PlayerRecord::has(PlayerRecord::Account::EMAIL) && ctx().authentic())
    setOpen(parts.delete_panel, true);
  else msg = kNotSignedUp;
}

void PlayGame::deleteAccount() {
  // Only a signed-in player has a record to delete; nobody else's device is wiped by it.
  if (ctx().shared().email.empty()) {
    msg = kNotSignedUp;
    return;
  }
  msg = kErasing;
  // A note left from an earlier sign-out would otherwise replace the plain signed-out text.
  signedOutNote().clear();
  CloudSaveAccount::deleteSignedIn();
}

void PlayGame::registerCloudOps() {
  auto& ops = dl::Ops::get();
  // Only the first entry spells out std::pair; the list takes its element type from it, so
  // whichever entry stands first must do so.
  for (auto [name, fn] : {std::pair{"askToFetch", &PlayGame::askToFetch},
                          {"closeFetchPanel", &PlayGame::closeFetchPanel},
                          {"closeDeletePanel", &PlayGame::closeDeletePanel},
                          {"fetchOldData", &PlayGame::fetchOldData},
                          {"syncNewDataAsANewAccount", &PlayGame::syncNewDataAsANewAccount},
                          {"askToDeleteAccount", &PlayGame::askToDeleteAccount},
                          {"deleteAccount", &PlayGame::deleteAccount}})
    ops.op<PlayGame>(name, fn);
}
