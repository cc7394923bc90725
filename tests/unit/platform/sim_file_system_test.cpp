/*
 * Exercises the simulated file system through a fixture that owns one SimFileSystem per test, with
 * two helpers: one that opens and at once closes a file so only the error counts, and one that
 * returns the names Find lists. The tests cover path forms (case, slashes, the long and UNC
 * prefixes, relative paths), the Windows error codes for each failing call, injected locks,
 * denials and one-shot failures, handle reads and writes, drive capacity, WOW64 redirection with
 * its exemptions and per-thread switch, and how resources and attributes follow a file's content
 * through copies, moves and rewrites.
 */
#include "platform/sim/sim_file_system.h"

#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace kvx::sim {
namespace {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;
using platform::FileAccess;
using platform::FileCreation;
using platform::FileHandle;
using platform::FindEntry;

class SimFileSystemTest : public ::testing::Test {
 protected:
  // Closes any handle Open returned, so no test leaks handles into the handle count checked later.
  WinError OpenFor(TextView path, FileAccess access, FileCreation creation) {
    FileHandle handle = platform::kNoFile;
    WinError error = fs_.Open(path, access, creation, false, handle);
    if (handle != platform::kNoFile) fs_.Close(handle);
    return error;
  }
  // Checks Find's error against the expected one and keeps the names in the order Find gave them.
  std::vector<Text> Names(TextView pattern, WinError expected = we::kSuccess) {
    std::vector<FindEntry> entries;
    EXPECT_EQ(fs_.Find(pattern, entries), expected) << text::ToUtf8(pattern);
    std::vector<Text> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
  }
  SimFileSystem fs_;
};

TEST_F(SimFileSystemTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  fs_.WriteFile(u"C:\\Dir\\File.txt", "abc");
  uint32_t attributes = 0;
  uint64_t size = 0;
  EXPECT_EQ(fs_.GetAttributesEx(u"c:/DIR/file.TXT", attributes, size), we::kSuccess);
  // A freshly written file has only the archive attribute.
  EXPECT_EQ(attributes, fa::kArchive);
  EXPECT_EQ(size, 3u);
  // A lookup by a name differing in case gives back the case the file was made with.
  EXPECT_EQ(Names(u"c:\\dir\\FILE.TXT"), std::vector<Text>{u"File.txt"});
  EXPECT_EQ(fs_.CreateDirectory(u"C:\\DIR"), we::kAlreadyExists);
}

TEST_F(SimFileSystemTest, ErrorCodesMatchWindows) {
  fs_.WriteFile(u"C:\\d\\file.txt", "x");
  fs_.WriteFile(u"C:\\d\\other.txt", "y");
  fs_.WriteFile(u"C:\\d\\ro.txt", "r");
  fs_.SetAttributes(u"C:\\d\\ro.txt", fa::kReadOnly);
  fs_.MakeFolder(u"C:\\d\\empty");
  // 3 + 256 + 1 = 260 characters; the "f" added below makes the file path 261 long, which fails as
  // path-not-found.
  const Text long_path = u"C:\\" + Text(256, u'a') + u"\\";  // 260 characters
  // Each case is one call and the error it must return; the calls share the files made above.
  struct Case {
    const char* what;
    std::function<WinError()> call;
    WinError expected;
  } cases[] = {
      {"open missing", [&] { return OpenFor(u"C:\\d\\no.txt", FileAccess::kRead, FileCreation::kOpenExisting); }, we::kFileNotFound},
      {"open in missing folder", [&] { return OpenFor(u"C:\\no\\a.txt", FileAccess::kWrite, FileCreation::kCreateAlways); }, we::kPathNotFound},
      {"create new on existing", [&] { return OpenFor(u"C:\\d\\file.txt", FileAccess::kWrite, FileCreation::kCreateNew); }, we::kFileExists},
      {"open folder", [&] { return OpenFor(u"C:\\d", FileAccess::kRead, FileCreation::kOpenExisting); }, we::kAccessDenied},
      {"invalid name", [&] { return OpenFor(u"C:\\d\\a<b.txt", FileAccess::kWrite, FileCreation::kCreateAlways); }, we::kInvalidName},
      {"write read-only", [&] { return OpenFor(u"C:\\d\\ro.txt", FileAccess::kWrite, FileCreation::kOpenExisting); }, we::kAccessDenied},
      {"delete read-only", [&] { return fs_.DeleteFile(u"C:\\d\\ro.txt"); }, we::kAccessDenied},
      {"copy onto read-only", [&] { return fs_.CopyFile(u"C:\\d\\file.txt", u"C:\\d\\ro.txt", false); }, we::kAccessDenied},
      {"delete missing", [&] { return fs_.DeleteFile(u"C:\\d\\no.txt"); }, we::kFileNotFound},
      {"delete in missing folder", [&] { return fs_.DeleteFile(u"C:\\no\\no.txt"); }, we::kPathNotFound},
      {"delete folder", [&] { return fs_.DeleteFile(u"C:\\d\\empty"); }, we::kAccessDenied},
      {"remove non-empty", [&] { return fs_.RemoveDirectory(u"C:\\d"); }, we::kDirNotEmpty},
      {"remove missing", [&] { return fs_.RemoveDirectory(u"C:\\d\\gone"); }, we::kFileNotFound},
      {"remove file", [&] { return fs_.RemoveDirectory(u"C:\\d\\file.txt"); }, we::kDirectory},
      {"create existing folder", [&] { return fs_.CreateDirectory(u"C:\\d\\empty"); }, we::kAlreadyExists},
      {"create over file", [&] { return fs_.CreateDirectory(u"C:\\d\\file.txt"); }, we::kAlreadyExists},
      {"create in missing folder", [&] { return fs_.CreateDirectory(u"C:\\x\\y"); }, we::kPathNotFound},
      {"copy fail if exists", [&] { return fs_.CopyFile(u"C:\\d\\file.txt", u"C:\\d\\other.txt", true); }, we::kFileExists},
      {"copy missing", [&] { return fs_.CopyFile(u"C:\\d\\no.txt", u"C:\\d\\n2.txt", false); }, we::kFileNotFound},
      {"move onto existing", [&] { return fs_.MoveFile(u"C:\\d\\file.txt", u"C:\\d\\other.txt", false); }, we::kAlreadyExists},
      {"shell move onto existing", [&] { return fs_.ShellMove(u"C:\\d\\file.txt", u"C:\\d\\other.txt"); }, we::kAlreadyExists},
      {"long path", [&] { return OpenFor(long_path + u"f", FileAccess::kWrite, FileCreation::kCreateAlways); }, we::kPathNotFound},
      {"long folder", [&] { return fs_.CreateDirectory(u"C:\\" + Text(245, u'b')); }, we::kFilenameTooLong},
      {"short path of missing", [&] { Text s; return fs_.GetShortPathName(u"C:\\d\\no", s); }, we::kFileNotFound},
      {"unknown drive", [&] { uint32_t a; return fs_.GetAttributes(u"Q:\\x", a); }, we::kPathNotFound},
  };
  // Each call is run in turn and labelled with its name.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  // The failed copies and moves onto other.txt must have left its content unchanged.
  EXPECT_EQ(fs_.ReadText(u"C:\\d\\other.txt"), "y");
  // 3 + 244 = 247 characters is accepted while 248 failed above, so folder names hit the limit
  // between the two.
  EXPECT_EQ(fs_.CreateDirectory(u"C:\\" + Text(244, u'b')), we::kSuccess);
}

TEST_F(SimFileSystemTest, LongFormAcceptsAnyLength) {
  Text folder = u"\\\\?\\C:\\" + Text(200, u'a');
  Text nested = folder + u"\\" + Text(200, u'b');
  ASSERT_EQ(fs_.CreateDirectory(folder), we::kSuccess);
  ASSERT_EQ(fs_.CreateDirectory(nested), we::kSuccess);
  EXPECT_EQ(OpenFor(nested + u"\\file.txt", FileAccess::kWrite, FileCreation::kCreateNew),
            we::kSuccess);
  // The file made through the long form is the same one the plain form names.
  EXPECT_TRUE(fs_.Exists(u"C:\\" + Text(200, u'a') + u"\\" + Text(200, u'b') + u"\\file.txt"));
  uint32_t attributes = 0;
  // Dropping the four-character prefix leaves a 404-character plain path, which the plain form
  // does not reach.
  EXPECT_EQ(fs_.GetAttributes(nested.substr(4), attributes), we::kPathNotFound);
}

TEST_F(SimFileSystemTest, UncSharesAndLongUncForm) {
  fs_.AddShare(u"\\\\server\\share");
  fs_.WriteFile(u"\\\\SERVER\\Share\\a.txt", "unc");
  EXPECT_EQ(fs_.CopyFile(u"\\\\?\\UNC\\server\\share\\a.txt", u"C:\\a.txt", false), we::kSuccess);
  EXPECT_EQ(fs_.ReadText(u"C:\\a.txt"), "unc");
  uint32_t attributes = 0;
  EXPECT_EQ(fs_.GetAttributes(u"\\\\other\\share\\a.txt", attributes), we::kPathNotFound);
}

// Locks and denials are injected by path: a lock refuses any use of that file, a denial covers the
// whole subtree beneath it.
TEST_F(SimFileSystemTest, InjectedFailures) {
  fs_.WriteFile(u"C:\\d\\locked.txt", "l");
  fs_.WriteFile(u"C:\\secret\\inner\\f.txt", "s");
  fs_.LockFile(u"C:\\d\\locked.txt");
  fs_.DenyAccess(u"C:\\secret");
  uint32_t attributes = 0;
  struct Case {
    const char* what;
    std::function<WinError()> call;
    WinError expected;
  } cases[] = {
      {"open locked", [&] { return OpenFor(u"C:\\D\\LOCKED.TXT", FileAccess::kRead, FileCreation::kOpenExisting); }, we::kSharingViolation},
      {"delete locked", [&] { return fs_.DeleteFile(u"C:\\d\\locked.txt"); }, we::kSharingViolation},
      {"copy locked", [&] { return fs_.CopyFile(u"C:\\d\\locked.txt", u"C:\\d\\c.txt", false); }, we::kSharingViolation},
      {"move locked", [&] { return fs_.MoveFile(u"C:\\d\\locked.txt", u"C:\\d\\m.txt", false); }, we::kSharingViolation},
      {"shell move folder with locked file", [&] { return fs_.ShellMove(u"C:\\d", u"C:\\e"); }, we::kSharingViolation},
      {"attributes below denied", [&] { return fs_.GetAttributes(u"C:\\secret\\inner\\f.txt", attributes); }, we::kAccessDenied},
      {"find in denied", [&] { std::vector<FindEntry> e; return fs_.Find(u"C:\\secret\\*", e); }, we::kAccessDenied},
      {"create in denied", [&] { return fs_.CreateDirectory(u"C:\\secret\\new"); }, we::kAccessDenied},
      {"copy into denied", [&] { return fs_.CopyFile(u"C:\\d\\locked.txt", u"C:\\secret\\x", false); }, we::kSharingViolation},
  };
  // For "copy into denied" the source's lock is reported before the destination's denial; the copy
  // after the unlock below shows that denial.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  fs_.UnlockFile(u"C:\\d\\locked.txt");
  EXPECT_EQ(fs_.CopyFile(u"C:\\d\\locked.txt", u"C:\\secret\\x", false), we::kAccessDenied);
  EXPECT_EQ(fs_.DeleteFile(u"C:\\d\\locked.txt"), we::kSuccess);
}

// While a handle is open, deleting or moving its file fails; after the handle is closed the delete
// goes through.
TEST_F(SimFileSystemTest, OpenFilesCannotBeDeletedOrMoved) {
  fs_.WriteFile(u"C:\\open.txt", "o");
  FileHandle handle = platform::kNoFile;
  ASSERT_EQ(fs_.Open(u"C:\\open.txt", FileAccess::kRead, FileCreation::kOpenExisting, true, handle),
            we::kSuccess);
  EXPECT_EQ(fs_.DeleteFile(u"C:\\open.txt"), we::kSharingViolation);
  EXPECT_EQ(fs_.MoveFile(u"C:\\open.txt", u"C:\\moved.txt", false), we::kSharingViolation);
  EXPECT_EQ(fs_.Close(handle), we::kSuccess);
  // A handle is valid for one close only.
  EXPECT_EQ(fs_.Close(handle), we::kInvalidHandle);
  EXPECT_EQ(fs_.DeleteFile(u"C:\\open.txt"), we::kSuccess);
}

// The injected failure is used up by one call; the failed call made no folder, so the retry
// succeeds instead of reporting already-exists.
TEST_F(SimFileSystemTest, FailNextCallFailsOnce) {
  fs_.FailNextCall("CreateDirectory", we::kNotEnoughMemory);
  EXPECT_EQ(fs_.CreateDirectory(u"C:\\a"), we::kNotEnoughMemory);
  EXPECT_EQ(fs_.CreateDirectory(u"C:\\a"), we::kSuccess);
}

// Traced: "hello" leaves the size 5; seeking 2 past the end puts the position at 7; writing "!"
// there fills bytes 5 and 6 with zeros, making 8 bytes.
TEST_F(SimFileSystemTest, HandlesReadWriteSeek) {
  FileHandle handle = platform::kNoFile;
  ASSERT_EQ(fs_.Open(u"C:\\h.bin", FileAccess::kReadWrite, FileCreation::kOpenAlways, false, handle),
            we::kSuccess);
  uint32_t done = 0;
  int64_t position = 0;
  EXPECT_EQ(fs_.Write(handle, "hello", 5, done), we::kSuccess);
  EXPECT_EQ(fs_.Seek(handle, 2, platform::SeekOrigin::kEnd, position), we::kSuccess);
  EXPECT_EQ(fs_.Write(handle, "!", 1, done), we::kSuccess);
  // Seeking before the start fails with an error and leaves the position where it was.
  EXPECT_EQ(fs_.Seek(handle, -1, platform::SeekOrigin::kBegin, position), 131u);
  EXPECT_EQ(fs_.Seek(handle, 1, platform::SeekOrigin::kBegin, position), we::kSuccess);
  char buffer[16] = {};
  // Reading from position 1 returns the 7 bytes "ello\0\0!", and the read after it, at the end,
  // succeeds with 0 bytes.
  EXPECT_EQ(fs_.Read(handle, buffer, sizeof buffer, done), we::kSuccess);
  EXPECT_EQ(std::string(buffer, done), std::string("ello\0\0!", 7));
  EXPECT_EQ(fs_.Read(handle, buffer, sizeof buffer, done), we::kSuccess);
  EXPECT_EQ(done, 0u);
  fs_.Close(handle);

  ASSERT_EQ(fs_.Open(u"C:\\h.bin", FileAccess::kRead, FileCreation::kOpenExisting, false, handle),
            we::kSuccess);
  // A read-only handle refuses writes.
  EXPECT_EQ(fs_.Write(handle, "x", 1, done), we::kAccessDenied);
  fs_.Close(handle);
  // Creating the file again always truncates it to nothing.
  ASSERT_EQ(fs_.Open(u"C:\\h.bin", FileAccess::kWrite, FileCreation::kCreateAlways, false, handle),
            we::kSuccess);
  fs_.Close(handle);
  EXPECT_TRUE(fs_.ReadFile(u"C:\\h.bin").empty());
  EXPECT_EQ(fs_.OpenHandleCount(), 0u);
}

// Drive D: holds 10 bytes: after 8 are written, a 3-byte write fails whole with nothing written,
// while 2 more bytes fit exactly.
TEST_F(SimFileSystemTest, FullDiskRefusesWritesAndCopies) {
  fs_.AddDrive(u"D:", 10);
  FileHandle handle = platform::kNoFile;
  ASSERT_EQ(fs_.Open(u"D:\\f", FileAccess::kWrite, FileCreation::kCreateNew, false, handle),
            we::kSuccess);
  uint32_t written = 0;
  EXPECT_EQ(fs_.Write(handle, "12345678", 8, written), we::kSuccess);
  EXPECT_EQ(fs_.Write(handle, "abc", 3, written), we::kDiskFull);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(fs_.Write(handle, "ab", 2, written), we::kSuccess);
  fs_.Close(handle);
  EXPECT_EQ(fs_.ReadText(u"D:\\f"), "12345678ab");
  platform::DiskSpace space;
  EXPECT_EQ(fs_.GetDiskFreeSpace(u"D:\\", space), we::kSuccess);
  EXPECT_EQ(space.free_to_caller, 0u);
  EXPECT_EQ(space.total, 10u);

  // Copying 10 bytes to a new file fails and leaves no partial file; onto f it succeeds because
  // the 10 bytes f held are freed.
  fs_.WriteFile(u"C:\\big", "0123456789");
  EXPECT_EQ(fs_.CopyFile(u"C:\\big", u"D:\\g", false), we::kDiskFull);
  EXPECT_FALSE(fs_.Exists(u"D:\\g"));
  EXPECT_EQ(fs_.CopyFile(u"C:\\big", u"D:\\f", false), we::kSuccess);  // replaces same size
  EXPECT_EQ(fs_.DeleteFile(u"D:\\f"), we::kSuccess);
  // Once the drive shrinks to 5 bytes, moving the 10-byte file across drives fails the same way.
  fs_.SetCapacity(u"D:", 5);
  EXPECT_EQ(fs_.MoveFile(u"C:\\big", u"D:\\g", false), we::kDiskFull);
}

// The default caller is redirected as a 32-bit process: System32 reaches SysWOW64 until
// redirection is disabled, and reverting restores that.
TEST_F(SimFileSystemTest, RedirectionOfSystem32) {
  fs_.WriteFile(u"C:\\Windows\\SysWOW64\\only32.dll", "32");
  fs_.WriteFile(u"C:\\Windows\\System32\\only64.dll", "64");
  uint32_t attributes = 0;
  EXPECT_EQ(fs_.GetAttributes(u"C:\\windows\\system32\\only32.dll", attributes), we::kSuccess);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\System32\\only64.dll", attributes), we::kFileNotFound);
  ASSERT_EQ(fs_.DisableRedirection(), we::kSuccess);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\System32\\only64.dll", attributes), we::kSuccess);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\System32\\only32.dll", attributes), we::kFileNotFound);
  ASSERT_EQ(fs_.RevertRedirection(), we::kSuccess);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\System32\\only32.dll", attributes), we::kSuccess);

  // On 32-bit Windows System32 is the real folder and there is no redirection to disable.
  fs_.SetWindows64(false);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\System32\\only64.dll", attributes), we::kSuccess);
  EXPECT_NE(fs_.DisableRedirection(), we::kSuccess);
}

