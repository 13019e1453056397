#include "online/CloudSaveAccount.h"

#include "online/CloudSave.h"
#include "online/GamesReports.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"
#include "shell/SID.h"

void CloudSaveAccount::remove(const std::string& email, Done done) {
  std::optional<dl::CloudRef> ref = CloudSave::record(email);
  if (!ref) {
    if (done) done(false, "no cloud database");
    return;
  }
  ref->remove([done = std::move(done)](bool ok, const std::string& error) {
    if (!ok) dl::logLine("cloud record removal failed: " + error);
    if (done) done(ok, error);
  });
}

void CloudSaveAccount::deleteSignedIn() {
  // A write still waiting would bring part of the record back after its removal.
  CloudQueue::drop(GlobalData::email);
  auto& auth = dl::Services::get().auth;
  if (!auth) {
    remove(GlobalData::email, [](bool, const std::string&) { signOutAndWipe(); });
    return;
  }
  auth->deleteUser([email = GlobalData::email](bool ok, const std::string& error) {
    if (ok) {
      dl::logLine("cloud account deleted");
      signOutAndWipe();
      return;
    }
    dl::logLine("cloud account deletion failed: " + error);
    remove(email, [](bool, const std::string&) { signOutAndWipe(); });
  });
}

void CloudSaveAccount::signOutKeepingSave() {
  CloudQueue::drop(GlobalData::email);
  if (auto& games = dl::Services::get().games) games->signOut();
  PlayerRecord::setEmail("");
  GlobalData::email = "";
}

void CloudSaveAccount::signOutAndWipe() {
  if (auto& games = dl::Services::get().games) games->signOut();
  {
    PlayerRecord::Batch change;
    PlayerRecord::wipe();
    CloudQueue::drop(GlobalData::email);  // what waits was this account's only
  }
  GamesReports::get().clear();
  GlobalData::email = "";
  if (GlobalData::tmsc && GlobalData::tmsc->isPlaying()) GlobalData::tmsc->pause();
  dl::Engine::get().loadScene(SID::Login);
}
