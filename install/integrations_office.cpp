// Office settings for a database application built for Microsoft Access:
// Office's first-run prompts answered where the user has not answered them,
// and the program's folders trusted by Access so its code may run.
#include "install/integrations.h"
#include "install/integrations_internal.h"
#include "install/registry_access.h"

namespace kvx::install {
namespace {

using namespace integrations;

constexpr TextView kOffice = u"\\SOFTWARE\\Microsoft\\Office\\";
constexpr TextView kTrustedLocations = u"\\Access\\Security\\Trusted Locations";
constexpr TextView kNotExist = u"<NOTEXIST>";

void AddDword(StatementBatch& batch, const Text& key, TextView name, TextView data, int16_t view,
              bool only_new) {
  Text line = key + u"<VALUE>" + Text(name) + u"<TO>" + Text(data) + u"<TYPE>DWORD";
  std::optional<Text> condition;
  if (only_new) {
    line += u"<IF>" + Text(kNotExist);
    condition = Text(kNotExist);
  }
  batch.SetValue(key, Text(name), Text(data), u"DWORD", view, std::move(line), std::move(condition));
}

void AddString(StatementBatch& batch, const Text& key, TextView name, const Text& data,
               int16_t view) {
  batch.SetValue(key, Text(name), data, u"STRING", view, key + u"<VALUE>" + Text(name) + u"<TO>" + data);
}

// One root of the trusted locations: the user's, or the machine's in one view.
struct LocationPass {
  TextView root_name;
  RegistryRoot root;
  int16_t view;
};

class TrustedLocations {
 public:
  TrustedLocations(EngineContext& context, TextView version, const LocationPass& pass)
      : context_(context), pass_(pass),
        below_root_(Text(kOffice.substr(1)) + Text(version) + Text(kTrustedLocations)),
        list_key_(Text(pass.root_name) + Text(kOffice) + Text(version) + Text(kTrustedLocations)) {}

  // Location numbers continue over the folders of a pass, so two folders never
  // share one; a number in use by another program is never taken over.
  void Add(const Text& folder) {
    do {
      ++number_;
    } while (RegistryKeyExists(context_, pass_.root, LocationPath(below_root_)));
    const Text location = LocationPath(list_key_);
    StatementBatch batch;
    batch.CreateKey(location, pass_.view);
    const bool network = !network_allowed_ && text::StartsWith(folder, u"\\\\");
    if (network) AddDword(batch, list_key_, u"AllowNetworkLocations", u"1", pass_.view, false);
    AddString(batch, location, u"Path", folder + u"\\", pass_.view);
    AddString(batch, location, u"Description",
              context_.settings.NAME + context_.settings.VERSION, pass_.view);
    AddDword(batch, location, u"AllowSubfolders", u"1", pass_.view, false);
    if (batch.AppendTo(context_.items.registry)) {
      network_allowed_ = network_allowed_ || network;
    } else {
      context_.log.LogEvent(
          u"Access Trusted Location not added (no room for more registry statements): " + folder);
    }
  }

 private:
  Text LocationPath(const Text& list) const {
    return list + u"\\Location" + text::FromInt(number_);
  }

  EngineContext& context_;
  const LocationPass pass_;
  const Text below_root_;
  const Text list_key_;
  int number_ = 0;
  bool network_allowed_ = false;
};

}  // namespace

void AddOfficeFirstRunStatements(EngineContext& context, TextView version) {
  const Text v(version);
  const Text below_root = Text(kOffice.substr(1)) + v;
  const Text user_key = u"HKEY_CURRENT_USER" + Text(kOffice) + v;
  const int16_t view = ViewInForce(context);
  auto& log = context.log;
  log.LogLine(u"");
  log.LogEvent(u"Added Office First Run info for version " + v +
               u" to be installed during Registry operations later.");
  log.LogLine(u"");
  context.records.OfficeFirstRunAdded += v + u",";
  StatementBatch batch;
  for (TextView suffix : {u"\\Common\\General", u"\\FirstRun", u"\\Common\\PTWatson"}) {
    if (!RegistryKeyExists(context, RegistryRoot::kCurrentUser, below_root + Text(suffix))) {
      batch.CreateKey(user_key + Text(suffix), view);
    }
  }
  AddDword(batch, user_key + u"\\Common\\General", u"ShownFirstRunOptin", u"1", view, true);
  AddDword(batch, user_key + u"\\Common", u"qmenable", u"0", view, true);
  AddDword(batch, user_key + u"\\Common\\PTWatson", u"PTWOptIn", u"0", view, true);
  AddDword(batch, user_key + u"\\FirstRun", u"disablemovie", u"1", view, true);
  if (!batch.AppendTo(context.items.registry)) {
    log.LogEvent(u"Office First Run info not added (no room for more registry statements): " + v);
  }
}

void AddTrustedLocationStatements(EngineContext& context, TextView version) {
  auto& s = context.settings;
  std::vector<Text> folders{context.folders.ProgramFolder};
  if (!text::Trim(s.ACCESSTL).empty()) {
    if (text::EndsWith(s.ACCESSTL, u"\\")) s.ACCESSTL.pop_back();
    folders.push_back(s.ACCESSTL);
  }
  std::vector<LocationPass> passes{{u"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser, ViewInForce(context)}};
  if (context.account.InstallScope == 1) {
    passes.push_back({u"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine, definition::kRegistryView32});
    // 32-bit Windows has one view: a second pass would only repeat the first.
    if (context.system.Is64BitWindows) {
      passes.push_back({u"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine, definition::kRegistryView64});
    }
  }
  for (const auto& pass : passes) {
    TrustedLocations locations(context, version, pass);
    for (const Text& folder : folders) locations.Add(folder);
  }
}

}  // namespace kvx::install