// The folders Microsoft's "File System Redirector" page lists as shared, and
// the two other paths it redirects.
TEST_F(SimFileSystemTest, RedirectionExemptionsAndOtherRedirectedPaths) {
  // Each case pairs the path asked for below C:\Windows with where the file lands: the exempt
  // folders stay in System32, while drivers itself, catroot3 and lastgood\System32 are redirected.
  struct Case {
    const char16_t* asked;
    const char16_t* reached;
  } cases[] = {
      {u"System32\\catroot\\a", u"System32\\catroot\\a"},
      {u"System32\\catroot2\\a", u"System32\\catroot2\\a"},
      {u"System32\\DriverStore\\a", u"System32\\DriverStore\\a"},
      {u"System32\\drivers\\etc\\hosts", u"System32\\drivers\\etc\\hosts"},
      {u"System32\\LogFiles\\a", u"System32\\LogFiles\\a"},
      {u"System32\\spool\\a", u"System32\\spool\\a"},
      {u"System32\\drivers\\a.sys", u"SysWOW64\\drivers\\a.sys"},
      {u"System32\\catroot3\\a", u"SysWOW64\\catroot3\\a"},
      {u"lastgood\\System32\\a", u"lastgood\\SysWOW64\\a"},
      {u"regedit.exe", u"SysWOW64\\regedit.exe"},
      {u"Sysnative\\a", u"System32\\a"},
  };
  // Only the expected target folder is made, so a create that lands anywhere else fails with a
  // missing path.
  for (const Case& c : cases) {
    const Text asked = Text(u"C:\\Windows\\") + c.asked;
    const Text reached = Text(u"C:\\Windows\\") + c.reached;
    fs_.MakeFolder(reached.substr(0, reached.rfind(u'\\')));
    EXPECT_EQ(OpenFor(asked, FileAccess::kWrite, FileCreation::kCreateNew), we::kSuccess)
        << text::ToUtf8(asked);
    EXPECT_TRUE(fs_.Exists(reached)) << text::ToUtf8(asked);
  }
}

