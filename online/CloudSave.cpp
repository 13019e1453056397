#include "online/CloudSave.h"

#include "shell/CloudQueue.h"
#include "shell/GlobalData.h"

std::string CloudSave::userKey(const std::string& email) { return CloudQueue::userKey(email); }

std::optional<dl::CloudRef> CloudSave::record(const std::string& email) {
  std::optional<dl::CloudRef> root = ctx().shared().db;
  // A game started past the login scene has not taken the root yet.
  if (!root)
    if (auto& cloud = ctx().services().cloud) root = cloud->root();
  if (!root) return std::nullopt;
  return root->child("server_1").child("users").child(userKey(email));
}
