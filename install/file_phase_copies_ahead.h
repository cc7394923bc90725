// The plain new files of a multi-file item, copied ahead on the file
// system's copy threads while this thread decides and records the next ones.
// Everything a run shows stays in item order and as a one-by-one copy shows
// it: the log line, the record and any failure of a file are applied when
// its turn comes, after every file before it.
#pragma once

#include <cstdint>
#include <deque>

#include "install/file_phase_internal.h"

namespace kvx::install::file_phase {

// How a plain file is installed once its log line is written: copied, then
// recorded. Also the one-by-one way of a copy made ahead that failed.
void CopyLoggedOrdinaryFile(ItemRun& run, const Text& source, const Text& target, bool may_exist);
void LogOrdinaryCopy(ItemRun& run, const Text& source, const Text& target);

class CopiesAhead {
 public:
  explicit CopiesAhead(ItemRun& run) : run_(run) {}
  // Copies never applied (an end of setup under way) are waited for and
  // deleted: nothing records them.
  ~CopiesAhead();
  CopiesAhead(const CopiesAhead&) = delete;
  CopiesAhead& operator=(const CopiesAhead&) = delete;

  // A new file of the ordinary kind with nothing to do between its copy and
  // its record: no attributes, moves, fonts, patch or library rules, and
  // this thread neither impersonating nor with 64-bit file-system
  // redirection switched off, which the copy threads would not share.
  bool Takes(const Text& source, bool may_exist) const;
  // Journals the file and starts its copy; applies the oldest copy once
  // enough are under way.
  void Add(const Text& source, const Text& target);
  // Applies every copy under way, in order; stops early when the item's
  // loop stops.
  void ApplyAll();

 private:
  struct Pending {
    Text source, target;
    uint64_t ticket = 0;
  };
  void ApplyOldest();

  ItemRun& run_;
  std::deque<Pending> pending_;
};

}  // namespace kvx::install::file_phase