// Sysnative is an alias of the redirector: gone when redirection is off, and
// unknown to 32-bit Windows.
TEST_F(SimFileSystemTest, SysnativeExistsOnlyWhileRedirecting) {
  fs_.WriteFile(u"C:\\Windows\\System32\\native.dll", "64");
  uint32_t attributes = 0;
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\Sysnative\\native.dll", attributes), we::kSuccess);
  ASSERT_EQ(fs_.DisableRedirection(), we::kSuccess);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\Sysnative\\native.dll", attributes),
            we::kPathNotFound);
  ASSERT_EQ(fs_.RevertRedirection(), we::kSuccess);
  fs_.SetWindows64(false);
  EXPECT_EQ(fs_.GetAttributes(u"C:\\Windows\\Sysnative\\native.dll", attributes),
            we::kPathNotFound);
}

// Disabling redirection affects only the calling thread; a new thread starts redirected and sees
// the SysWOW64 file through System32.
TEST_F(SimFileSystemTest, RedirectionSwitchIsPerThread) {
  fs_.WriteFile(u"C:\\Windows\\SysWOW64\\only32.dll", "32");
  ASSERT_EQ(fs_.DisableRedirection(), we::kSuccess);
  WinError other_thread = 0;
  bool other_disabled = true;
  std::thread([&] {
    uint32_t attributes = 0;
    other_thread = fs_.GetAttributes(u"C:\\Windows\\System32\\only32.dll", attributes);
    other_disabled = fs_.redirection_disabled();
  }).join();
  EXPECT_EQ(other_thread, we::kSuccess) << "the other thread is still redirected";
  EXPECT_FALSE(other_disabled);
  EXPECT_TRUE(fs_.redirection_disabled());
  ASSERT_EQ(fs_.RevertRedirection(), we::kSuccess);
}

