#include "platform/sim/sim_registry.h"

namespace kvx::sim {

namespace we = platform::win_error;

namespace {

std::vector<Text> SplitKey(TextView key) {
  std::vector<Text> parts;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find(u'\\', start);
    if (end == text::npos) end = key.size();
    if (end > start) parts.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

SimRegistry::SimRegistry() {
  for (auto& root : roots_) root = std::make_unique<Key>();
}

SimRegistry::~SimRegistry() = default;

std::vector<std::pair<Text, RegistryValue>>::iterator SimRegistry::Key::FindValue(TextView name) {
  Text upper = text::SimpleUpper(name);
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (text::SimpleUpper(it->first) == upper) return it;
  }
  return values.end();
}

// A 32-bit process on 64-bit Windows sees HKLM\SOFTWARE\WOW6432Node as HKLM\SOFTWARE.
std::vector<Text> SimRegistry::Components(RegistryRoot root, TextView key,
                                          RegistryView view) const {
  std::vector<Text> parts = SplitKey(key);
  bool redirected = windows_64_ && root == RegistryRoot::kLocalMachine &&
                    view != RegistryView::k64 && !parts.empty() &&
                    text::SimpleUpper(parts[0]) == u"SOFTWARE" &&
                    !(parts.size() > 1 && text::SimpleUpper(parts[1]) == u"WOW6432NODE");
  if (redirected) parts.insert(parts.begin() + 1, u"WOW6432Node");
  return parts;
}

Text SimRegistry::PhysicalPath(RegistryRoot root, TextView key, RegistryView view) const {
  Text path;
  for (const Text& part : Components(root, key, view)) {
    if (!path.empty()) path += u'\\';
    path += part;
  }
  return path;
}

SimRegistry::Key* SimRegistry::Walk(RegistryRoot root, const std::vector<Text>& parts) const {
  Key* key = roots_[static_cast<size_t>(root)].get();
  for (const Text& part : parts) {
    auto it = key->subkeys.find(text::SimpleUpper(part));
    if (it == key->subkeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

bool SimRegistry::IsDenied(RegistryRoot root, const std::vector<Text>& parts) const {
  if (denied_.empty()) return false;
  Text path;
  if (denied_.count({static_cast<int>(root), path})) return true;
  for (const Text& part : parts) {
    if (!path.empty()) path += u'\\';
    path += text::SimpleUpper(part);
    if (denied_.count({static_cast<int>(root), path})) return true;
  }
  return false;
}

RegistryRoot SimRegistry::HiveOfCaller(RegistryRoot root) const {
  if (root != RegistryRoot::kThreadUserHive) return root;
  const bool console_user = impersonates_console_user_ && impersonates_console_user_();
  return console_user ? root : RegistryRoot::kCurrentUser;
}

SimRegistry::Key* SimRegistry::Open(RegistryRoot root, TextView key, RegistryView view,
                                    WinError& error) {
  root = HiveOfCaller(root);
  std::vector<Text> parts = Components(root, key, view);
  Key* found = nullptr;
  if (IsDenied(root, parts)) {
    error = we::kAccessDenied;
  } else {
    found = Walk(root, parts);
    error = found ? we::kSuccess : we::kFileNotFound;
  }
  return found;
}

SimRegistry::Key* SimRegistry::CreatePath(RegistryRoot root, const std::vector<Text>& parts) {
  Key* key = roots_[static_cast<size_t>(root)].get();
  for (const Text& part : parts) {
    auto& slot = key->subkeys[text::SimpleUpper(part)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = part;
    }
    key = slot.get();
  }
  return key;
}

WinError SimRegistry::KeyExists(RegistryRoot root, TextView key, RegistryView view) {
  WinError error;
  Open(root, key, view, error);
  return error;
}

WinError SimRegistry::CreateKey(RegistryRoot root, TextView key, RegistryView view) {
  root = HiveOfCaller(root);
  std::vector<Text> parts = Components(root, key, view);
  if (IsDenied(root, parts)) return we::kAccessDenied;
  CreatePath(root, parts);
  return we::kSuccess;
}

WinError SimRegistry::DeleteKey(RegistryRoot root, TextView key, RegistryView view) {
  root = HiveOfCaller(root);
  std::vector<Text> parts = Components(root, key, view);
  if (parts.empty() || IsDenied(root, parts)) return we::kAccessDenied;
  Key* found = Walk(root, parts);
  if (!found) return we::kFileNotFound;
  if (!found->subkeys.empty()) return we::kAccessDenied;
  Text last = text::SimpleUpper(parts.back());
  parts.pop_back();
  Walk(root, parts)->subkeys.erase(last);
  return we::kSuccess;
}

WinError SimRegistry::QueryValue(RegistryRoot root, TextView key, TextView name,
                                 RegistryView view, RegistryValue& value) {
  WinError error;
  Key* found = Open(root, key, view, error);
  if (!found) return error;
  auto it = found->FindValue(name);
  if (it == found->values.end()) return we::kFileNotFound;
  value = it->second;
  return we::kSuccess;
}

WinError SimRegistry::SetValue(RegistryRoot root, TextView key, TextView name,
                               RegistryView view, const RegistryValue& value) {
  WinError error;
  Key* found = Open(root, key, view, error);
  if (!found) return error;
  auto it = found->FindValue(name);
  if (it == found->values.end()) {
    found->values.emplace_back(Text(name), value);
  } else {
    it->second = value;
  }
  return we::kSuccess;
}

WinError SimRegistry::DeleteValue(RegistryRoot root, TextView key, TextView name,
                                  RegistryView view) {
  WinError error;
  Key* found = Open(root, key, view, error);
  if (!found) return error;
  auto it = found->FindValue(name);
  if (it == found->values.end()) return we::kFileNotFound;
  found->values.erase(it);
  return we::kSuccess;
}

WinError SimRegistry::EnumKeys(RegistryRoot root, TextView key, RegistryView view,
                               std::vector<Text>& names) {
  names.clear();
  WinError error;
  Key* found = Open(root, key, view, error);
  if (!found) return error;
  for (const auto& [upper, subkey] : found->subkeys) names.push_back(subkey->name);
  return we::kSuccess;
}

WinError SimRegistry::EnumValues(RegistryRoot root, TextView key, RegistryView view,
                                 std::vector<Text>& names) {
  names.clear();
  WinError error;
  Key* found = Open(root, key, view, error);
  if (!found) return error;
  for (const auto& [name, value] : found->values) names.push_back(name);
  return we::kSuccess;
}

void SimRegistry::Put(RegistryRoot root, TextView key, TextView name,
                      const RegistryValue& value) {
  Key* found = CreatePath(root, SplitKey(key));
  auto it = found->FindValue(name);
  if (it == found->values.end()) {
    found->values.emplace_back(Text(name), value);
  } else {
    it->second = value;
  }
}

void SimRegistry::PutString(RegistryRoot root, TextView key, TextView name, TextView value) {
  Put(root, key, name, RegistryValue::String(value));
}

void SimRegistry::PutDword(RegistryRoot root, TextView key, TextView name, uint32_t value) {
  Put(root, key, name, RegistryValue::Dword(value));
}

bool SimRegistry::HasKey(RegistryRoot root, TextView key) const {
  return Walk(root, SplitKey(key)) != nullptr;
}

std::optional<RegistryValue> SimRegistry::Get(RegistryRoot root, TextView key,
                                              TextView name) const {
  Key* found = Walk(root, SplitKey(key));
  if (!found) return std::nullopt;
  auto it = found->FindValue(name);
  if (it == found->values.end()) return std::nullopt;
  return it->second;
}

std::optional<Text> SimRegistry::GetString(RegistryRoot root, TextView key,
                                           TextView name) const {
  auto value = Get(root, key, name);
  if (!value) return std::nullopt;
  return value->AsText();
}

void SimRegistry::DenyAccess(RegistryRoot root, TextView key) {
  Text path;
  for (const Text& part : SplitKey(key)) {
    if (!path.empty()) path += u'\\';
    path += text::SimpleUpper(part);
  }
  denied_.insert({static_cast<int>(root), path});
}

std::vector<SimRegistry::KeyListing> SimRegistry::ListAll() const {
  std::vector<KeyListing> listing;
  const std::function<void(RegistryRoot, const Key&, const Text&)> walk =
      [&](RegistryRoot root, const Key& key, const Text& path) {
        listing.push_back({root, path, key.values});
        for (const auto& [upper, subkey] : key.subkeys) {
          walk(root, *subkey, path.empty() ? subkey->name : path + u"\\" + subkey->name);
        }
      };
  for (size_t root = 0; root < roots_.size(); ++root) {
    walk(static_cast<RegistryRoot>(root), *roots_[root], Text());
  }
  return listing;
}

}  // namespace kvx::sim
