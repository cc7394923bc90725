// The file system as Windows' wide-character file API behaves.
#include <algorithm>
#include <initializer_list>

#include "tests/contract/contract.h"

namespace kvx::contract {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;
using platform::FileAccess;
using platform::FileCreation;

namespace {

// Returns Open's result as it is. The handle is closed only when the open succeeded. A case can
// then check just the open's result and leave no handle behind to block a later delete.
WinError OpenAndClose(CaseContext& c, TextView name, FileAccess access, FileCreation creation) {
  platform::FileHandle handle = platform::kNoFile;
  WinError error = c.platform.files.Open(c.Path(name), access, creation, false, handle);
  if (error == we::kSuccess) c.platform.files.Close(handle);
  return error;
}

// Ignores GetAttributes' error code and returns what it left in attributes. For a missing file
// that is fa::kInvalid, as Attributes checks, so cases compare against kInvalid to mean "gone".
uint32_t AttributesOf(CaseContext& c, TextView name) {
  uint32_t attributes = 0;
  c.platform.files.GetAttributes(c.Path(name), attributes);
  return attributes;
}

// 80 is ERROR_FILE_EXISTS. The second open creates b.txt and succeeds.
void CreateNewRefusesExisting(CaseContext& c) {
  c.MakeFile(u"a.txt", "old");
  c.check.Code(OpenAndClose(c, u"a.txt", FileAccess::kWrite, FileCreation::kCreateNew), 80,
               "CREATE_NEW over a file");
  c.check.Code(OpenAndClose(c, u"b.txt", FileAccess::kWrite, FileCreation::kCreateNew), 0,
               "CREATE_NEW of a new file");
}

// MakeFile writes "new" over a longer file. If the write replaced only the start, the read would
// return "new" followed by the rest of the old text.
void CreateAlwaysTruncates(CaseContext& c) {
  c.MakeFile(u"a.txt", "the old, longer content");
  c.MakeFile(u"a.txt", "new");
  c.check.True(c.ReadFile(u"a.txt") == "new", "content after CREATE_ALWAYS");
}

// A missing file gives 2 (ERROR_FILE_NOT_FOUND). A missing folder on the way gives 3
// (ERROR_PATH_NOT_FOUND), even when the call would create the file.
void OpenMissing(CaseContext& c) {
  c.check.Code(OpenAndClose(c, u"none.txt", FileAccess::kRead, FileCreation::kOpenExisting), 2,
               "missing file");
  c.check.Code(OpenAndClose(c, u"none\\a.txt", FileAccess::kRead, FileCreation::kOpenExisting), 3,
               "file in a missing folder");
  c.check.Code(OpenAndClose(c, u"none\\a.txt", FileAccess::kWrite, FileCreation::kCreateAlways), 3,
               "new file in a missing folder");
}

// 5 is ERROR_ACCESS_DENIED: a folder cannot be opened as a file.
void OpenFolderRefused(CaseContext& c) {
  c.check.Code(c.platform.files.CreateDirectory(c.Path(u"sub")), 0, "create folder");
  c.check.Code(OpenAndClose(c, u"sub", FileAccess::kRead, FileCreation::kOpenExisting), 5,
               "opening a folder as a file");
}

// Every change of a read-only file is refused; reading is not.
void ReadOnlyRefused(CaseContext& c) {
  auto& files = c.platform.files;
  c.MakeFile(u"a.txt", "kept");
  c.MakeFile(u"new.txt", "replacement");
  files.CreateDirectory(c.Path(u"sub"));
  c.check.Code(files.SetAttributes(c.Path(u"a.txt"), fa::kReadOnly), 0, "set read-only");
  // The result of making the folder read-only is not checked. Only the later refusal to remove it
  // is.
  files.SetAttributes(c.Path(u"sub"), fa::kReadOnly);
  c.check.Code(OpenAndClose(c, u"a.txt", FileAccess::kWrite, FileCreation::kOpenExisting), 5,
               "open for writing");
  c.check.Code(OpenAndClose(c, u"a.txt", FileAccess::kWrite, FileCreation::kCreateAlways), 5,
               "CREATE_ALWAYS");
  c.check.Code(OpenAndClose(c, u"a.txt", FileAccess::kRead, FileCreation::kOpenExisting), 0,
               "open for reading");
  c.check.Code(files.DeleteFile(c.Path(u"a.txt")), 5, "delete");
  // Neither the refused replace nor the refused copy may touch either file. The two ReadFile
  // checks below confirm this.
  c.check.Code(files.ReplaceFile(c.Path(u"new.txt"), c.Path(u"a.txt")), 5, "replace");
  c.check.Code(files.CopyFile(c.Path(u"new.txt"), c.Path(u"a.txt"), false), 5, "copy over");
  c.check.True(c.ReadFile(u"a.txt") == "kept", "content kept");
  c.check.True(c.ReadFile(u"new.txt") == "replacement", "replacement kept");
  c.check.Code(files.RemoveDirectory(c.Path(u"sub")), 5, "remove a read-only folder");
}

// CreateFileW: CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL over a hidden or system file fails.
void CreateAlwaysRefusesHidden(CaseContext& c) {
  c.MakeFile(u"hidden.txt", "kept");
  c.MakeFile(u"system.txt", "kept");
  c.platform.files.SetAttributes(c.Path(u"hidden.txt"), fa::kHidden);
  c.platform.files.SetAttributes(c.Path(u"system.txt"), fa::kSystem);
  c.check.Code(OpenAndClose(c, u"hidden.txt", FileAccess::kWrite, FileCreation::kCreateAlways), 5,
               "CREATE_ALWAYS over a hidden file");
  c.check.Code(OpenAndClose(c, u"system.txt", FileAccess::kWrite, FileCreation::kCreateAlways), 5,
               "CREATE_ALWAYS over a system file");
  // Opening a hidden file for writing without replacing it still succeeds. The refusal is about
  // CREATE_ALWAYS, not about writing.
  c.check.Code(OpenAndClose(c, u"hidden.txt", FileAccess::kWrite, FileCreation::kOpenExisting), 0,
               "OPEN_EXISTING of a hidden file for writing");
  c.check.True(c.ReadFile(u"hidden.txt") == "kept", "content kept");
}

void Attributes(CaseContext& c) {
  c.MakeFile(u"a.txt", "x");
  // A new file reports only the archive attribute, and a new folder only the directory attribute.
  c.check.Number(AttributesOf(c, u"a.txt"), fa::kArchive, "new file");
  c.platform.files.SetAttributes(c.Path(u"a.txt"), fa::kHidden | fa::kArchive);
  c.check.Number(AttributesOf(c, u"a.txt"), fa::kHidden | fa::kArchive, "hidden and archive");
  c.platform.files.CreateDirectory(c.Path(u"sub"));
  c.check.Number(AttributesOf(c, u"sub"), fa::kDirectory, "new folder");
  uint32_t attributes = 0;
  uint64_t size = 0;
  c.check.Code(c.platform.files.GetAttributesEx(c.Path(u"a.txt"), attributes, size), 0,
               "GetFileAttributesExW");
  // The size is 1 because the file holds the single byte "x".
  c.check.Number(size, 1, "size");
  c.check.Code(c.platform.files.GetAttributes(c.Path(u"none.txt"), attributes), 2, "missing file");
  // After the failed call, attributes holds kInvalid, not the value GetAttributesEx left in it
  // just before.
  c.check.Number(attributes, fa::kInvalid, "attributes of a missing file");
  c.check.Code(c.platform.files.GetAttributes(c.Path(u"none\\a.txt"), attributes), 3,
               "file in a missing folder");
  c.check.Code(c.platform.files.SetAttributes(c.Path(u"none.txt"), fa::kNormal), 2,
               "set on a missing file");
}

// Windows reports exactly the attributes that were set.
void AttributesAsSet(CaseContext& c) {
  c.MakeFile(u"a.txt", "x");
  c.platform.files.SetAttributes(c.Path(u"a.txt"), fa::kNormal);
  c.check.Number(AttributesOf(c, u"a.txt"), fa::kNormal, "after FILE_ATTRIBUTE_NORMAL");
  c.platform.files.SetAttributes(c.Path(u"a.txt"), fa::kReadOnly);
  c.check.Number(AttributesOf(c, u"a.txt"), fa::kReadOnly, "after FILE_ATTRIBUTE_READONLY");
  // Clears read-only again. ReadOnlyRefused shows that a read-only file refuses to be deleted.
  c.platform.files.SetAttributes(c.Path(u"a.txt"), fa::kNormal);
}

void DeleteErrors(CaseContext& c) {
  c.platform.files.CreateDirectory(c.Path(u"sub"));
  c.check.Code(c.platform.files.DeleteFile(c.Path(u"none.txt")), 2, "missing file");
  c.check.Code(c.platform.files.DeleteFile(c.Path(u"none\\a.txt")), 3, "in a missing folder");
  // Deleting a folder as a file gives 5, not 2: the name exists but is not a file.
  c.check.Code(c.platform.files.DeleteFile(c.Path(u"sub")), 5, "a folder");
}

// Files are opened shared for reading and writing but not for deleting.
void DeleteOpenFileRefused(CaseContext& c) {
  // 32 is ERROR_SHARING_VIOLATION: the open handle does not share deletion. The second open for
  // reading and writing must still succeed, because writing is shared. Only after both handles are
  // closed does the delete succeed.
  c.MakeFile(u"a.txt", "x");
  platform::FileHandle handle = platform::kNoFile;
  c.platform.files.Open(c.Path(u"a.txt"), FileAccess::kRead, FileCreation::kOpenExisting, false,
                        handle);
  c.check.Code(c.platform.files.DeleteFile(c.Path(u"a.txt")), 32, "delete while open");
  platform::FileHandle second = platform::kNoFile;
  c.check.Code(c.platform.files.Open(c.Path(u"a.txt"), FileAccess::kReadWrite,
                                     FileCreation::kOpenExisting, false, second),
               0, "second open for writing");
  if (second != platform::kNoFile) c.platform.files.Close(second);
  c.platform.files.Close(handle);
  c.check.Code(c.platform.files.DeleteFile(c.Path(u"a.txt")), 0, "delete after closing");
}

void MoveRenames(CaseContext& c) {
  c.MakeFile(u"a.txt", "moved");
  // A successful move leaves nothing at the old name. AttributesOf then reads kInvalid.
  c.check.Code(c.platform.files.MoveFile(c.Path(u"a.txt"), c.Path(u"b.txt"), false), 0, "move");
  c.check.Number(AttributesOf(c, u"a.txt"), fa::kInvalid, "source gone");
  c.check.True(c.ReadFile(u"b.txt") == "moved", "target content");
  c.check.Code(c.platform.files.MoveFile(c.Path(u"none.txt"), c.Path(u"c.txt"), false), 2,
               "missing source");
  c.check.Code(c.platform.files.MoveFile(c.Path(u"b.txt"), c.Path(u"none\\c.txt"), false), 3,
               "target in a missing folder");
}

void MoveOntoExistingRefused(CaseContext& c) {
  c.MakeFile(u"a.txt", "source");
  c.MakeFile(u"b.txt", "target");
  // With the last argument false, a move onto an existing file fails with 183
  // (ERROR_ALREADY_EXISTS), and neither file changes.
  c.check.Code(c.platform.files.MoveFile(c.Path(u"a.txt"), c.Path(u"b.txt"), false), 183,
               "move onto a file");
  c.check.True(c.ReadFile(u"a.txt") == "source", "source kept");
  c.check.True(c.ReadFile(u"b.txt") == "target", "target kept");
}

void MoveFolder(CaseContext& c) {
  c.platform.files.CreateDirectory(c.Path(u"old"));
  c.MakeFile(u"old\\a.txt", "inside");
  // Moving a folder carries its content with it.
  c.check.Code(c.platform.files.MoveFile(c.Path(u"old"), c.Path(u"new"), false), 0, "move folder");
  c.check.True(c.ReadFile(u"new\\a.txt") == "inside", "content moved along");
  c.check.Number(AttributesOf(c, u"old"), fa::kInvalid, "old folder gone");
}

void ReplaceExisting(CaseContext& c) {
  c.MakeFile(u"new.txt", "replacement");
  c.MakeFile(u"target.txt", "original");
  c.check.Code(c.platform.files.ReplaceFile(c.Path(u"new.txt"), c.Path(u"target.txt")), 0,
               "replace");
  c.check.True(c.ReadFile(u"target.txt") == "replacement", "target content");
  c.check.Number(AttributesOf(c, u"new.txt"), fa::kInvalid, "replacement gone");
  c.check.Code(c.platform.files.ReplaceFile(c.Path(u"none.txt"), c.Path(u"target.txt")), 2,
               "missing replacement");
  // Replacing onto a name that does not exist still succeeds. It works as a move: the content that
  // target.txt held moves to fresh.txt.
  c.check.Code(c.platform.files.ReplaceFile(c.Path(u"target.txt"), c.Path(u"fresh.txt")), 0,
               "replace onto nothing");
  c.check.True(c.ReadFile(u"fresh.txt") == "replacement", "moved to a new name");
}

void CopyFile(CaseContext& c) {
  c.MakeFile(u"a.txt", "source");
  c.MakeFile(u"b.txt", "target");
  // With fail-if-exists true, copying onto b.txt gives 80 and keeps the target. With false, the
  // target is overwritten.
  c.check.Code(c.platform.files.CopyFile(c.Path(u"a.txt"), c.Path(u"b.txt"), true), 80,
               "copy onto a file, fail if exists");
  c.check.True(c.ReadFile(u"b.txt") == "target", "target kept");
  c.check.Code(c.platform.files.CopyFile(c.Path(u"a.txt"), c.Path(u"b.txt"), false), 0,
               "copy over a file");
  c.check.True(c.ReadFile(u"b.txt") == "source", "target replaced");
  c.check.Code(c.platform.files.CopyFile(c.Path(u"none.txt"), c.Path(u"c.txt"), false), 2,
               "missing source");
  c.check.Code(c.platform.files.CopyFile(c.Path(u"a.txt"), c.Path(u"none\\c.txt"), false), 3,
               "target in a missing folder");
}

// Copies started together finish with their own results, whatever order the
// copy threads finish them in; a ticket is good for one finish only.
void StartedCopies(CaseContext& c) {
  auto& files = c.platform.files;
  c.MakeFile(u"a.txt", "first");
  c.MakeFile(u"b.txt", "second");
  // All four copies start before any finishes. Errors show up at FinishCopy, not at StartCopy.
  // They are finished in a different order from the one they started in, so each ticket must carry
  // its own result.
  const auto first = files.StartCopy(c.Path(u"a.txt"), c.Path(u"a2.txt"));
  const auto missing = files.StartCopy(c.Path(u"none.txt"), c.Path(u"n2.txt"));
  const auto second = files.StartCopy(c.Path(u"b.txt"), c.Path(u"b2.txt"));
  const auto no_folder = files.StartCopy(c.Path(u"a.txt"), c.Path(u"none\\a.txt"));
  c.check.Code(files.FinishCopy(second), 0, "second copy");
  c.check.Code(files.FinishCopy(no_folder), 3, "target in a missing folder");
  c.check.Code(files.FinishCopy(missing), 2, "missing source");
  c.check.Code(files.FinishCopy(first), 0, "first copy");
  c.check.True(c.ReadFile(u"a2.txt") == "first" && c.ReadFile(u"b2.txt") == "second",
               "both copies made");
  // 87 is ERROR_INVALID_PARAMETER: a ticket that has already finished is no longer known.
  c.check.Code(files.FinishCopy(first), 87, "a ticket finished twice");
}

void Folders(CaseContext& c) {
  auto& files = c.platform.files;
  c.check.Code(files.CreateDirectory(c.Path(u"sub")), 0, "create");
  c.check.Code(files.CreateDirectory(c.Path(u"sub")), 183, "create again");
  c.MakeFile(u"file", "x");
  // Creating a folder over a file also gives 183, the same as over a folder.
  c.check.Code(files.CreateDirectory(c.Path(u"file")), 183, "create over a file");
  c.check.Code(files.CreateDirectory(c.Path(u"none\\sub")), 3, "parent missing");
  c.MakeFile(u"sub\\a.txt", "x");
  // 145 is ERROR_DIR_NOT_EMPTY and 267 is ERROR_DIRECTORY. Removing a missing folder gives 2, not
  // 3, because its parent exists.
  c.check.Code(files.RemoveDirectory(c.Path(u"sub")), 145, "remove a non-empty folder");
  c.check.Code(files.RemoveDirectory(c.Path(u"file")), 267, "remove a file as a folder");
  c.check.Code(files.RemoveDirectory(c.Path(u"none")), 2, "remove a missing folder");
  files.DeleteFile(c.Path(u"sub\\a.txt"));
  c.check.Code(files.RemoveDirectory(c.Path(u"sub")), 0, "remove the emptied folder");
}

// Lookups ignore case, but Find reports the name in the spelling it was created with, not the
// spelling searched for.
void NamesIgnoreCase(CaseContext& c) {
  c.MakeFile(u"MixedCase.txt", "x");
  c.check.True(c.ReadFile(u"MIXEDCASE.TXT") == "x", "opened by another case");
  c.check.Code(OpenAndClose(c, u"mixedcase.txt", FileAccess::kWrite, FileCreation::kCreateNew), 80,
               "CREATE_NEW under another case");
  std::vector<platform::FindEntry> entries;
  c.check.Code(c.platform.files.Find(c.Path(u"mixedcase.TXT"), entries), 0, "find");
  c.check.Number(entries.size(), 1, "entries found");
  if (!entries.empty()) c.check.Same(entries[0].name, u"MixedCase.txt", "name as created");
}

void RenameChangesCase(CaseContext& c) {
  c.MakeFile(u"MixedCase.txt", "x");
  c.check.Code(c.platform.files.MoveFile(c.Path(u"MixedCase.txt"), c.Path(u"MIXEDCASE.txt"), false),
               0, "rename to another case");
  std::vector<platform::FindEntry> entries;
  // Searches in a third spelling, so the result depends only on the stored name.
  c.platform.files.Find(c.Path(u"mixedcase.txt"), entries);
  c.check.Number(entries.size(), 1, "one file");
  if (!entries.empty()) c.check.Same(entries[0].name, u"MIXEDCASE.txt", "name after the rename");
}

// Compares names exactly, case included. This works because Find returns names as stored.
bool Lists(const std::vector<platform::FindEntry>& entries, TextView name) {
  for (const platform::FindEntry& entry : entries) {
    if (entry.name == name) return true;
  }
  return false;
}

void Find(CaseContext& c) {
  c.MakeFile(u"a.txt", "abc");
  c.MakeFile(u"b.dat", "x");
  c.platform.files.CreateDirectory(c.Path(u"sub"));
  std::vector<platform::FindEntry> entries;
  c.check.Code(c.platform.files.Find(c.Path(u"*"), entries), 0, "find all");
  // Five entries: "." and ".." plus the two files and the folder.
  c.check.Number(entries.size(), 5, "entries with . and ..");
  for (TextView name : {u".", u"..", u"a.txt", u"b.dat", u"sub"}) {
    c.check.True(Lists(entries, name), "every entry listed");
  }
  entries.clear();
  c.check.Code(c.platform.files.Find(c.Path(u"*.txt"), entries), 0, "find *.txt");
  c.check.Number(entries.size(), 1, "entries matching *.txt");
  // 3 is the length of "abc".
  if (!entries.empty()) c.check.Number(entries[0].size, 3, "size");
  entries.clear();
  // No match in an existing folder gives 2, while a missing folder gives 3.
  c.check.Code(c.platform.files.Find(c.Path(u"*.none"), entries), 2, "no match");
  c.check.Code(c.platform.files.Find(c.Path(u"none\\*"), entries), 3, "missing folder");
}

// Longer than MAX_PATH: reachable through the "\\?\" form.
void LongPaths(CaseContext& c) {
  // Each level adds a backslash, 100 'x' characters and one digit, so 102 characters per level.
  // Three levels add 306 characters, which is past MAX_PATH whatever the scratch folder's length.
  const Text segment(100, u'x');
  Text path = u"\\\\?\\" + c.folder;
  for (int level = 0; level < 3; ++level) {
    path += u"\\" + segment + text::FromInt(level);
    c.check.Code(c.platform.files.CreateDirectory(path), 0, "long folder");
  }
  platform::FileHandle handle = platform::kNoFile;
  c.check.Code(c.platform.files.Open(path + u"\\a.txt", FileAccess::kWrite,
                                     FileCreation::kCreateNew, false, handle),
               0, "file under a long path");
  if (handle != platform::kNoFile) c.platform.files.Close(handle);
  uint32_t attributes = 0;
  c.check.Code(c.platform.files.GetAttributes(path + u"\\a.txt", attributes), 0, "attributes");
  c.check.Number(attributes, fa::kArchive, "attributes of the file");
}

// Without the "\\?\" form a folder path is limited to 248 characters and any
// path to MAX_PATH (260).
void LongPathNeedsPrefix(CaseContext& c) {
  Text parent = c.folder;
  // Grows the parent to exactly 240 characters, creating each level through the prefix. From a
  // 60-character folder, the first step adds 101 characters (161), and the next adds a backslash
  // and 78 characters (240).
  while (parent.size() < 240) {
    parent += u"\\" + Text(std::min<size_t>(100, 240 - parent.size() - 1), u'y');
    c.check.Code(c.platform.files.CreateDirectory(u"\\\\?\\" + parent), 0, "parent through the prefix");
  }
  // 240 + 1 + 30 = 271 characters. That is over 248, so a plain CreateDirectory gives 206
  // (ERROR_FILENAME_EXCED_RANGE). It is also over 260, so a plain lookup gives 3.
  const Text folder = parent + u"\\" + Text(30, u'z');
  c.check.Code(c.platform.files.CreateDirectory(folder), 206, "folder longer than 248");
  c.check.Code(c.platform.files.CreateDirectory(u"\\\\?\\" + folder), 0, "the same through the prefix");
  uint32_t attributes = 0;
  c.check.Code(c.platform.files.GetAttributes(folder, attributes), 3, "path longer than 260");
}

// A 32-bit process sees SysWOW64 where it names System32, unless redirection is off.
void System32Redirection(CaseContext& c) {
  auto& files = c.platform.files;
  const Text windows = c.platform.system.GetWindowsDirectory();
  const Text name = u"\\kvxcontract-redirect.txt";
  const Text system32 = windows + u"\\System32" + name, syswow64 = windows + u"\\SysWOW64" + name;
  platform::FileHandle handle = platform::kNoFile;
  c.check.Code(files.Open(system32, FileAccess::kWrite, FileCreation::kCreateAlways, false, handle),
               0, "create through System32");
  if (handle != platform::kNoFile) files.Close(handle);
  uint32_t attributes = 0;
  c.check.Code(files.GetAttributes(syswow64, attributes), 0, "the file is in SysWOW64");
  c.check.Code(files.DisableRedirection(), 0, "redirection off");
  c.check.Code(files.GetAttributes(system32, attributes), 2, "not in the real System32");
  c.check.Code(files.RevertRedirection(), 0, "redirection back on");
  // With redirection on, the file is reached by its SysWOW64 name.
  c.check.Code(files.DeleteFile(syswow64), 0, "clean up");
}

// Folders that 32-bit and 64-bit programs share are not redirected (Microsoft's
// "File System Redirector" page lists them).
void ExpectNotRedirected(CaseContext& c, std::initializer_list<const char16_t*> exempted) {
  auto& files = c.platform.files;
  const Text system32 = c.platform.system.GetWindowsDirectory() + u"\\System32\\";
  const Text name = u"\\kvxcontract-exempt.txt";
  // Each exempt path is handled on its own and leaves System32 as it found it.
  for (const char16_t* exempt : exempted) {
    // The folder in the real System32, made for the case where it is missing.
    std::vector<Text> made;
    files.DisableRedirection();
    const Text relative = exempt;
    // Creates every folder on the path in the real System32. For "drivers\\etc", end finds the
    // backslash at 7, giving "drivers"; the next find returns npos, giving the whole path and
    // ending the loop. A path with no backslash is handled in one step.
    for (size_t end = 0; end != text::npos; ++end) {
      end = relative.find(u'\\', end);
      const Text folder = system32 + relative.substr(0, end);
      // Only folders that did not exist are recorded, since CreateDirectory gives 183 for existing
      // ones. Cleanup therefore never removes a folder that was already there.
      if (files.CreateDirectory(folder) == we::kSuccess) made.push_back(folder);
      if (end == text::npos) break;
    }
    files.RevertRedirection();
    const Text file = system32 + exempt + name;
    platform::FileHandle handle = platform::kNoFile;
    const std::string what = "create in System32\\" + text::ToUtf8(exempt);
    c.check.Code(files.Open(file, FileAccess::kWrite, FileCreation::kCreateAlways, false, handle), 0,
                 what.c_str());
    if (handle != platform::kNoFile) files.Close(handle);
    files.DisableRedirection();
    uint32_t attributes = 0;
    // The file is looked for with redirection off. Finding it proves it went to the real folder,
    // not to SysWOW64.
    c.check.Code(files.GetAttributes(file, attributes), 0, "the file is in the real System32");
    files.DeleteFile(file);
    // Removes the new folders deepest first, because a folder that still holds a child cannot be
    // removed.
    for (auto it = made.rbegin(); it != made.rend(); ++it) files.RemoveDirectory(*it);
    files.RevertRedirection();
    // The result is ignored. On a backend that does not redirect, there is nothing here to delete.
    files.DeleteFile(file);  // where a redirecting backend put it
  }
}

void RedirectionExemptions(CaseContext& c) {
  ExpectNotRedirected(c, {u"catroot", u"catroot2", u"drivers\\etc", u"LogFiles", u"spool"});
}

// Kept apart from the other exemptions so that it can carry its own note about Wine.
void DriverStoreNotRedirected(CaseContext& c) { ExpectNotRedirected(c, {u"DriverStore"}); }

// A 32-bit process reaches the real System32 through the alias Sysnative,
// which the redirector provides only while it redirects.
void SysnativeReachesSystem32(CaseContext& c) {
  auto& files = c.platform.files;
  const Text windows = c.platform.system.GetWindowsDirectory();
  const Text name = u"\\kvxcontract-native.txt";
  platform::FileHandle handle = platform::kNoFile;
  // The file is created through Sysnative while redirection is on.
  c.check.Code(files.Open(windows + u"\\Sysnative" + name, FileAccess::kWrite,
                          FileCreation::kCreateAlways, false, handle),
               0, "create through Sysnative");
  if (handle != platform::kNoFile) files.Close(handle);
  uint32_t attributes = 0;
  c.check.Code(files.GetAttributes(windows + u"\\SysWOW64" + name, attributes), 2,
               "not in SysWOW64");
  c.check.Code(files.DisableRedirection(), 0, "redirection off");
  c.check.Code(files.GetAttributes(windows + u"\\System32" + name, attributes), 0,
               "in the real System32");
  // Deleted while redirection is still off, so that the System32 name reaches the real file.
  c.check.Code(files.DeleteFile(windows + u"\\System32" + name), 0, "clean up");
  c.check.Code(files.RevertRedirection(), 0, "redirection back on");
}

// Sysnative is the redirector's alias, not a folder: with redirection off the
// process sees the disk as a 64-bit program does, without it.
void NoSysnativeWithoutRedirection(CaseContext& c) {
  auto& files = c.platform.files;
  const Text windows = c.platform.system.GetWindowsDirectory();
  c.check.Code(files.DisableRedirection(), 0, "redirection off");
  uint32_t attributes = 0;
  // With redirection off, Sysnative is not a folder, so the path fails at that folder with 3.
  c.check.Code(files.GetAttributes(windows + u"\\Sysnative\\kernel32.dll", attributes), 3,
               "no Sysnative without redirection");
  c.check.Code(files.RevertRedirection(), 0, "redirection back on");
}

// Handed through a void pointer to run_on_thread, which waits for the thread. The stack object
// therefore outlives the work. result starts non-zero, so a thread that never ran fails the check
// for 0.
struct ThreadLookUp {
  platform::FileSystem* files;
  Text path;
  WinError result = 0xFFFFFFFF;
};

// Runs on the other thread and writes only result.
void LookUpOnThread(void* argument) {
  auto* look_up = static_cast<ThreadLookUp*>(argument);
  uint32_t attributes = 0;
  look_up->result = look_up->files->GetAttributes(look_up->path, attributes);
}

// Wow64DisableWow64FsRedirection acts on the calling thread only.
void RedirectionSwitchPerThread(CaseContext& c) {
  auto& files = c.platform.files;
  const Text windows = c.platform.system.GetWindowsDirectory();
  const Text name = u"\\kvxcontract-thread.txt";
  const Text system32 = windows + u"\\System32" + name;
  platform::FileHandle handle = platform::kNoFile;
  c.check.Code(files.Open(system32, FileAccess::kWrite, FileCreation::kCreateAlways, false, handle),
               0, "create in SysWOW64 through System32");
  if (handle != platform::kNoFile) files.Close(handle);
  c.check.Code(files.DisableRedirection(), 0, "redirection off on this thread");
  ThreadLookUp look_up{&files, system32};
  c.fixture.run_on_thread(LookUpOnThread, &look_up);
  // Redirection is still on for the other thread, so it finds the file in SysWOW64 by its System32
  // name. This thread, with redirection off, gets 2.
  c.check.Code(look_up.result, 0, "another thread is still redirected");
  uint32_t attributes = 0;
  c.check.Code(files.GetAttributes(system32, attributes), 2, "this thread sees the real System32");
  c.check.Code(files.RevertRedirection(), 0, "redirection back on");
  // Redirection is on again, so the System32 name reaches the file in SysWOW64.
  c.check.Code(files.DeleteFile(system32), 0, "clean up");
}

// The access list of administrators and SYSTEM leaves the administrator
// running the case full control of the folder and its new files.
void RestrictToAdministrators(CaseContext& c) {
  auto& files = c.platform.files;
  c.check.Code(files.CreateDirectory(c.Path(u"private")), 0, "create folder");
  c.check.Code(files.RestrictToAdministrators(c.Path(u"private")), 0, "restrict a folder");
  c.MakeFile(u"private\\a.txt", "kept");
  // A file created after the restriction is still written and read by the administrator.
  c.check.True(c.ReadFile(u"private\\a.txt") == "kept", "an administrator writes and reads inside");
  c.check.Code(files.RestrictToAdministrators(c.Path(u"private\\a.txt")), 0, "restrict a file");
  // Missing objects give the same 2 and 3 as the plain file calls.
  c.check.Code(files.RestrictToAdministrators(c.Path(u"none")), 2, "missing object");
  c.check.Code(files.RestrictToAdministrators(c.Path(u"none\\a.txt")), 3, "in a missing folder");
}

// Administrators and SYSTEM write, users only read: no other account keeps
// a right to change the file, whatever the folder above grants.
void RestrictWritingToAdministrators(CaseContext& c) {
  namespace fr = platform::file_right;
  auto& files = c.platform.files;
  c.MakeFile(u"trusted.dat", "data");
  c.check.Code(files.RestrictWritingToAdministrators(c.Path(u"trusted.dat")), 0, "protect a file");
  uint32_t rights = 0;
  // NonAdministratorRights reports in rights what accounts other than administrators and SYSTEM
  // are granted.
  c.check.Code(files.NonAdministratorRights(c.Path(u"trusted.dat"), rights), 0, "read its list");
  // Any of these bits would let another account change the content, the access list, the owner or
  // the file's existence. All of them must be clear.
  constexpr uint32_t kChanging = fr::kWriteData | fr::kAppendData | fr::kWriteDac |
                                 fr::kWriteOwner | fr::kDeleteChild | fr::kDelete;
  c.check.True((rights & kChanging) == 0, "no other account may change it");
  // All the generic-read bits must be present, not just some of them.
  c.check.True((rights & fr::kGenericRead) == fr::kGenericRead, "users may read it");
  c.check.True(c.ReadFile(u"trusted.dat") == "data", "the administrator still reads it");
  c.check.Code(files.RestrictWritingToAdministrators(c.Path(u"none")), 2, "missing object");
  c.check.Code(files.NonAdministratorRights(c.Path(u"none"), rights), 2, "missing object's list");
}

// Deletion through a handle opened on the object itself: the handle tells
// where it really is, a read-only file goes, a folder only when empty.
void DeleteThroughHandle(CaseContext& c) {
  auto& files = c.platform.files;
  c.check.Code(files.CreateDirectory(c.Path(u"sub")), 0, "create folder");
  c.MakeFile(u"sub\\a.txt", "a");
  c.check.Code(files.SetAttributes(c.Path(u"sub\\a.txt"), platform::file_attribute::kReadOnly), 0,
               "make it read-only");
  Text long_path;
  // A failed lookup sits between two successful ones, to check that a failure does not spoil the
  // next call. long_path keeps the last successful result, which is compared with the handle's
  // path below, ignoring case.
  c.check.Code(files.GetLongPathName(c.Path(u"sub\\a.txt"), long_path), 0, "long name");
  c.check.Code(files.GetLongPathName(c.Path(u"sub\\none.txt"), long_path), 2, "long name of nothing");
  c.check.Code(files.GetLongPathName(c.Path(u"sub\\a.txt"), long_path), 0, "long name again");
  platform::FileHandle handle = platform::kNoFile;
  uint32_t attributes = 0;
  Text final_path;
  c.check.Code(files.OpenForDeletion(c.Path(u"sub"), handle, attributes, final_path), 0,
               "open the folder");
  c.check.True((attributes & platform::file_attribute::kDirectory) != 0, "a folder by its handle");
  // A folder that still holds a file stays, with 145, even when opened for deletion.
  c.check.Code(files.DeleteOpened(handle), 145, "a folder with content stays");
  files.Close(handle);
  c.check.Code(files.OpenForDeletion(c.Path(u"sub\\a.txt"), handle, attributes, final_path), 0,
               "open the file");
  c.check.True(text::EqualsNoCase(final_path, long_path), "the handle is where the path leads");
  c.check.True((attributes & platform::file_attribute::kReparsePoint) == 0, "no link");
  // Unlike DeleteFile, which ReadOnlyRefused shows is refused, deletion through the handle removes
  // a read-only file. The file is checked as gone only after the handle is closed.
  c.check.Code(files.DeleteOpened(handle), 0, "delete the read-only file");
  files.Close(handle);
  c.check.Code(files.GetAttributes(c.Path(u"sub\\a.txt"), attributes), 2, "gone after closing");
  c.check.Code(files.OpenForDeletion(c.Path(u"sub\\a.txt"), handle, attributes, final_path), 2,
               "open what is gone");
  // Once its file is gone, the folder opens and deletes like a file.
  c.check.Code(files.OpenForDeletion(c.Path(u"sub"), handle, attributes, final_path), 0,
               "open the empty folder");
  c.check.Code(files.DeleteOpened(handle), 0, "delete the empty folder");
  files.Close(handle);
  c.check.Code(files.GetAttributes(c.Path(u"sub"), attributes), 2, "folder gone");
}

// A folder made closed from the start: the administrator running the case
// works inside it; a name already taken, by a folder or a file, is refused.
void CreateDirectoryForAdministrators(CaseContext& c) {
  auto& files = c.platform.files;
  c.check.Code(files.CreateDirectoryForAdministrators(c.Path(u"own")), 0, "create folder");
  c.MakeFile(u"own\\a.exe", "MZ");
  c.check.True(c.ReadFile(u"own\\a.exe") == "MZ", "an administrator writes and reads inside");
  // Gives the same errors as CreateDirectory: 183 over a folder or a file, 3 for a missing parent.
  c.check.Code(files.CreateDirectoryForAdministrators(c.Path(u"own")), 183, "create again");
  c.MakeFile(u"file", "x");
  c.check.Code(files.CreateDirectoryForAdministrators(c.Path(u"file")), 183, "create over a file");
  c.check.Code(files.CreateDirectoryForAdministrators(c.Path(u"none\\sub")), 3, "parent missing");
}

// One row per case: its name, its function taking CaseContext&, and a note where Wine's result
// differs from Windows'. A new case needs both a function and a row here.
constexpr ContractCase kCases[] = {
    {"create_new_refuses_existing", CreateNewRefusesExisting},
    {"create_always_truncates", CreateAlwaysTruncates},
    {"open_missing", OpenMissing},
    {"open_folder_refused", OpenFolderRefused},
    {"read_only_refused", ReadOnlyRefused,
     "Wine keeps read-only as Unix permissions, which do not stop root (these runs are root); "
     "Windows refuses writing, CREATE_ALWAYS, deleting, replacing and copying over a read-only "
     "file and removing a read-only folder with ERROR_ACCESS_DENIED (5)"},
    {"create_always_refuses_hidden", CreateAlwaysRefusesHidden,
     "Wine truncates the file; Windows' CreateFileW with CREATE_ALWAYS and FILE_ATTRIBUTE_NORMAL "
     "fails with ERROR_ACCESS_DENIED (5) on an existing hidden or system file"},
    {"attributes", Attributes},
    {"attributes_as_set", AttributesAsSet,
     "Wine reports every file with FILE_ATTRIBUTE_ARCHIVE; Windows reports exactly what "
     "SetFileAttributesW set: FILE_ATTRIBUTE_NORMAL (0x80) alone, FILE_ATTRIBUTE_READONLY (0x1) alone"},
    {"delete_errors", DeleteErrors},
    {"delete_open_file_refused", DeleteOpenFileRefused},
    {"move_renames", MoveRenames},
    {"move_onto_existing_refused", MoveOntoExistingRefused},
    {"move_folder", MoveFolder},
    {"replace_existing", ReplaceExisting},
    {"copy_file", CopyFile},
    {"started_copies", StartedCopies},
    {"folders", Folders},
    {"restrict_to_administrators", RestrictToAdministrators},
    {"restrict_writing_to_administrators", RestrictWritingToAdministrators},
    {"delete_through_handle", DeleteThroughHandle},
    {"create_directory_for_administrators", CreateDirectoryForAdministrators},
    {"names_ignore_case", NamesIgnoreCase},
    {"rename_changes_case", RenameChangesCase,
     "Wine keeps the old spelling when a file is moved onto its own name in another case; "
     "Windows' MoveFileExW renames it to the new spelling"},
    {"find", Find},
    {"long_paths", LongPaths},
    {"long_path_needs_prefix", LongPathNeedsPrefix,
     "Wine has no MAX_PATH limit; Windows without the long-path opt-in refuses a folder path over "
     "248 characters with ERROR_FILENAME_EXCED_RANGE (206) and does not find a path over MAX_PATH "
     "(ERROR_PATH_NOT_FOUND, 3)"},
    {"system32_redirection", System32Redirection},
    {"redirection_exemptions", RedirectionExemptions},
    {"driverstore_not_redirected", DriverStoreNotRedirected,
     "Wine redirects System32\\DriverStore to SysWOW64; Windows 7 and later exempt it from "
     "redirection with catroot, catroot2, drivers\\etc, LogFiles and spool"},
    {"sysnative_reaches_system32", SysnativeReachesSystem32},
    {"no_sysnative_without_redirection", NoSysnativeWithoutRedirection,
     "Wine resolves Sysnative even with redirection off; on Windows Sysnative is an alias of the "
     "WOW64 redirector, a virtual folder that 64-bit programs cannot use, so with redirection off "
     "the path is not found (ERROR_PATH_NOT_FOUND, 3)"},
    {"redirection_switch_per_thread", RedirectionSwitchPerThread},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const ContractCase> FileSystemCases() { return kCases; }

}  // namespace kvx::contract
