// Shared by the parts of kvxpack lint: the definition as the engine keeps its
// lines, and where each kept line stands in the file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "definition/section_table.h"
#include "packager/lint.h"

namespace kvx::packager::lint {

struct DefinitionView {
  // The lines the engine keeps when every operating-system condition holds,
  // so that lint reads every branch; condition lines themselves are gone.
  std::vector<text::Text> lines;
  std::vector<size_t> origin;  // file line (1-based) of each kept line
  std::vector<size_t> scope;   // condition block a line stands in; 0 outside any
  definition::SectionBounds sections;
  // The lines after the early placeholders were put in (same numbering);
  // empty when the engine stopped before that step.
  std::vector<text::Text> corrected;
  bool uninstaller_missing = false;  // the engine warns that there will be no uninstaller
};

class Findings {
 public:
  explicit Findings(const DefinitionView& view) : view_(view) {}
  // index: a kept line (0-based).
  void Add(size_t index, LintSeverity severity, const std::string& message);
  void Warn(size_t index, const std::string& message) { Add(index, LintSeverity::kWarning, message); }
  void AddAtFileLine(size_t line, LintSeverity severity, const std::string& message);
  std::vector<LintFinding> Take();

 private:
  const DefinitionView& view_;
  std::vector<LintFinding> findings_;
};

// The warnings the engine would not give.
void CheckSections(const DefinitionView& view, Findings& findings);
void CheckSettingsKeys(const DefinitionView& view, Findings& findings);
void CheckItemLines(const DefinitionView& view, const std::filesystem::path& payload,
                    Findings& findings);
void CheckPlaceholders(const DefinitionView& view, Findings& findings);

// The known name nearest to name by edit distance (case as given).
text::Text Nearest(text::TextView name, const std::vector<text::TextView>& known);
std::string U8(text::TextView s);

}  // namespace kvx::packager::lint
