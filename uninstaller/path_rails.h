// The rails every path that a data file or a backup index names must stay on
// before the elevated uninstaller acts on it. The first test is on the text
// alone (the fuzz target calls it); short names are then expanded on the
// machine, so that a protected folder is recognised under any name.
#pragma once

#include "core/text.h"
#include "platform/file_system.h"

namespace kvx::uninstaller {

using text::Text;
using text::TextView;

// Why the path may not be acted on, or empty when it may: it must be a full
// local path ("X:\..."), never a network, administrative-share ("\\server\C$"),
// "\\?\" or "\\.\" path; no component may be empty, "." or "..", end in a dot
// or a blank (Windows drops those, so the text would name another object),
// hold a character Windows refuses in names or be "Sysnative" (the 64-bit
// System32 alias of a 32-bit process); wildcards only in the last component.
Text PathRailProblem(TextView path);

// The path with 8.3 names ("PROGRA~2") replaced by the long names, for the
// longest part of it that exists (GetLongPathNameW); paths without "~" and
// paths that cannot be expanded come back as given.
Text ExpandShortNames(platform::FileSystem& files, TextView path);

}  // namespace kvx::uninstaller
