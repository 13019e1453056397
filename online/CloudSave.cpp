#include "online/CloudSave.h"

#include <algorithm>

#include "shell/GlobalData.h"

std::string CloudSave::userKey(const std::string& email) {
  std::string k = email;
  std::replace(k.begin(), k.end(), '.', '_');
  return k;
}

void CloudSave::write(const std::vector<std::string>& path, const std::string& value) {
  if (GlobalData::email.empty() || !GlobalData::db) return;
  dl::CloudRef ref = GlobalData::db->child("server_1").child("users").child(userKey(GlobalData::email));
  for (auto& p : path) ref = ref.child(p);
  ref.set(value);
}
