/*
 * Resolves an e-mail to its node in the cloud database and writes single values beneath it,
 * silently skipping the write when there is no database.
 */
#include "online/CloudSave.h"

#include <algorithm>

#include "shell/GlobalData.h"

std::string CloudSave::userKey(const std::string& email) {
  std::string k = email;
  std::replace(k.begin(), k.end(), '.', '_');
  return k;
}

std::optional<dl::CloudRef> CloudSave::record(const std::string& email) {
  std::optional<dl::CloudRef> root = GlobalData::db;
  // A game started past the login scene has not taken the root yet.
  if (!root)
    if (auto& cloud = dl::Services::get().cloud) root = cloud->root();
  if (!root) return std::nullopt;
  return root->child("server_1").child("users").child(userKey(email));
}

void CloudSave::write(const std::vector<std::string>& path, const std::string& value) {
  if (GlobalData::email.empty()) return;
  std::optional<dl::CloudRef> ref = record(GlobalData::email);
  if (!ref) return;
  // Goes one level down per element: {"mis", "3"} ends at the record's mis/3.
  for (auto& p : path) ref = ref->child(p);
  ref->set(value);
}
