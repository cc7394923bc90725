// The result text of one custom prerequisite's evaluation. Lines are joined
// with line breaks; the log header prints the whole text once and clears it.
#pragma once

#include "core/text.h"

namespace kvx::checks {

class PrerequisiteReport {
 public:
  // A disabled report (re-evaluation after an installer ran) collects nothing.
  explicit PrerequisiteReport(bool enabled = true) : enabled_(enabled) {}

  void Add(text::TextView line);
  const text::Text& text() const { return text_; }
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  text::Text text_;
};

}  // namespace kvx::checks
