// Where each section of the definition starts and ends in the line table.
//
// Line numbers count from 1 like the definition's own lines; 0 means the
// marker was not found. The content of a section is the lines strictly
// between its start and end lines; a message block also includes its start
// line. Parsers read a section through Content()/BlockLines(), which give
// 0-based index ranges into EngineContext::DefinitionLines and are empty for
// a missing marker or an end that stands before the start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace kvx::definition {

// In the order the section finder tests the markers.
enum class Section : uint8_t {
  kPublisherInfo,
  kProgramInfo,
  kGui,
  kUpgradeFiles,
  kInstall,
  kLinks,
  kRegistry,
  kUninstallFiles,
  kUninstallRegistry,
  kDisclaimer,
  kMiscellaneous,
  kRunPrograms,
  kUninstallRunPrograms,
  kPrerequisites,
  kDistribution,
  kMsgOnStartup,       // message block "MSGONSTARTUP:" ... "/ENDMSGONSTARTUP"
  kMsgOnFolderChange,  // message block
  kMsgOnSuccessEnd,    // message block
  kCount,
};
constexpr size_t kSectionCount = static_cast<size_t>(Section::kCount);

struct SectionMarkers {
  text::TextView start, end;
};
// Start and end marker of every section, indexed by Section.
const std::array<SectionMarkers, kSectionCount>& SectionMarkerTable();

struct LineBounds {
  uint16_t start = 0, end = 0;  // 1-based line numbers; 0: not found
};

// 0-based [first, last) index range into the line table.
struct LineRange {
  size_t first = 0, last = 0;
  bool empty() const { return first >= last; }
};

// Room for the lines inside <UPGRADEFILES>; further lines are counted only.
constexpr int kMaxUpgradeFileLines = 999;

struct SectionBounds {
  std::array<LineBounds, kSectionCount> bounds{};
  // Verbatim copy of the <UPGRADEFILES> lines (line 1 of the copy is
  // UpgradeFileLines[0]); UpgradeFileLineCount is -1 when no <UPGRADEFILES>
  // line exists and may exceed the stored lines.
  std::vector<text::Text> UpgradeFileLines;
  int UpgradeFileLineCount = -1;

  const LineBounds& operator[](Section s) const { return bounds[static_cast<size_t>(s)]; }
  LineBounds& operator[](Section s) { return bounds[static_cast<size_t>(s)]; }
  bool Found(Section s) const { return (*this)[s].start != 0 && (*this)[s].end != 0; }
  // Lines strictly between the start and end markers.
  LineRange Content(Section s) const;
  // A message block: its start line up to the line before its end line.
  LineRange BlockLines(Section s) const;
};

}  // namespace kvx::definition
