// copy_loop SOURCE TARGET: the baseline of ./run bench. Copies the folder tree
// SOURCE into TARGET with one CreateDirectoryW per folder and one CopyFileW
// per file, nothing else, and prints the number of files copied.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

long CopyTree(const std::wstring& source, const std::wstring& target) {
  CreateDirectoryW(target.c_str(), nullptr);
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((source + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  long copied = 0;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring from = source + L"\\" + name;
    const std::wstring to = target + L"\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      copied += CopyTree(from, to);
    } else if (CopyFileW(from.c_str(), to.c_str(), FALSE)) {
      ++copied;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return copied;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: copy_loop SOURCE TARGET\n");
    return 2;
  }
  std::printf("%ld\n", CopyTree(argv[1], argv[2]));
  return 0;
}
