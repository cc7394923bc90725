// Places a packed definition into a copy of Setup.exe as RCDATA 17, the way a
// vendor's resource editor does, through the Windows resource update calls.
// Usage: embed_definition SETUP.EXE CONTAINER. Exit 0 on success.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

constexpr WORD kDefinitionResource = 17;

bool ReadWhole(const wchar_t* path, std::vector<char>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  bytes.resize(size);
  DWORD read = 0;
  const bool ok = size != INVALID_FILE_SIZE &&
                  (size == 0 || ReadFile(file, bytes.data(), size, &read, nullptr)) &&
                  read == size;
  CloseHandle(file);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_definition SETUP.EXE CONTAINER\n");
    return 2;
  }
  std::vector<char> container;
  if (!ReadWhole(argv[2], container) || container.empty()) {
    std::fprintf(stderr, "cannot read the container\n");
    return 1;
  }
  HANDLE update = BeginUpdateResourceW(argv[1], FALSE);
  if (!update) {
    std::fprintf(stderr, "BeginUpdateResource failed: %lu\n", GetLastError());
    return 1;
  }
  const bool added =
      UpdateResourceW(update, MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(kDefinitionResource),
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), container.data(),
                      static_cast<DWORD>(container.size()));
  if (!EndUpdateResourceW(update, !added) || !added) {
    std::fprintf(stderr, "the resource could not be written: %lu\n", GetLastError());
    return 1;
  }
  return 0;
}
