// Time to read a definition of the largest accepted size (8000 lines) the way
// start-up does: load it from the engine's resource, run the first settings
// pass, resolve the folder placeholders and run the second pass with its
// blocks and every item section. The installer's start-up waits on this.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine_context.h"
#include "definition/definition_lines.h"
#include "definition/early_settings.h"
#include "definition/item_records.h"
#include "definition/load_definition.h"
#include "definition/placeholders.h"
#include "definition/resolve_folders.h"
#include "definition/settings_pass.h"
#include "platform/sim/sim_windows.h"

namespace {

using kvx::definition::kMaxDefinitionLines;

// Collects definition lines in order and turns them into the bytes of one text. size() lets
// LargeDefinition work out how many of the kMaxDefinitionLines lines are still free.
class DefinitionWriter {
 public:
  void Line(const std::string& line) { lines_.push_back(line); }
  // Writes count lines, each numbered 0 to count-1 between before and after. For example,
  // Repeat(2, "a", ".dll") writes "a0.dll" and "a1.dll", so no two generated lines are the same.
  void Repeat(size_t count, const std::string& before, const std::string& after) {
    for (size_t i = 0; i < count; ++i) Line(before + std::to_string(i) + after);
  }
  // Writes count + 2 lines: the opening tag, the numbered lines, then the closing tag. The closing
  // tag has the form "</TAG>".
  void Section(const std::string& tag, size_t count, const std::string& before,
               const std::string& after) {
    Line("<" + tag + ">");
    Repeat(count, before, after);
    Line("</" + tag + ">");
  }
  size_t size() const { return lines_.size(); }
  // Every line, the last one included, ends in "\r\n". The characters are copied byte for byte,
  // with nothing added in front.
  std::vector<uint8_t> Bytes() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\r\n";
    return {text.begin(), text.end()};
  }

 private:
  std::vector<std::string> lines_;
};

// Writes the settings blocks with fixed counts. There are 10 CUSTOMPREREQUISITE groups of four
// lines and 5 groups of a task and an ACL item. ReadsWhole expects exactly 10 prerequisites and 5
// ACL items, so changing a count here means changing it there too.
void WriteSettings(DefinitionWriter& d) {
  for (const char* line :
       {"<PROGRAMINFO>", "NAME:Bench Suite", "VERSION:4.2", "TYPE:APPLICATION",
        "UNINSTALLSUPPORT:1", "INITIALFOLDER:Bench Suite", "</PROGRAMINFO>", "<PREREQUISITES>",
        "HD:200M", "VIDEORES:800x600"}) {
    d.Line(line);
  }
  for (int i = 0; i < 10; ++i) {
    d.Line("CUSTOMPREREQUISITE:Runtime " + std::to_string(i));
    d.Line("FILE:<SYSTEMFOLDER>\\rt" + std::to_string(i) + ".dll");
    d.Line("REGISTRY:HKLM\\Software\\Runtime" + std::to_string(i) + "<VALUE>Version<IF>>=3");
    d.Line("/CUSTOMPREREQUISITE");
  }
  // The startup message takes two lines, "Welcome" and "to the bench suite.", and is closed by its
  // own line "/ENDMSGONSTARTUP".
  for (const char* line :
       {"</PREREQUISITES>", "<GUI>", "GUITYPE:WIZARD5", "SHOWWELCOME:1", "WELCOMEVERSION:1",
        "DESKTOPCHECKVISIBLE:1", "DESKTOPCHECKVALUE:1", "STARTMENUCHECKVISIBLE:1",
        "PROGRAMSCHECKVISIBLE:1", "SHOWPROGRESSBAR:1", "USELANGUAGE:AUTO", "MSGONSTARTUP:Welcome",
        "to the bench suite.", "/ENDMSGONSTARTUP", "</GUI>", "<MISCELLANEOUS>", "KEEPLOGFILE:1",
        "SHOWSUCCESSFUL:1", "REBOOT:0", "OPENURLINSTALL:https://bench.example", "PROCESSCLOSEALL:0",
        "NOSYSTEMRESTORE:1", "ALWAYSREGISTER:0"}) {
    d.Line(line);
  }
  // The number lands right after "bx", so this writes the 20 extensions bx0 to bx19, all tied to
  // the same program.
  d.Repeat(20, "FILETYPEASSOCIATE:bx", "<WITH><PROGRAMFOLDER>\\bench.exe");
  d.Repeat(10, "MODIFYRIGHTS:Users", "<TYPE>ADD<RIGHT>SeServiceLogonRight");
  for (int i = 0; i < 5; ++i) {
    for (const std::string& line :
         {"TASKSCHEDULERITEM:Nightly" + std::to_string(i), "TASKNAME:Bench" + std::to_string(i),
          std::string("APPLIESTO:ADMIN"), std::string("/TASKSCHEDULERITEM"),
          std::string("ACLITEM:FOLDER"),
          "ACLOBJECT:<PROGRAMFOLDER>\\data" + std::to_string(i) + "\\", std::string("/ACLITEM")}) {
      d.Line(line);
    }
  }
  d.Line("</MISCELLANEOUS>");
}