// A started copy is made by the copy threads, which keep redirection on
// whatever the starting thread switched for itself.
TEST_F(SimFileSystemTest, AStartedCopyIsRedirectedAsAnotherThread) {
  fs_.WriteFile(u"C:\\src.dll", "x");
  fs_.MakeFolder(u"C:\\Windows\\System32");
  fs_.MakeFolder(u"C:\\Windows\\SysWOW64");
  ASSERT_EQ(fs_.DisableRedirection(), we::kSuccess);
  const auto ticket = fs_.StartCopy(u"C:\\src.dll", u"C:\\Windows\\System32\\copied.dll");
  EXPECT_EQ(fs_.FinishCopy(ticket), we::kSuccess);
  EXPECT_TRUE(fs_.redirection_disabled()) << "the starting thread keeps its switch";
  ASSERT_EQ(fs_.RevertRedirection(), we::kSuccess);
  EXPECT_TRUE(fs_.Exists(u"C:\\Windows\\SysWOW64\\copied.dll"));
  EXPECT_FALSE(fs_.Exists(u"C:\\Windows\\System32\\copied.dll"));
  // Finishing a ticket a second time is refused.
  EXPECT_EQ(fs_.FinishCopy(ticket), we::kInvalidParameter) << "a ticket is finished once";
}

