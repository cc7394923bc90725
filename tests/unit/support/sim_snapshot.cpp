#include "tests/unit/support/sim_snapshot.h"

#include <cstdio>

namespace kvx::testing {
namespace {

constexpr size_t kShownBytes = 48;

std::string HexByte(uint8_t byte) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02X", byte);
  return buffer;
}

// Printable bytes as they are, others as \xNN; long contents are cut but keep
// their size, so any change of length still shows.
std::string Bytes(const std::vector<uint8_t>& bytes) {
  std::string shown;
  for (size_t i = 0; i < bytes.size() && i < kShownBytes; ++i) {
    const uint8_t byte = bytes[i];
    shown += byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte))
                                         : "\\x" + HexByte(byte);
  }
  if (bytes.size() > kShownBytes) {
    uint32_t sum = 0;
    for (uint8_t byte : bytes) sum = sum * 31 + byte;
    shown += "... (" + std::to_string(bytes.size()) + " bytes, sum " + std::to_string(sum) + ")";
  }
  return shown;
}

std::string RootName(platform::RegistryRoot root) {
  switch (root) {
    case platform::RegistryRoot::kClassesRoot: return "HKCR";
    case platform::RegistryRoot::kCurrentUser: return "HKCU";
    case platform::RegistryRoot::kLocalMachine: return "HKLM";
    case platform::RegistryRoot::kUsers: return "HKU";
    case platform::RegistryRoot::kCurrentConfig: return "HKCC";
    case platform::RegistryRoot::kThreadUserHive: return "HKCU(console user)";
  }
  return "?";
}

std::string ValueText(const platform::RegistryValue& value) {
  namespace reg = platform::reg_type;
  if (value.type == reg::kSz || value.type == reg::kExpandSz) {
    return (value.type == reg::kSz ? "REG_SZ \"" : "REG_EXPAND_SZ \"") +
           text::ToUtf8(value.AsText()) + "\"";
  }
  if (value.type == reg::kDword) return "REG_DWORD " + std::to_string(value.AsDword());
  return "type " + std::to_string(value.type) + " " + Bytes(value.data);
}

void AddFiles(const sim::SimFileSystem& files, SimSnapshot& snapshot) {
  for (const auto& node : files.ListAll()) {
    const bool folder = node.attributes & platform::file_attribute::kDirectory;
    char attributes[16];
    std::snprintf(attributes, sizeof attributes, "0x%X", node.attributes);
    snapshot[text::ToUtf8(node.path)] =
        (folder ? "folder " : "file ") + std::string(attributes) +
        (folder ? std::string() : " \"" + Bytes(node.bytes) + "\"");
  }
}

void AddRegistry(const sim::SimRegistry& registry, SimSnapshot& snapshot) {
  for (const auto& key : registry.ListAll()) {
    std::string path = RootName(key.root);
    if (!key.path.empty()) path += "\\" + text::ToUtf8(key.path);
    snapshot[path] = "key";
    for (const auto& [name, value] : key.values) {
      snapshot[path + " <" + text::ToUtf8(name) + ">"] = ValueText(value);
    }
  }
}

}  // namespace

SimSnapshot TakeSnapshot(const sim::SimWindows& sim) {
  SimSnapshot snapshot;
  AddFiles(sim.files, snapshot);
  AddRegistry(sim.registry, snapshot);
  return snapshot;
}

std::vector<std::string> SnapshotDiff(const SimSnapshot& before, const SimSnapshot& after) {
  std::vector<std::string> lines;
  auto old_item = before.begin();
  auto new_item = after.begin();
  while (old_item != before.end() || new_item != after.end()) {
    if (new_item == after.end() || (old_item != before.end() && old_item->first < new_item->first)) {
      lines.push_back("- " + old_item->first + ": " + old_item->second);
      ++old_item;
    } else if (old_item == before.end() || new_item->first < old_item->first) {
      lines.push_back("+ " + new_item->first + ": " + new_item->second);
      ++new_item;
    } else {
      if (old_item->second != new_item->second) {
        lines.push_back("~ " + old_item->first + ": " + old_item->second + " -> " +
                        new_item->second);
      }
      ++old_item;
      ++new_item;
    }
  }
  return lines;
}

}  // namespace kvx::testing
