#include "install/registry_access.h"

#include "checks/impersonation.h"

namespace kvx::install {
namespace {

namespace we = platform::win_error;
namespace rt = platform::reg_type;
using platform::RegistryView;

struct RootName {
  TextView name;
  RegistryRoot root;
};
constexpr RootName kRootNames[] = {
    {u"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
    {u"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
    {u"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
    {u"HKEY_USERS", RegistryRoot::kUsers},
};

RegistryView View(const EngineContext& context) { return context.CurrentRegistryView; }

// The user's identity is on only for the access itself. An identity that was
// already on stays on, so a bracket around a longer piece of work survives it.
// HKEY_CURRENT_USER is mapped once per process, to the engine's own hive, so
// while impersonating the access goes to the hive of the thread's identity.
template <class Operation>
auto InUserHive(EngineContext& context, RegistryRoot root, Operation operation) {
  if (root != RegistryRoot::kCurrentUser || !checks::ImpersonationWanted(context)) {
    return operation(root);
  }
  const bool started_here = !checks::Impersonating(context);
  // Starting and ending write their own log lines.
  if (started_here) checks::StartImpersonation(context);
  const auto hive =
      checks::Impersonating(context) ? RegistryRoot::kThreadUserHive : RegistryRoot::kCurrentUser;
  auto result = operation(hive);
  if (started_here && checks::Impersonating(context)) checks::EndImpersonation(context);
  return result;
}

// A key that cannot be opened leaves the next call without a handle.
bool CanOpen(EngineContext& context, RegistryRoot root, TextView key) {
  return context.platform.registry.KeyExists(root, key, View(context)) == we::kSuccess;
}

bool HoldsReference(TextView data) {
  const size_t first = data.find(u'%');
  return first != text::npos && data.find(u'%', first + 1) != text::npos;
}

int ReadDirect(EngineContext& context, RegistryRoot root, TextView key, TextView name,
               RegistryData& value) {
  if (!CanOpen(context, root, key)) return we::kInvalidHandle;
  platform::RegistryValue raw;
  const auto status = context.platform.registry.QueryValue(root, key, name, View(context), raw);
  if (status != we::kSuccess) return static_cast<int>(status);
  if (raw.type == rt::kSz || raw.type == rt::kExpandSz) {
    value = RegistryData::FromText(raw.AsText());
  } else if (raw.type == rt::kDword && raw.data.size() >= 4) {
    value = RegistryData::FromNumber(static_cast<int32_t>(raw.AsDword()));
  } else {
    return kUnsupportedValueType;
  }
  return we::kSuccess;
}

}  // namespace

RegistryKeyPath SplitRegistryRoot(TextView key) {
  RegistryKeyPath result;
  result.path = Text(key);
  for (const auto& [name, root] : kRootNames) {
    const size_t at = text::ToUpper(result.path).find(name);
    if (at == text::npos) continue;
    result.root = root;
    result.root_name = Text(name);
    result.names_classes_root |= root == RegistryRoot::kClassesRoot;
    const size_t rest = at + name.size() + 1;
    result.path = rest < result.path.size() ? result.path.substr(rest) : Text();
  }
  return result;
}

RegistryData RegistryData::FromText(TextView value) {
  RegistryData data;
  data.kind = Kind::kText;
  data.text = text::CutAtNul(value);
  return data;
}

RegistryData RegistryData::FromNumber(int32_t value) {
  RegistryData data;
  data.kind = Kind::kNumber;
  data.number = value;
  return data;
}

Text RegistryData::AsText() const {
  switch (kind) {
    case Kind::kText: return text;
    case Kind::kNumber: return text::FromInt(number);
    default: return Text();
  }
}

bool InstallViewIs64(const EngineContext& context) {
  return context.settings.INSTALLAS64BIT && context.system.Is64BitWindows;
}

bool StatementViewIs64(const EngineContext& context) {
  return InstallViewIs64(context) && context.settings.PROCESSREGISTRYAS64BIT;
}

void SetInstallRegistryView(EngineContext& context) {
  context.CurrentRegistryView = InstallViewIs64(context) ? RegistryView::k64 : RegistryView::k32;
}

void SetStatementRegistryView(EngineContext& context) {
  context.CurrentRegistryView =
      StatementViewIs64(context) ? RegistryView::k64 : RegistryView::k32;
}

int ReadRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                      RegistryData& value) {
  return InUserHive(context, root,
                    [&](RegistryRoot hive) { return ReadDirect(context, hive, key, name, value); });
}

bool RegistryValueExists(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                         RegistryData& value) {
  return ReadRegistryValue(context, root, key, name, value) == we::kSuccess;
}

bool RegistryKeyExists(EngineContext& context, RegistryRoot root, TextView key) {
  return InUserHive(context, root, [&](RegistryRoot hive) { return CanOpen(context, hive, key); });
}

int CreateRegistryKey(EngineContext& context, RegistryRoot root, TextView key) {
  return InUserHive(context, root, [&](RegistryRoot hive) {
    return static_cast<int>(context.platform.registry.CreateKey(hive, key, View(context)));
  });
}

int WriteRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name,
                       const RegistryData& data, uint32_t& type) {
  const Text text_data = data.AsText();
  if (type == rt::kSz && HoldsReference(text_data)) type = rt::kExpandSz;
  const auto value = type == rt::kDword
                         ? platform::RegistryValue::Dword(static_cast<uint32_t>(data.number))
                         : platform::RegistryValue::String(text_data, type);
  return InUserHive(context, root, [&](RegistryRoot hive) {
    if (!CanOpen(context, hive, key)) return static_cast<int>(we::kInvalidHandle);
    return static_cast<int>(
        context.platform.registry.SetValue(hive, key, name, View(context), value));
  });
}

int DeleteRegistryKey(EngineContext& context, RegistryRoot root, TextView parent, TextView name) {
  const Text key = parent.empty() ? Text(name) : Text(parent) + u"\\" + Text(name);
  // Deleted in the view the parent was opened in, so a statement marked for
  // the other view removes the key it names and its undo record is true.
  return InUserHive(context, root, [&](RegistryRoot hive) {
    if (!CanOpen(context, hive, parent)) return static_cast<int>(we::kInvalidHandle);
    return static_cast<int>(context.platform.registry.DeleteKey(hive, key, View(context)));
  });
}

int DeleteRegistryValue(EngineContext& context, RegistryRoot root, TextView key, TextView name) {
  return InUserHive(context, root, [&](RegistryRoot hive) {
    if (!CanOpen(context, hive, key)) return static_cast<int>(we::kInvalidHandle);
    return static_cast<int>(
        context.platform.registry.DeleteValue(hive, key, name, View(context)));
  });
}

}  // namespace kvx::install
