// The statements inside <PREREQUISITES> and <MISCELLANEOUS> that build records
// rather than set one value: custom prerequisite, scheduled-task and
// permission blocks, file associations and rights changes. The settings pass
// offers every line of those sections to a reader after the single-value
// keys; the reader skips what it consumed, so keys inside a block body are
// never read as settings.
#pragma once

#include <cstddef>

#include "core/engine_context.h"
#include "definition/section_table.h"

namespace kvx::definition {

enum class SettingsPass : uint8_t { kFirst = 1, kSecond = 2 };

class SettingsBlockReader {
 public:
  virtual ~SettingsBlockReader() = default;
  // Start of a pass: records of an earlier pass are dropped.
  virtual void BeginPass(EngineContext& context, SettingsPass pass) = 0;
  // Called for each line of <PREREQUISITES> (both passes) and of
  // <MISCELLANEOUS> (second pass); index is 0-based into DefinitionLines.
  // Returns the index of the last line the statement used: index itself for
  // a one-line statement or a line that holds none. A block may run past its
  // section's end. Ends the run on errors.
  virtual size_t ReadAt(EngineContext& context, Section section, size_t index) = 0;
  // Permission blocks need uninstall support; checked after <MISCELLANEOUS>.
  virtual bool HasPermissionBlocks(const EngineContext& context) const = 0;
};

// Only finds where each multi-line block ends and stops the run when its
// closing line is out of reach; builds no records. For tools and tests that
// need the settings without the block records.
class BlockFraming : public SettingsBlockReader {
 public:
  void BeginPass(EngineContext& context, SettingsPass pass) override;
  size_t ReadAt(EngineContext& context, Section section, size_t index) override;
  bool HasPermissionBlocks(const EngineContext& context) const override;

 private:
  bool permission_blocks_ = false;
};

}  // namespace kvx::definition