// Resources belong to the content: copies and moves carry them, other content
// written over the file replaces them, a deleted file has none.
TEST_F(SimFileSystemTest, ResourcesFollowTheContent) {
  // Returns the negated error when reading fails, 0 when the file has no resources, otherwise the
  // major version.
  auto version_of = [&](TextView path) -> int {
    std::shared_ptr<const FileResources> resources;
    WinError error = fs_.ReadResources(path, resources);
    if (error) return -static_cast<int>(error);
    return resources ? resources->version.major : 0;
  };
  fs_.WriteFile(u"C:\\d\\a.dll", "MZ a");
  fs_.ChangeResources(u"C:\\d\\a.dll", [](FileResources& r) { r.version.major = 7; });
  EXPECT_EQ(fs_.CopyFile(u"C:\\d\\a.dll", u"C:\\d\\copy.dll", false), we::kSuccess);
  EXPECT_EQ(fs_.MoveFile(u"C:\\d\\copy.dll", u"C:\\d\\moved.dll", false), we::kSuccess);
  EXPECT_EQ(version_of(u"C:\\d\\moved.dll"), 7);
  fs_.ChangeResources(u"C:\\d\\a.dll", [](FileResources& r) { r.version.major = 8; });
  // Changing the original after the copy leaves the copy's resources as they were.
  EXPECT_EQ(version_of(u"C:\\d\\moved.dll"), 7) << "the copy keeps what it was made with";

  // Truncating with CreateAlways drops the resources along with the content.
  EXPECT_EQ(OpenFor(u"C:\\d\\a.dll", FileAccess::kWrite, FileCreation::kCreateAlways), we::kSuccess);
  EXPECT_EQ(version_of(u"C:\\d\\a.dll"), 0) << "truncated and rewritten";
  FileHandle handle = platform::kNoFile;
  ASSERT_EQ(fs_.Open(u"C:\\d\\moved.dll", FileAccess::kReadWrite, FileCreation::kOpenExisting,
                     false, handle),
            we::kSuccess);
  uint32_t written = 0;
  fs_.Write(handle, "XX", 2, written);
  fs_.Close(handle);
  EXPECT_EQ(version_of(u"C:\\d\\moved.dll"), 0) << "written over in place";

  fs_.WriteFile(u"C:\\d\\b.dll", "MZ b");
  fs_.ChangeResources(u"C:\\d\\b.dll", [](FileResources& r) { r.version.major = 2; });
  // Writing the same bytes again keeps the resources; different bytes drop them, and deletion
  // leaves none to read.
  fs_.WriteFile(u"C:\\d\\b.dll", "MZ b");
  EXPECT_EQ(version_of(u"C:\\d\\b.dll"), 2) << "the same content again";
  fs_.WriteFile(u"C:\\d\\b.dll", "MZ b, another build");
  EXPECT_EQ(version_of(u"C:\\d\\b.dll"), 0);
  EXPECT_EQ(fs_.DeleteFile(u"C:\\d\\b.dll"), we::kSuccess);
  EXPECT_EQ(version_of(u"C:\\d\\b.dll"), -static_cast<int>(we::kFileNotFound));
  // Changing the resources of a missing file throws instead of returning an error.
  EXPECT_THROW(fs_.ChangeResources(u"C:\\d\\b.dll", [](FileResources&) {}), std::invalid_argument);
}

