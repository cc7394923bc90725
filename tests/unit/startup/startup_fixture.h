// A simulated distribution folder and one engine run over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/engine_context.h"
#include "definition/definition_container.h"
#include "platform/sim/sim_windows.h"
#include "startup/engine_run.h"
#include "tests/unit/ui/language_test_resource.h"

namespace kvx::testing {

inline constexpr char kMinimalDefinition[] =
    "<PROGRAMINFO>\r\nNAME:Demo App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n"
    "app.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n";

// The error-return file is UTF-16LE; failures print it readable.
inline std::string Utf16LeToUtf8(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
  }
  return text::ToUtf8(out);
}

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    sim.files.MakeFolder(u"C:\\Dist");
    sim.files.WriteFile(u"C:\\Dist\\app.exe", "MZ");  // the payload of the definitions below
    sim.files.SetCurrentDirectory(u"C:\\Dist");
    sim.system.rc_data[20] = ShippedTranslationResource();
    sim.system.rc_data[5] = {'M', 'Z'};  // the uninstaller every install places
  }

  // The definition as the builder embeds it: resource 17 in its container.
  void EmbedDefinition(std::string_view plain = kMinimalDefinition) {
    sim.system.rc_data[17] =
        definition::EncodeDefinitionContainer(std::vector<uint8_t>(plain.begin(), plain.end()));
  }
  void SetArguments(std::u16string_view args) {
    sim.system.command_line = u"\"C:\\Dist\\Setup.exe\" " + std::u16string(args);
  }
  ExitCode Run() {
    context.reset();
    context = std::make_unique<EngineContext>(sim.platform());
    return startup::RunEngine(*context);
  }
  // Removes the Add/Remove Programs entry an earlier run's install left, as
  // its uninstall would: the next run then meets no installed copy.
  void ForgetInstall(std::u16string_view name_with_version) {
    sim.registry.DeleteKey(platform::RegistryRoot::kLocalMachine,
                           u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                               std::u16string(name_with_version),
                           platform::RegistryView::k32);
  }
  std::string TempFile(std::u16string_view name) {
    return sim.files.ReadText(u"C:\\Users\\User\\AppData\\Local\\Temp\\" + std::u16string(name));
  }

  sim::SimWindows sim;
  std::unique_ptr<EngineContext> context;
};

}  // namespace kvx::testing
