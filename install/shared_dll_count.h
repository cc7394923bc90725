// Reference counts of shared DLLs under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr int kAddReference = 0;
inline constexpr int kRemoveReference = -1;

inline constexpr int kCountFailed = 0;
inline constexpr int kCountWritten = 1;
inline constexpr int kCountReachedZero = 2;

// mode kAddReference or kRemoveReference, in the 64-bit or the 32-bit view.
// existed_before: a file that was there before an add without a count starts
// at 2 (its earlier owner plus this install). The caller's registry view is
// kept.
int UpdateSharedDllCount(EngineContext& context, text::TextView path, bool is_64bit, int mode,
                         bool existed_before);

// The name a file's count is kept under. On 64-bit Windows a file in the
// system folder is named by the folder it really lands in: the system folder
// while redirection is off, the 32-bit system folder otherwise.
text::Text SharedDllCountPath(const EngineContext& context, text::TextView path);

// The same name for a recorded file, from its bitness: the system folder for a
// 64-bit file, the 32-bit system folder for a 32-bit one.
text::Text SharedDllCountPathFor(const EngineContext& context, text::TextView path, bool is_64bit);

}  // namespace kvx::install
