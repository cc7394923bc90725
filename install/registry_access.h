// The one way the engine reaches the registry: the current view, the root names
// of key texts, and seven small operations. Each access to HKEY_CURRENT_USER is
// made in the logged-on user's identity when the engine works on that user's
// behalf. Statuses: 0 success, a Windows error code, or -1 where said.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::install {

using platform::RegistryRoot;
using text::Text;
using text::TextView;

constexpr int kUnsupportedValueType = -1;

// A key text split into its root and the path below it. Root names count
// wherever they appear and only in full ("HKLM" names no root); a key that
// names none lies below HKEY_LOCAL_MACHINE.
struct RegistryKeyPath {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  Text root_name = u"HKEY_LOCAL_MACHINE";
  Text path;
  bool names_classes_root = false;
};
RegistryKeyPath SplitRegistryRoot(TextView key);

// A value as the engine reads it: text (REG_SZ, REG_EXPAND_SZ; not expanded,
// cut at the first NUL) or a signed 32-bit number (REG_DWORD).
struct RegistryData {
  enum class Kind { kNone, kText, kNumber };
  Kind kind = Kind::kNone;
  Text text;
  int32_t number = 0;

  static RegistryData FromText(TextView value);
  static RegistryData FromNumber(int32_t value);
  Text AsText() const;  // numbers as decimal text
};

// The 64-bit view for a 64-bit install on 64-bit Windows; for registry
// statements only when they are asked to use it too.
bool InstallViewIs64(const EngineContext& context);
bool StatementViewIs64(const EngineContext& context);
void SetInstallRegistryView(EngineContext& context);
void SetStatementRegistryView(EngineContext& context);

int ReadRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                      RegistryData& value);
bool RegistryValueExists(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                         RegistryData& value);
bool RegistryKeyExists(EngineContext& context, RegistryRoot root, TextView key);
// Creates every missing level.
int CreateRegistryKey(EngineContext& context, RegistryRoot root, TextView key);
// type: 1 REG_SZ, 2 REG_EXPAND_SZ, 4 REG_DWORD. Text holding a %reference%
// is written as REG_EXPAND_SZ and the caller's type says so. The key must exist.
int WriteRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                       const RegistryData& data, uint32_t& type);
// Deletes parent\name when it has no subkeys.
int DeleteRegistryKey(EngineContext& context, RegistryRoot root, TextView parent, TextView name);
int DeleteRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name);

}  // namespace kvx::install
