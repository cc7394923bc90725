// The lines of an install log's text, each from its " - " on, so tests can
// compare event lines without their time stamps.
#pragma once

#include <string>
#include <vector>

namespace kvx::testing {

inline std::vector<std::string> EventLines(const std::string& log) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    const size_t dash = line.find(" - ");
    lines.push_back(dash == std::string::npos ? line : line.substr(dash));
    start = end + 2;
  }
  return lines;
}

}  // namespace kvx::testing
