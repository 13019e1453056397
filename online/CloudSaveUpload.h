#pragma once
#include <functional>
#include <string>

// Makes the device's save the cloud record of a new account: the item, mission and upgrade
// children first, then the ten scalars in one update. The device counts as signed in for cloud
// purposes only once that update succeeded.
class CloudSaveUpload {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;
  static constexpr const char* kEmptyEmail = "EMPTY EMAIL ADDRESS";

  // Sets the four mirrors and TALOS as the composed record says, whatever follows. Returns false,
  // sending nothing and never calling `done`, when the e-mail is too short to be one.
  static bool run(const std::string& email, const std::string& displayName, Done done);

  // The unlocked-items map from the save; with `sync`, its unlocked items also go to the cloud
  // record of `email`.
  static void setGuns(bool sync, const std::string& email);
  // Replaces the cloud's mission map by the save's.
  static void syncMis(const std::string& email);
  static void syncUpgrades(const std::string& email);
};
