/*
 * Turns the local save into a cloud record and, once the cloud confirms it, signs the device in
 * under that e-mail. The record is composed first and the shared state takes its numbers from it.
 * The item, mission and upgrade children are then sent without waiting for an answer, and the
 * scalar update follows with a callback. That callback alone drops the superseded queue entries
 * and stores the e-mail.
 */
#include "online/CloudSaveUpload.h"

#include "online/CloudSave.h"
#include "online/CloudSaveRecord.h"
#include "platform/core/Log.h"
#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"
#include "shell/PlayerRecord.h"

using nlohmann::json;

namespace {
// Expects the key to be present and to hold a string that starts with a number: a missing key,
// another JSON type or a text without digits throws.
int number(const json& record, const char* key) { return std::stoi(record.at(key).get<std::string>()); }
}  // namespace

// True means that `done`, if given, is called: at once when there is no cloud database, otherwise
// with the update's answer.
bool CloudSaveUpload::run(const std::string& email, const std::string& displayName, Done done) {
  const json record = CloudSaveRecord::account(email, displayName);
  ctx().shared().refiller_loading_time = number(record, "rrt");
  ctx().shared().megabooster_loading_time = number(record, "brt");
  ctx().shared().current_max = number(record, "bid");
  ctx().shared().init_gamepoints = number(record, "intgp");
  PlayerRecord::Bank::setItem(GlobalData::TALOS);
  ctx().shared().idata[GlobalData::TALOS] = true;
  if (email.size() < 2) return false;
  // The whole record goes now: once it is there, what waited for it until now is superseded.
  const std::int64_t superseded = CloudQueue::mark();

  setGuns(true, email);
  syncMis(email);
  syncUpgrades(email);
  std::optional<dl::CloudRef> ref = CloudSave::record(email);
  if (!ref) {
    if (done) done(false, "no cloud database");
    return true;
  }
  // The callback may run after this call has returned, so it holds its own copies of the e-mail
  // and the mark.
  ref->update(record, [email, superseded, done = std::move(done)](bool ok, const std::string& error) {
    // The device is signed in even if the screen that asked has gone meanwhile.
    if (ok) {
      // Groups the queue drop and the stored e-mail into one commit.
      PlayerRecord::Batch change;
      CloudQueue::drop(email, superseded);
      PlayerRecord::Account::setEmail(email);
      ctx().shared().email = email;
    } else {
      dl::logLine("account record upload failed: " + error);
    }
    if (done) done(ok, error);
  });
  return true;
}

// The shared item map is refilled even when nothing is to be sent.
void CloudSaveUpload::setGuns(bool sync, const std::string& email) {
  ctx().shared().fillItems();
  if (!sync) return;
  std::optional<dl::CloudRef> ref = CloudSave::record(email);
  if (!ref) return;
  // Writes one child per unlocked item, where the mission map is set as a whole.
  for (const std::string& key : CloudSaveRecord::items()) ref->child("items").child(key).set("1");
}

void CloudSaveUpload::syncMis(const std::string& email) {
  if (std::optional<dl::CloudRef> ref = CloudSave::record(email)) ref->child("mis").set(CloudSaveRecord::missions());
}

void CloudSaveUpload::syncUpgrades(const std::string& email) {
  std::optional<dl::CloudRef> ref = CloudSave::record(email);
  if (!ref) return;
  for (const auto& [key, level] : CloudSaveRecord::upgrades()) ref->child("upgrades").child(key).set(level);
}
