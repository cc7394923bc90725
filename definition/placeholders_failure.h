// How folder work ends a run: the message, the error-return file of very
// silent runs and the exit code.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::definition {

// The number reported for a failure that is no file error.
inline constexpr int32_t kUnexpectedFolderError = 5;

[[noreturn]] void EndWithCorrectFoldersError(EngineContext& context, int32_t error_number);
[[noreturn]] void EndWithProgramPathsError(EngineContext& context, int32_t error_number,
                                           text::TextView description);

}  // namespace kvx::definition
