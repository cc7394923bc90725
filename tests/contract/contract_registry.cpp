// The registry as the advapi32 calls behave, in both views of 64-bit Windows.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace we = platform::win_error;
namespace rt = platform::reg_type;
using platform::RegistryRoot;
using platform::RegistryValue;
using platform::RegistryView;

namespace {

constexpr RegistryRoot kUser = RegistryRoot::kCurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::kLocalMachine;
constexpr RegistryView kDefault = RegistryView::kDefault;

RegistryValue Raw(uint32_t type, std::vector<uint8_t> data) { return {type, std::move(data)}; }

bool ListsName(const std::vector<Text>& names, TextView name) {
  for (const Text& listed : names) {
    if (listed == name) return true;
  }
  return false;
}

void Keys(CaseContext& c) {
  auto& registry = c.platform.registry;
  const Text sub = c.key + u"\\Sub";
  c.check.Code(registry.KeyExists(kUser, sub, kDefault), 2, "missing key");
  c.check.Code(registry.CreateKey(kUser, sub + u"\\Deeper", kDefault), 0, "create two levels");
  c.check.Code(registry.CreateKey(kUser, sub, kDefault), 0, "create an existing key");
  c.check.Code(registry.KeyExists(kUser, sub + u"\\Deeper", kDefault), 0, "created");
  c.check.Code(registry.DeleteKey(kUser, sub, kDefault), 5, "delete a key with subkeys");
  c.check.Code(registry.KeyExists(kUser, sub, kDefault), 0, "kept");
  c.check.Code(registry.DeleteKey(kUser, sub + u"\\Deeper", kDefault), 0, "delete a leaf key");
  c.check.Code(registry.DeleteKey(kUser, sub, kDefault), 0, "delete the emptied key");
  c.check.Code(registry.KeyExists(kUser, sub, kDefault), 2, "deleted");
  c.check.Code(registry.DeleteKey(kUser, sub, kDefault), 2, "delete a missing key");
}

void KeyNamesIgnoreCase(CaseContext& c) {
  auto& registry = c.platform.registry;
  registry.CreateKey(kUser, c.key + u"\\MixedKey", kDefault);
  c.check.Code(registry.KeyExists(kUser, c.key + u"\\MIXEDKEY", kDefault), 0, "other case");
  std::vector<Text> names;
  c.check.Code(registry.EnumKeys(kUser, c.key, kDefault, names), 0, "enumerate");
  c.check.Number(names.size(), 1, "subkeys");
  c.check.True(ListsName(names, u"MixedKey"), "name as created");
  c.check.Code(registry.EnumKeys(kUser, c.key + u"\\None", kDefault, names), 2, "missing key");
}

void ValuesRoundTrip(CaseContext& c) {
  const RegistryValue values[] = {
      RegistryValue::String(u"text"),
      RegistryValue::String(u"%TEMP%\\x", rt::kExpandSz),
      Raw(rt::kBinary, {0x00, 0xFF, 0x10}),
      RegistryValue::Dword(0x12345678),
      Raw(rt::kMultiSz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}),
      Raw(rt::kQword, {1, 2, 3, 4, 5, 6, 7, 8}),
      Raw(rt::kNone, {}),
      Raw(rt::kBinary, {}),
  };
  int index = 0;
  for (const RegistryValue& value : values) {
    const Text name = u"v" + text::FromInt(index++);
    c.check.Code(c.platform.registry.SetValue(kUser, c.key, name, kDefault, value), 0, "set");
    RegistryValue read;
    c.check.Code(c.platform.registry.QueryValue(kUser, c.key, name, kDefault, read), 0, "query");
    c.check.Number(read.type, value.type, "type read back");
    c.check.True(read.data == value.data, "data read back");
  }
}

