// The engine's own work per installed file: the file phase over the simulated
// Windows, installing 5,000 small files in 100 folders (the shape of the
// small payload of ./run bench) with one recursive item. The simulated copy
// costs next to nothing, so the time is the engine's decisions, checks, log
// lines and records per file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "checks/system_info.h"
#include "core/engine_context.h"
#include "definition/resolve_folders.h"
#include "install/file_phase.h"
#include "platform/sim/sim_windows.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 50;
constexpr char16_t kSetup[] = u"C:\\Setup";
constexpr char16_t kProgram[] = u"C:\\Program Files\\Bench";

std::u16string Numbered(const char16_t* prefix, int number, int digits) {
  std::string digits_text = std::to_string(number);
  digits_text.insert(0, static_cast<size_t>(digits) - std::min<size_t>(digits, digits_text.size()), '0');
  return std::u16string(prefix) + std::u16string(digits_text.begin(), digits_text.end());
}

struct Machine {
  kvx::sim::SimWindows sim;
  kvx::EngineContext context{sim.platform()};

  Machine() {
    kvx::checks::DetectOperatingSystem(context);
    kvx::definition::ResolveFolders(context);
    context.folders.ProgramFolder = kProgram;
    context.settings.NAME = u"Bench";
    context.settings.VERSION = u" 1.0";
    context.settings.SetupFolder = kSetup;
    context.settings.UNINSTALLERNAME.clear();
    sim.files.MakeFolder(kProgram);
    const std::string content(4096, 'x');
    for (int f = 0; f < kFolders; ++f) {
      const std::u16string folder = std::u16string(kSetup) + u"\\payload\\" + Numbered(u"folder", f, 3);
      sim.files.MakeFolder(folder);
      for (int n = 0; n < kFilesPerFolder; ++n) {
        sim.files.WriteFile(folder + u"\\" + Numbered(u"file", n, 2) + u".bin", content);
      }
    }
    auto& item = context.items.install_items.emplace_back();
    item.source_path = std::u16string(kSetup) + u"\\payload\\*.*<RECURSIVE>";
    item.target_path = std::u16string(kProgram) + u"\\payload";
    context.log.CreateInstallLog();
  }
};

void FilePhasePerFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto machine = std::make_unique<Machine>();
    state.ResumeTiming();
    kvx::install::InstallFiles(machine->context);
    state.PauseTiming();
    if (machine->context.records.InstalledFiles.size() != kFolders * kFilesPerFolder) {
      state.SkipWithError("not every file was installed");
    }
    machine.reset();
    state.ResumeTiming();
  }
  // Seconds per installed file, as CPU time of the install thread.
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(kFolders * kFilesPerFolder),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FilePhasePerFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
