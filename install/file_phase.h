// The file phase of the install: every install item placed at its target.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// The end of an install whose uninstaller program could not be placed: the
// log line and the error-return text, then the message box adds the ending.
inline constexpr char16_t kUninstallerMissingText[] =
    u"ERROR: The uninstaller could not be located to be written for the install. The install "
    u"cannot continue. This is potentially a sign that some security software has incorrectly "
    u"blocked the uninstaller - you may wish to try disabling any such software and then trying "
    u"to install again.";
inline constexpr char16_t kUninstallerMissingEnding[] = u"When you click OK, Setup will end.";

// Walks the install items once, in order. Returns normally, or not at all when
// a fatal item error ends setup; afterwards settings.FileCopyAborted tells
// whether the chosen folder was refused (already rolled back and reported).
void InstallFiles(EngineContext& context);

}  // namespace kvx::install
