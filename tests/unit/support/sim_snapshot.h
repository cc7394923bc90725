// The whole persistent state of a simulated Windows as text: every folder and
// file (attributes and bytes) and every registry key and value of both views,
// so that a run's effect can be compared with the state before it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sim/sim_windows.h"

namespace kvx::testing {

// Item ("C:\Program Files\x.txt", "HKLM\SOFTWARE\Key", "HKLM\SOFTWARE\Key <Value>")
// to its description (kind, attributes, content).
using SimSnapshot = std::map<std::string, std::string>;

SimSnapshot TakeSnapshot(const sim::SimWindows& sim);

// One line per difference, in item order: "+ item: now", "- item: before" or
// "~ item: before -> now".
std::vector<std::string> SnapshotDiff(const SimSnapshot& before, const SimSnapshot& after);

}  // namespace kvx::testing