// Find sorts without regard to case, lists . and .. inside a folder but not at the drive root, and
// matches wildcards as Windows does: *.txt skips x.txt.bak, a?c.* also takes abc, which has no
// extension.
TEST_F(SimFileSystemTest, FindListsAndMatches) {
  for (const char16_t* name : {u"b.txt", u"A.TXT", u"abc.log", u"abc", u"x.txt.bak"}) {
    fs_.WriteFile(Text(u"C:\\f\\") + name, "");
  }
  fs_.MakeFolder(u"C:\\f\\sub");
  fs_.MakeReparsePoint(u"C:\\f\\link");
  const std::vector<Text> all = {u".", u"..", u"A.TXT", u"abc", u"abc.log", u"b.txt",
                                 u"link", u"sub", u"x.txt.bak"};
  EXPECT_EQ(Names(u"C:\\f\\*"), all);
  EXPECT_EQ(Names(u"C:\\f\\*.*"), all);
  EXPECT_EQ(Names(u"C:\\f\\*.txt"), (std::vector<Text>{u"A.TXT", u"b.txt"}));
  EXPECT_EQ(Names(u"C:\\f\\a?c.*"), (std::vector<Text>{u"abc", u"abc.log"}));
  // No match in an existing folder is file-not-found; a missing folder is path-not-found.
  EXPECT_EQ(Names(u"C:\\f\\*.zip", we::kFileNotFound), std::vector<Text>{});
  EXPECT_EQ(Names(u"C:\\nope\\*", we::kPathNotFound), std::vector<Text>{});
  // A pattern without wildcards returns the single entry, in its stored case.
  EXPECT_EQ(Names(u"C:\\f\\SUB"), std::vector<Text>{u"sub"});
  EXPECT_EQ(Names(u"C:\\*"), std::vector<Text>{u"f"});

  std::vector<FindEntry> entries;
  ASSERT_EQ(fs_.Find(u"C:\\f\\l*", entries), we::kSuccess);
  // The reparse point is listed as a directory that is also a reparse point.
  EXPECT_EQ(entries[0].attributes, fa::kDirectory | fa::kReparsePoint);
}