// Install items fill the list to its capacity (item 1 is the uninstaller);
// <UNINSTALLFILES> takes what is left of the 8000 lines.
std::vector<uint8_t> LargeDefinition() {
  DefinitionWriter d;
  WriteSettings(d);
  d.Line("<INSTALL>");
  d.Line("OVERWRITE:1");
  // Writes one fewer item than capacity. With the uninstaller counted, the list is then exactly
  // full, which is what ReadsWhole checks.
  d.Repeat(kvx::definition::kMaxInstallItems - 1, "bin\\module",
           ".dll <TO> <PROGRAMFOLDER>\\bin <FLAGS>attribreadonly");
  d.Line("</INSTALL>");
  d.Section("UPGRADEFILES", 200, "settings", ".ini <TO> settings.ini");
  d.Section("LINKS", 300, "<PROGRAMFOLDER>\\tool",
            ".exe <LOCATION>Programs<NAME>Tool<ARGUMENTS>/start");
  d.Line("<REGISTRY>");
  d.Repeat(400, "CREATEKEY: HKLM\\Software\\Bench\\Key", "");
  d.Repeat(400, "SETKEYVALUE: HKLM\\Software\\Bench <VALUE> Path", " <TO> <PROGRAMFOLDER>");
  d.Repeat(200, "DELETEVALUE: HKCU\\Software\\Bench <VALUE> Old", "");
  d.Line("</REGISTRY>");
  d.Section("UNINSTALLREGISTRY", 600, "DELETEKEY:HKCU\\Software\\Bench\\Old", "");
  d.Section("RUNPROGRAMS", 50, "<PROGRAMFOLDER>\\setup", ".exe /first <NOWAIT>");
  d.Section("UNINSTALLRUNPROGRAMS", 50, "<PROGRAMFOLDER>\\cleanup", ".exe");
  for (const char* line :
       {"<PUBLISHERINFO>", "PUBLISHER:Bench Works", "PUBLISHERURL:https://bench.example",
        "</PUBLISHERINFO>", "<DISTRIBUTION>", "COMPANYNAME:Bench Works Ltd", "</DISTRIBUTION>"}) {
    d.Line(line);
  }
  // Fills the definition to exactly kMaxDefinitionLines. The 2 are the section's own tags. If the
  // earlier lines came to 7000, this writes 998 entries plus 2 tags, for 8000 in all. Everything
  // written before it must therefore leave at least two lines free.
  d.Section("UNINSTALLFILES", kMaxDefinitionLines - d.size() - 2, "<PROGRAMFOLDER>\\cache", "");
  return d.Bytes();
}

// One fresh simulated machine and one engine context per read. sim is declared before context, so
// it is built first. The context's initialiser can then take sim.platform().
struct Run {
  explicit Run(const std::vector<uint8_t>& definition) : context(sim.platform()) {
    // Creates the distribution folder, makes it current and points both the setup folder and the
    // install source folder at it.
    sim.files.MakeFolder(u"C:\\Dist");
    sim.files.SetCurrentDirectory(u"C:\\Dist");
    // Places the definition in the simulated system's resource data under id 17, where
    // LoadDefinition is expected to find it.
    sim.system.rc_data[17] = definition;
    context.settings.SetupFolder = u"C:\\Dist";
    context.settings.InstallSourceFolder = u"C:\\Dist";
    context.settings.CommandArgs = u"/VERYSILENT";
  }
  // Runs the steps in start-up order. The folder correction gets only the upgrade-file lines held
  // in context.sections. Any step may end the read by throwing kvx::SetupEnded. ReadsWhole catches
  // that; the timed loop does not, and it relies on ReadsWhole having read the same bytes
  // successfully first.
  void ReadDefinition() {
    kvx::definition::LoadDefinition(context);
    kvx::definition::ReadEarlySettings(context);
    kvx::definition::ResolveSystemFolders(context);
    kvx::definition::ResolveProgramFiles(context);
    kvx::definition::CorrectDefinitionFolders(context, context.sections.UpgradeFileLines);
    kvx::definition::RunSecondSettingsPass(context);
  }

  kvx::sim::SimWindows sim;
  kvx::EngineContext context;
};

// The definition must be read whole, or the figure means nothing.
bool ReadsWhole(const std::vector<uint8_t>& definition, std::string& why) {
  // Uses its own Run, so the check shares no state with the timed runs.
  Run run(definition);
  try {
    run.ReadDefinition();
  } catch (const kvx::SetupEnded&) {
    why = "the definition was rejected";
    return false;
  }
  // Writes the counts into why even on success, because the benchmark shows them as its label.
  const auto& c = run.context;
  why = "lines " + std::to_string(c.DefinitionLines.size()) + ", install items " +
        std::to_string(c.items.install_items.size()) + ", ACL items " +
        std::to_string(c.blocks.acl_items.size());
  // All four counts must match. That means 8000 lines, a full install list, and the 5 ACL items
  // and 10 prerequisites that WriteSettings wrote. A shorter read would make the timing
  // meaningless.
  return c.DefinitionLines.size() == kMaxDefinitionLines &&
         c.items.install_items.size() == kvx::definition::kMaxInstallItems &&
         c.blocks.acl_items.size() == 5 && c.blocks.prerequisites.size() == 10;
}

// Builds the definition once and checks it once. Each iteration then times only ReadDefinition on
// a fresh Run. If the check fails, the benchmark is skipped with the reason.
void BM_ReadLargestDefinition(benchmark::State& state) {
  const auto definition = LargeDefinition();
  std::string why;
  if (!ReadsWhole(definition, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    // Building the simulated machine is not part of reading, so the clock is paused for it.
    state.PauseTiming();
    auto run = std::make_unique<Run>(definition);
    state.ResumeTiming();
    run->ReadDefinition();
    // Keeps the parsed items observable, so the read cannot be optimised away.
    benchmark::DoNotOptimize(run->context.items);
    // Destroying the Run, with its 8000 lines and full item lists, is also kept out of the
    // measured time.
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.SetLabel(why);
}
// Reports times in milliseconds.
BENCHMARK(BM_ReadLargestDefinition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
