#pragma once
#include <functional>
#include <string>

// The ends of a cloud account: its record removed to start anew, or the account deleted.
class CloudSaveAccount {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;
  // Removes the cloud record of `email`; `done` hears whether it went.
  static void remove(const std::string& email, Done done);
  // Removes the signed-in player's record; then, whether or not that worked, signs out, wipes the
  // device and goes back to the login scene.
  static void deleteSignedIn();
  // Sign out of the games service, wipe the save, hush the title music and reload the login scene.
  static void signOutAndWipe();
};
