// A fresh engine context over a definition given as text, for the section
// finder and the settings passes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/engine_context.h"
#include "definition/definition_lines.h"
#include "definition/sections.h"
#include "definition/settings_pass.h"
#include "platform/sim/sim_windows.h"

namespace kvx::testing {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : context(sim.platform()) {}

  void Load(std::u16string_view definition) {
    context.DefinitionLines = definition::CutLines(definition);
    definition::FindSections(context);
  }
  // A definition with the mandatory sections and the given section bodies.
  void LoadSections(std::u16string_view program_info, std::u16string_view others = u"") {
    Load(u"<PROGRAMINFO>\r\nNAME:Demo App\r\n" + std::u16string(program_info) +
         u"\r\n</PROGRAMINFO>\r\n" + std::u16string(others) +
         u"\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\\app.exe\r\n</INSTALL>\r\n");
  }
  template <typename Step>
  std::optional<ExitCode> Ends(Step step) {
    try {
      step(context);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return std::nullopt;
  }
  std::optional<ExitCode> First() {
    return Ends([](EngineContext& c) { definition::RunFirstSettingsPass(c); });
  }
  std::optional<ExitCode> Second() {
    return Ends([](EngineContext& c) { definition::RunSecondSettingsPass(c); });
  }
  std::optional<ExitCode> BothPasses() {
    if (auto ended = First()) return ended;
    return Second();
  }
  std::u16string LastMessage() const {
    return sim.ui.shown.empty() ? std::u16string() : sim.ui.shown.back().message;
  }
  std::u16string LastCaption() const {
    return sim.ui.shown.empty() ? std::u16string() : sim.ui.shown.back().caption;
  }

  sim::SimWindows sim;
  EngineContext context;
};

// Body of one section wrapped in its markers.
inline std::u16string Wrapped(std::u16string_view tag, std::u16string_view body) {
  return u"<" + std::u16string(tag) + u">\r\n" + std::u16string(body) + u"\r\n</" +
         std::u16string(tag) + u">\r\n";
}

}  // namespace kvx::testing
