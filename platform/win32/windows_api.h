// <windows.h> for the Win32 backend and views. Windows defines many function
// names as macros (CopyFile -> CopyFileW); the seam's interfaces use the same
// names for their members, so those macros are removed here and the backend
// calls the wide functions by their full names. Include this instead of
// <windows.h>, before any other header.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#undef AddFontResource
#undef CopyFile
#undef CreateDirectory
#undef CreateProcess
#undef DeleteFile
#undef ExpandEnvironmentStrings
#undef GetCommandLine
#undef GetComputerName
#undef GetCurrentDirectory
#undef GetDiskFreeSpace
#undef GetEnvironmentVariable
#undef GetModuleFileName
#undef GetLongPathName
#undef GetShortPathName
#undef GetSystemDirectory
#undef GetSystemWow64Directory
#undef GetTempPath
#undef GetWindowsDirectory
#undef MessageBox
#undef MessageBoxIndirect
#undef MoveFile
#undef ReplaceFile
#undef RemoveDirectory
#undef SetCurrentDirectory
#undef ShellExecute
