// How one line of the old version's uninstall files section relates to the
// upgrade items that stay where they are: the line is taken out of the old
// data (the old uninstaller then leaves the file), or a KEEP line protects the
// item's files, or the item has to wait in the temp folder instead.
#pragma once

#include <map>
#include <vector>

#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {

// What the reading of one data file knows when it reaches the files section.
struct DataFileFacts {
  int uninstaller_major = 0;
  int uninstaller_minor = 0;
  Text set_number;  // the old version's overwrite-backup set, or empty
};

struct LineOutcome {
  bool removed = false;            // the line leaves the old data
  std::vector<Text> lines_before;  // KEEP lines written before it
};

class UninstallLineMatcher {
 public:
  // Removed lines and kept paths are appended to takeover.
  UninstallLineMatcher(EngineContext& context, std::vector<Text>& takeover)
      : context_(context), takeover_(takeover) {}

  LineOutcome Match(const Text& line, const DataFileFacts& facts);

 private:
  struct Candidate;  // one line against one item
  bool MatchItem(Candidate& c);
  bool MatchExact(Candidate& c);
  bool MatchListedFile(Candidate& c);
  void MatchItemPattern(Candidate& c);
  bool MatchBothPatterns(Candidate& c);
  void Remove(Candidate& c, TextView variant, bool in_backups, bool affected_wording = false);
  void AddKeep(Candidate& c, const Text& path, TextView variant, bool in_backups);
  bool InBackups(const Candidate& c, const Text& text, OverwriteMatch mode);
  const std::vector<Text>& ListingFor(size_t item_index, const Text& folder, const Text& pattern,
                                      bool recursive);

  EngineContext& context_;
  std::vector<Text>& takeover_;
  std::map<size_t, std::vector<Text>> listings_;  // files an item's pattern matches, by item
};

}  // namespace kvx::install::upgrade