// A copy keeps the hidden and read-only attributes and adds archive, and a copy to a new name
// succeeds even with fail-if-exists set.
TEST_F(SimFileSystemTest, AttributesAndCopyKeepThem) {
  fs_.WriteFile(u"C:\\a.txt", "a");
  EXPECT_EQ(fs_.SetAttributes(u"C:\\a.txt", fa::kNormal), we::kSuccess);
  EXPECT_EQ(fs_.AttributesOf(u"C:\\a.txt"), fa::kNormal);
  EXPECT_EQ(fs_.SetAttributes(u"C:\\a.txt", fa::kHidden | fa::kReadOnly), we::kSuccess);
  EXPECT_EQ(fs_.CopyFile(u"C:\\a.txt", u"C:\\b.txt", true), we::kSuccess);
  EXPECT_EQ(fs_.AttributesOf(u"C:\\b.txt"), fa::kHidden | fa::kReadOnly | fa::kArchive);
}

// MoveFile renames across folders and keeps the new name's case; a folder cannot be moved into its
// own subtree, and MoveFile refuses another drive.
TEST_F(SimFileSystemTest, MovesAndShellMoves) {
  fs_.WriteFile(u"C:\\src\\deep\\f.txt", "f");
  EXPECT_EQ(fs_.MoveFile(u"C:\\src\\deep\\f.txt", u"C:\\src\\G.txt", false), we::kSuccess);
  EXPECT_EQ(Names(u"C:\\src\\g.txt"), std::vector<Text>{u"G.txt"});
  EXPECT_EQ(fs_.MoveFile(u"C:\\src", u"C:\\src\\deep\\inner", false), we::kSharingViolation);
  fs_.AddDrive(u"D:");
  EXPECT_EQ(fs_.MoveFile(u"C:\\src", u"D:\\src", false), 17u);
  // ShellMove crosses drives, makes the missing parent folders, and removes the source; afterwards
  // the source is file-not-found.
  EXPECT_EQ(fs_.ShellMove(u"C:\\src", u"D:\\new\\place\\src"), we::kSuccess);
  EXPECT_EQ(fs_.ReadText(u"D:\\new\\place\\src\\G.txt"), "f");
  EXPECT_FALSE(fs_.Exists(u"C:\\src"));
  EXPECT_EQ(fs_.ShellMove(u"C:\\src", u"D:\\x"), we::kFileNotFound);

  // An empty destination with the last argument true is only recorded as a pending move, even
  // though C:\x does not exist.
  EXPECT_EQ(fs_.MoveFile(u"C:\\x", u"", true), we::kSuccess);
  ASSERT_EQ(fs_.pending_moves().size(), 1u);
  EXPECT_EQ(fs_.pending_moves()[0].first, u"C:\\x");
}

