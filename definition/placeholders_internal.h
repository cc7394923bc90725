// The pieces of the placeholder correction, one placeholder kind per file.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "core/engine_context.h"

namespace kvx::definition::placeholders {

using text::Text;
using text::TextView;

// What the correction of one set of lines carries from line to line.
struct LineState {
  explicit LineState(EngineContext& c) : context(c) {}
  EngineContext& context;
  bool in_checks_section = false;
  std::optional<platform::LocalTime> now;  // read once, on first use
  std::map<Text, bool> writable;            // write tests already made
};

// Replaces each "open" + inner + "close" from left to right. The replacer
// returns the new text, or nothing to leave that occurrence alone. Inserted
// text is not searched again, so a value that holds its own placeholder cannot
// make the correction run forever. An opening without its close ends the search.
using Replacer = std::function<std::optional<Text>(TextView inner, size_t start, size_t end)>;
void ReplaceEach(Text& line, TextView open, TextView close, const Replacer& replacer);

void ReplaceFixedPlaceholders(LineState& state, Text& line);
void ReplaceSpecialFolders(LineState& state, Text& line);
void ReplaceRegistryValues(LineState& state, Text& line);
void ReplaceEnvironmentVariables(LineState& state, Text& line);

// The run's scratch folder under the temp folder, made on first use.
Text DesignatedWorkFolder(EngineContext& context);

// A standard user may not write everywhere: whether the account and settings
// ask for folder write tests, and the (remembered) test itself.
bool StandardUserRules(const EngineContext& context);
bool WritableForStandardUser(LineState& state, const Text& folder);

}  // namespace kvx::definition::placeholders
