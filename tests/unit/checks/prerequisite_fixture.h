// A simulated 64-bit Windows, an engine context ready for the custom
// prerequisite checks, and helpers to build prerequisites and catch the end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/engine_context.h"
#include "platform/sim/sim_web.h"
#include "platform/sim/sim_windows.h"
#include "tests/unit/machine_folders.h"

namespace kvx::testing {

inline constexpr char16_t kPrerequisiteTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";

class PrerequisiteTest : public ::testing::Test {
 protected:
  PrerequisiteTest() : context(sim.platform()) {
    sim.platform().web = &web;
    fixtures::ResolveMachineFolders(context);
    auto& s = context.settings;
    s.NAME = u"Demo";
    s.SetupFolder = u"C:\\Dist";
    s.InstallSourceFolder = u"C:\\Dist";
    sim.files.MakeFolder(u"C:\\Dist");
    sim.files.MakeFolder(kPrerequisiteTemp);
  }

  // The update module as start-up writes it into the run's own folder.
  std::u16string PlaceUpdateModule() {
    return PlaceRunProgram(context, kUpdateModuleName, {'M', 'Z'});
  }

  definition::CustomPrerequisite& Add(std::u16string name, int16_t mode = 0) {
    definition::CustomPrerequisite p;
    p.name = std::move(name);
    p.mode = mode;
    context.blocks.prerequisites.push_back(p);
    return context.blocks.prerequisites.back();
  }

  // A check program in the distribution that fails when reason is given.
  void AddCheckProgram(std::u16string name, uint32_t exit_code, std::string reason = {}) {
    sim.files.WriteFile(u"C:\\Dist\\" + name, "MZ");
    sim.processes.AddProgram(u"C:\\Dist\\" + name, exit_code, [this, reason] {
      if (!reason.empty())
        sim.files.WriteFile(std::u16string(kPrerequisiteTemp) + u"\\kvxsetup-ret1.dat", reason);
    });
  }

  std::string Report(size_t index = 0) const {
    return text::ToUtf8(context.settings.PrerequisiteResults.at(index));
  }

  // Runs body and returns the code the run ended with; kSuccess when it went on.
  ExitCode EndCode(const std::function<void()>& body) {
    try {
      body();
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return ExitCode::kSuccess;
  }

  std::string Log() { return sim.files.ReadText(u"C:\\Dist\\Install Log-Demo.txt"); }

  sim::SimWindows sim;
  sim::SimWeb web;
  EngineContext context;
};

}  // namespace kvx::testing