// Relative paths, including .., resolve against the current directory, which starts at C:\.
TEST_F(SimFileSystemTest, CurrentDirectoryResolvesRelativePaths) {
  EXPECT_EQ(fs_.GetCurrentDirectory(), u"C:\\");
  fs_.MakeFolder(u"C:\\work\\sub");
  EXPECT_EQ(fs_.SetCurrentDirectory(u"work"), we::kSuccess);
  EXPECT_EQ(fs_.GetCurrentDirectory(), u"C:\\work");
  EXPECT_EQ(OpenFor(u"sub\\..\\rel.txt", FileAccess::kWrite, FileCreation::kCreateNew), we::kSuccess);
  EXPECT_TRUE(fs_.Exists(u"C:\\work\\rel.txt"));
  // The current folder holds rel.txt, so removing it fails as not empty.
  EXPECT_EQ(fs_.RemoveDirectory(u"C:\\work"), we::kDirNotEmpty);
  // A file cannot become the current directory.
  EXPECT_EQ(fs_.SetCurrentDirectory(u"C:\\work\\rel.txt"), we::kDirectory);
  Text short_path;
  // A path whose names are already short comes back unchanged.
  EXPECT_EQ(fs_.GetShortPathName(u"C:\\work\\rel.txt", short_path), we::kSuccess);
  EXPECT_EQ(short_path, u"C:\\work\\rel.txt");
}

}  // namespace
}  // namespace kvx::sim
