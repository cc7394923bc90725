#include "install/registry_phase.h"

#include "install/registry_access.h"

namespace kvx::install {
namespace {

struct StatementGroup {
  const char16_t* name;
  void (*process)(EngineContext&);
};

constexpr StatementGroup kGroups[] = {
    {u"DeleteValue", ProcessDeleteValueStatements},
    {u"DeleteKey", ProcessDeleteKeyStatements},
    {u"CreateKey", ProcessCreateKeyStatements},
    {u"SetKeyValue", ProcessSetKeyValueStatements},
};

}  // namespace

void RunRegistryPhase(EngineContext& context) {
  context.platform.ui.PumpMessages();
  SetStatementRegistryView(context);
  auto& log = context.log;
  log.LogEvent(u"BEGIN Processing Registry");
  log.LogEvent(StatementViewIs64(context) ? u"Processing Registry as 64-Bit"
                                          : u"Processing Registry as 32-Bit");
  for (const auto& group : kGroups) {
    const Text statements = Text(u"Processing Registry ") + group.name + u" Statements";
    log.LogEvent(u"BEGIN " + statements);
    group.process(context);
    log.LogEvent(u"END " + statements);
  }
  log.LogEvent(u"END Processing Registry");
  log.LogLine(u"");
  SetInstallRegistryView(context);
}

}  // namespace kvx::install
