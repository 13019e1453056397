#pragma once
#include <functional>
#include <string>

// The ends of a cloud account: its record removed to start anew, or the account deleted.
class CloudSaveAccount {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;
  // Removes the cloud record of `email`; `done` hears whether it went.
  static void remove(const std::string& email, Done done);
  // Deletes the signed-in player's account on the server (its record with it; a server that cannot
  // delete it still has the record removed); then, whether or not that worked, signs out, wipes
  // the device and goes back to the login scene.
  static void deleteSignedIn();
  // Sign out of the games service, wipe the save, hush the title music and reload the login scene.
  static void signOutAndWipe();
  // The account was deleted from another device: sign out and forget the e-mail, keeping the save.
  static void signOutKeepingSave();
};
