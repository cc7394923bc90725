// The files section: installed files last-installed first, shared DLLs by
// their counts, and the patterns and folders of the uninstall-file lines.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

void RemoveListedFiles(UninstallSession& session);

// A DLL or OCX entry: its shared count goes down and only at zero is the file
// unregistered and deleted.
void RemoveLibrary(UninstallSession& session, TextView entry);
bool IsLibraryEntry(TextView entry);

}  // namespace kvx::uninstaller
