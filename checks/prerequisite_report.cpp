/*
 * Joins lines with CRLF, and only while the report is enabled.
 */
#include "checks/prerequisite_report.h"

namespace kvx::checks {

void PrerequisiteReport::Add(text::TextView line) {
  if (!enabled_) return;
  if (!text_.empty()) text_ += u"\r\n";
  text_ += line;
}

}  // namespace kvx::checks
