// A file layer on a fresh simulated Windows, with the event lines it logs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/file_layer.h"
#include "platform/sim/sim_windows.h"

namespace kvx::fileio::test {

using text::Text;

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

inline std::vector<uint8_t> Bytes(std::string_view s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A literal's bytes, embedded NULs included.
template <size_t N>
std::vector<uint8_t> Raw(const char (&s)[N]) {
  return std::vector<uint8_t>(s, s + N - 1);
}

class FileLayerTest : public ::testing::Test {
 protected:
  FileLayerTest() : files(sim.files, sim.system, sim.ui) {
    sim.files.MakeFolder(u"C:\\T");
    files.SetEventLogger([this](text::TextView m) { logged.push_back(text::ToUtf8(m)); });
  }

  // Runs `action` and returns the FileError number it raised (0 when none).
  template <typename F>
  static int32_t ErrorNumberOf(F&& action) {
    try {
      action();
    } catch (const FileError& e) {
      return e.number;
    }
    return 0;
  }

  std::vector<std::string> ReadAllLines(const Text& path) {
    const int slot = files.FreeFileU();
    files.OpenForInput(path, slot);
    std::vector<std::string> lines;
    Text line;
    bool more = true;
    while (more) {
      more = files.LineInputU(slot, line);
      lines.push_back(text::ToUtf8(line));
    }
    files.CloseU(slot);
    return lines;
  }

  sim::SimWindows sim;
  FileLayer files;
  std::vector<std::string> logged;
};

}  // namespace kvx::fileio::test
