/*
 * Ends an account in three ways: record removal alone, full deletion with a wipe of the device, or
 * a sign-out that keeps the save. Deletion is a chain of callbacks, and each branch ends in the
 * wipe, which loads the login scene.
 */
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
  CloudQueue::drop(ctx().shared().email);
  auto& auth = ctx().services().auth;
  if (!auth) {
    remove(ctx().shared().email, [](bool, const std::string&) { signOutAndWipe(); });
    return;
  }
  // The e-mail is copied into the callback, which may still need it for the fallback removal after
  // the shared one has changed.
  auth->deleteUser([email = ctx().shared().email](bool ok, const std::string& error) {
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
  // The queue is dropped by e-mail, so this must come before the shared e-mail is cleared below.
  CloudQueue::drop(ctx().shared().email);
  if (auto& games = ctx().services().games) games->signOut();
  PlayerRecord::Account::setEmail("");
  ctx().shared().email = "";
}

void CloudSaveAccount::signOutAndWipe() {
  if (auto& games = ctx().services().games) games->signOut();
  {
    // The batch ends with this block, so the wipe and the queue drop are finished before the login
    // scene is loaded.
    PlayerRecord::Batch change;
    PlayerRecord::wipe();
    CloudQueue::drop(ctx().shared().email);  // what waits was this account's only
  }
  ctx().part<GamesReports>().clear();
  ctx().shared().email = "";
  if (ctx().shared().tmsc && ctx().shared().tmsc->isPlaying()) ctx().shared().tmsc->pause();
  dl::Engine::get().loadScene(SID::Login);
}
