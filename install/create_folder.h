// Creating the folders of install targets, recorded for the uninstaller.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::install {

struct CreateFolderOptions {
  int item_number = 0;          // the install item the folder is for (0: none)
  bool ignore_errors = false;   // also ignored for an item whose ErrorMode is 0
  bool do_not_record = false;   // not added to the created-folder list
  bool set_attributes = false;
  uint32_t attributes = 0;
};

// Creates every missing level of the path, in order, and appends each created
// folder to context.records.CreatedFolders (at most 30,000; the next raises
// FileError). A failing step is retried once under impersonation when that is
// available. True when the folder exists afterwards or the failure is ignored;
// false reports a failure the caller raises (error 255) with the kept number
// and description in *failure.
bool CreateFolder(EngineContext& context, text::TextView path, const CreateFolderOptions& options,
                  FileError* failure = nullptr);

}  // namespace kvx::install
