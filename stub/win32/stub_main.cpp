// The single-file installer's stub: it finds the archive appended to its own
// file, extracts it into a new private folder under the temp folder while
// checking it, runs the extracted Setup.exe there with the stub's own command
// line, returns that program's exit code and removes the folder.
//
// Its own exit codes (when the engine never ran): 50 the file is damaged or
// not a complete installer, 51 the files could not be written to the temp
// folder, 52 the extracted engine could not be started.
#include <windows.h>

#include <sddl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "packager/archive_reader.h"
#include "packager/pe_file.h"

extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);  // RtlGenRandom

namespace {

using kvx::packager::ArchiveHeader;
using kvx::packager::ArchiveProblem;

constexpr int kDamaged = 50, kCannotExtract = 51, kCannotStart = 52;
constexpr DWORD kHeaderBytes = 64 * 1024;

struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
  }
};

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// The command line after the program's own name, as the engine must see it.
std::wstring Arguments() {
  const wchar_t* line = GetCommandLineW();
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

// The engine's own quiet switches: then no message box waits for a user.
bool Unattended(const std::wstring& arguments) {
  std::wstring upper = arguments;
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  for (const wchar_t* word : {L"/VERYSILENT", L"/SILENT", L"/QUIET", L"/PASSIVE"})
    if (upper.find(word) != std::wstring::npos) return true;
  return false;
}

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring folder(buffer, length);
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// The same error-return file the engine writes, so an unattended run that
// failed before the engine started says why: UTF-16 with its mark, four lines.
void ReportFailure(const std::wstring& reason, const std::wstring& detail, bool unattended) {
  const std::wstring temp = TempFolder();
  if (!temp.empty()) {
    const std::wstring text = L"\xFEFF" + reason + L"\r\nEnglish\r\n\r\n" + detail + L"\r\n";
    Handle file;
    file.value = CreateFileW((temp + L"\\kvxreturnerror.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file.value != INVALID_HANDLE_VALUE)
      WriteFile(file.value, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  }
  if (!unattended) MessageBoxW(nullptr, detail.c_str(), L"Setup", MB_OK | MB_ICONERROR);
}

bool Elevated() {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.value)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token.value, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

// A folder no other process created: a random name, made new (an existing
// one is never reused), and for an elevated run open only to administrators
// and SYSTEM, so nobody else can swap the engine before it runs.
std::wstring MakePrivateFolder(const std::wstring& temp) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (Elevated()) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)",
                                                              SDDL_REVISION_1, &descriptor, nullptr))
      return {};
    attributes.lpSecurityDescriptor = descriptor;
  }
  std::wstring made;
  for (int attempt = 0; attempt < 16 && made.empty(); ++attempt) {
    uint32_t random = 0;
    if (!SystemFunction036(&random, sizeof random)) break;
    wchar_t name[16];
    wsprintfW(name, L"KVXSFX%08X", random);
    const std::wstring folder = temp + L"\\" + name;
    if (CreateDirectoryW(folder.c_str(), &attributes)) made = folder;
    else if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (descriptor != nullptr) LocalFree(descriptor);
  return made;
}

class FileSource : public kvx::packager::ArchiveSource {
 public:
  explicit FileSource(HANDLE file) : file_(file) {}
  bool Read(uint8_t* data, size_t size) override {
    while (size > 0) {
      DWORD read = 0;
      const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      if (!ReadFile(file_, data, want, &read, nullptr) || read == 0) return false;
      data += read;
      size -= read;
    }
    return true;
  }

 private:
  HANDLE file_;
};

class FolderSink : public kvx::packager::ArchiveSink {
 public:
  explicit FolderSink(std::wstring folder) : folder_(L"\\\\?\\" + std::move(folder)) {}
  ~FolderSink() override { EndFile(); }