void ValueErrors(CaseContext& c) {
  auto& registry = c.platform.registry;
  RegistryValue value;
  const Text missing_key = c.key + u"\\None";
  c.check.Code(registry.QueryValue(kUser, c.key, u"none", kDefault, value), 2, "missing value");
  c.check.Code(registry.QueryValue(kUser, missing_key, u"v", kDefault, value), 2, "missing key");
  c.check.Code(registry.SetValue(kUser, missing_key, u"v", kDefault, RegistryValue::Dword(1)), 2,
               "set in a missing key");
  c.check.Code(registry.KeyExists(kUser, missing_key, kDefault), 2, "the key is not created");
  c.check.Code(registry.DeleteValue(kUser, c.key, u"none", kDefault), 2, "delete a missing value");
  registry.SetValue(kUser, c.key, u"v", kDefault, RegistryValue::Dword(1));
  c.check.Code(registry.DeleteValue(kUser, c.key, u"v", kDefault), 0, "delete");
  c.check.Code(registry.QueryValue(kUser, c.key, u"v", kDefault, value), 2, "deleted");
}

void ValueNames(CaseContext& c) {
  auto& registry = c.platform.registry;
  registry.SetValue(kUser, c.key, u"MyValue", kDefault, RegistryValue::String(u"first"));
  registry.SetValue(kUser, c.key, u"MYVALUE", kDefault, RegistryValue::String(u"second"));
  registry.SetValue(kUser, c.key, u"", kDefault, RegistryValue::String(u"default"));
  RegistryValue read;
  c.check.Code(registry.QueryValue(kUser, c.key, u"myvalue", kDefault, read), 0, "other case");
  c.check.Same(read.AsText(), u"second", "one value for both cases");
  c.check.Code(registry.QueryValue(kUser, c.key, u"", kDefault, read), 0, "default value");
  c.check.Same(read.AsText(), u"default", "default value");
  std::vector<Text> names;
  c.check.Code(registry.EnumValues(kUser, c.key, kDefault, names), 0, "enumerate");
  c.check.Number(names.size(), 2, "values");
  c.check.True(ListsName(names, u"MyValue"), "name as first set");
  c.check.True(ListsName(names, u""), "default value listed");
}

// HKLM\SOFTWARE of the 32-bit view is HKLM\SOFTWARE\WOW6432Node of the 64-bit view.
void MachineSoftwareRedirected(CaseContext& c) {
  auto& registry = c.platform.registry;
  const Text wow_key = u"Software\\WOW6432Node\\KVXContract\\" + c.key.substr(c.key.rfind(u'\\') + 1);
  c.check.Code(registry.CreateKey(kMachine, c.key + u"\\In32", RegistryView::k32), 0, "create 32");
  c.check.Code(registry.KeyExists(kMachine, c.key + u"\\In32", kDefault), 0, "the default view");
  c.check.Code(registry.KeyExists(kMachine, c.key + u"\\In32", RegistryView::k64), 2,
               "not in the 64-bit view");
  c.check.Code(registry.KeyExists(kMachine, wow_key + u"\\In32", RegistryView::k64), 0,
               "under WOW6432Node");
  c.check.Code(registry.CreateKey(kMachine, c.key + u"\\In64", RegistryView::k64), 0, "create 64");
  c.check.Code(registry.KeyExists(kMachine, c.key + u"\\In64", RegistryView::k32), 2,
               "not in the 32-bit view");
  registry.SetValue(kMachine, c.key + u"\\In64", u"v", RegistryView::k64, RegistryValue::Dword(64));
  RegistryValue read;
  c.check.Code(registry.QueryValue(kMachine, c.key + u"\\In64", u"v", RegistryView::k32, read), 2,
               "value not in the 32-bit view");
}

// HKEY_CURRENT_USER\Software is one key for both views.
void UserSoftwareShared(CaseContext& c) {
  auto& registry = c.platform.registry;
  registry.SetValue(kUser, c.key, u"v", RegistryView::k32, RegistryValue::Dword(32));
  RegistryValue read;
  c.check.Code(registry.QueryValue(kUser, c.key, u"v", RegistryView::k64, read), 0,
               "read in the 64-bit view");
  c.check.Number(read.AsDword(), 32, "the same value");
}

constexpr ContractCase kCases[] = {
    {"keys", Keys},
    {"key_names_ignore_case", KeyNamesIgnoreCase},
    {"values_round_trip", ValuesRoundTrip},
    {"value_errors", ValueErrors},
    {"value_names", ValueNames},
    {"machine_software_redirected", MachineSoftwareRedirected},
    {"user_software_shared", UserSoftwareShared},
};

}  // namespace

std::span<const ContractCase> RegistryCases() { return kCases; }

}  // namespace kvx::contract
