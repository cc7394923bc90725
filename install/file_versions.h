// Versions of files: the fixed file version and the strings of a file's
// version resource, and the comparison of two version texts that decides
// whether a file may replace another and whether a prerequisite's file or
// registry value is recent enough.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::install {

struct FileVersion {
  uint16_t Major = 0, Minor = 0, Build = 0, Revision = 0;
  bool operator==(const FileVersion&) const = default;
};

// True and the four numbers when the file has a version resource; false and
// 0.0.0.0 otherwise.
bool ReadFileVersion(platform::Shell& shell, text::TextView path, FileVersion& version);
// "6.1.7601.17514".
text::Text VersionText(const FileVersion& version);

// A string value of the version resource's first translation ("Comments"),
// at most 255 characters; empty when the file, the translation or the value
// is missing.
text::Text GetVersionString(platform::Shell& shell, text::TextView path, text::TextView name);

// Results of CompareVersions.
inline constexpr int16_t kSourceNewer = 1;
inline constexpr int16_t kSourceOlder = 0;
inline constexpr int16_t kSameVersion = -1;

struct VersionComparison {
  int16_t result = kSameVersion;
  double source_number = 0, target_number = 0;  // the joined, zero-padded fields
  text::Text source_tag, target_tag;            // text after the numeric part
};

// The comparison without logging. A text whose numeric part has no dot gains
// ".0" in place (the caller sees "2.0 beta" for "2 beta").
VersionComparison CompareVersionTexts(text::Text& source, text::Text& target);

// The two lines a logged comparison writes, without their time stamps.
text::Text SourceCompareLine(const VersionComparison& comparison);
text::Text TargetCompareLine(const VersionComparison& comparison);

// kSourceNewer, kSourceOlder or kSameVersion; unless quiet, both numbers go
// to the install log.
int16_t CompareVersions(EngineContext& context, text::Text& source, text::Text& target,
                        bool quiet);

}  // namespace kvx::install