  bool MakeFolder(const std::string& path) override {
    const std::wstring full = Full(path);
    return !full.empty() && CreateDirectoryW(full.c_str(), nullptr);
  }
  bool BeginFile(const std::string& path) override {
    const std::wstring full = Full(path);
    if (full.empty()) return false;
    file_ = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file_ != INVALID_HANDLE_VALUE;
  }
  bool Write(const uint8_t* data, size_t size) override {
    DWORD written = 0;
    return WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  }
  bool EndFile() override {
    if (file_ == INVALID_HANDLE_VALUE) return true;
    const bool closed = CloseHandle(file_) != FALSE;
    file_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  // UTF-8 with '/' into the folder's own path with '\'; invalid UTF-8 is refused.
  std::wstring Full(const std::string& path) const {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), length);
    for (wchar_t& c : wide)
      if (c == L'/') c = L'\\';
    return folder_ + L"\\" + wide;
  }

  std::wstring folder_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Where the archive starts in the stub's own file: right after the image's
// sections; it must end before a signature appended after it.
bool FindArchive(HANDLE file, ArchiveHeader& header) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  const uint64_t file_size = static_cast<uint64_t>(size.QuadPart);
  kvx::packager::Bytes headers(file_size < kHeaderBytes ? static_cast<size_t>(file_size) : kHeaderBytes);
  FileSource source(file);
  if (!source.Read(headers.data(), headers.size())) return false;
  uint64_t start = 0, end = file_size;
  try {
    const kvx::packager::PeLayout layout = kvx::packager::ReadPeLayout(headers, file_size);
    start = kvx::packager::ImageEnd(layout);
    if (layout.directories.size() > kvx::packager::data_directory::kSecurity) {
      const auto& security = layout.directories[kvx::packager::data_directory::kSecurity];
      if (security.address != 0) end = security.address;
    }
  } catch (const kvx::packager::PeError&) {
    return false;
  }
  uint8_t bytes[kvx::packager::kArchiveHeaderSize];
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(start);
  return start < end && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && source.Read(bytes, sizeof bytes) &&
         kvx::packager::ParseArchiveHeader(bytes, sizeof bytes, header) && header.size <= end - start;
}

void DeleteTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      // A link inside is removed itself, never followed.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

int RunEngine(const std::wstring& folder, const std::wstring& arguments, bool unattended) {
  const std::wstring engine = folder + L"\\Setup.exe";
  std::wstring command = L"\"" + engine + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(engine.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    ReportFailure(L"Setup could not be started.",
                  L"The installation program could not be started from the temporary folder.", unattended);
    return kCannotStart;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = kCannotStart;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

int Run() {
  const std::wstring arguments = Arguments();
  const bool unattended = Unattended(arguments);
  Handle self;
  self.value = CreateFileW(ModulePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ArchiveHeader header;
  if (self.value == INVALID_HANDLE_VALUE || !FindArchive(self.value, header)) {
    ReportFailure(L"The installer file is damaged.",
                  L"This installer file is damaged or incomplete. Please download it again.", unattended);
    return kDamaged;
  }
  const std::wstring temp = TempFolder();
  const std::wstring folder = temp.empty() ? std::wstring() : MakePrivateFolder(temp);
  if (folder.empty()) {
    ReportFailure(L"No temporary folder for the installer.",
                  L"The installer could not create its folder in the temporary folder.", unattended);
    return kCannotExtract;
  }
  FileSource source(self.value);
  ArchiveProblem problem;
  {
    FolderSink sink(folder);
    problem = kvx::packager::ExtractArchive(source, header, sink).problem;
  }
  int code;
  if (problem == ArchiveProblem::kWriteFailed) {
    ReportFailure(L"The installer's files could not be written.",
                  L"The installer could not write its files to the temporary folder. Check the free disk space.",
                  unattended);
    code = kCannotExtract;
  } else if (problem != ArchiveProblem::kNone) {
    ReportFailure(L"The installer file is damaged.",
                  L"This installer file is damaged or incomplete. Please download it again.", unattended);
    code = kDamaged;
  } else {
    code = RunEngine(folder, arguments, unattended);
  }
  DeleteTree(L"\\\\?\\" + folder);
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return Run(); }
