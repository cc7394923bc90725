// lnkinfo FILE.lnk: prints what a shell link points to, one "Name=value" line
// each (Target, Arguments, WorkingDirectory, Icon, IconIndex, ShowCmd), read
// through IShellLinkW and IPersistFile as the shell itself reads it.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

// The first call asks for the size, which includes the terminating null, so the buffer is one
// shorter. A failed conversion returns 0 and prints an empty value.
void Print(const char* name, const std::wstring& value) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  std::printf("%s=%s\n", name, bytes.c_str());
}

// Returns 2 when no shell link object can be created, 1 when the file cannot be loaded as a link,
// and 0 after printing all six lines.
int Describe(const wchar_t* file) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    std::fprintf(stderr, "lnkinfo: no shell link object\n");
    return 2;
  }
  IPersistFile* persist = nullptr;
  int status = 1;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(file, STGM_READ))) {
    wchar_t text[MAX_PATH * 2];
    int number = 0;
    // A field that fails to read prints as empty instead of stopping the listing. SLGP_RAWPATH
    // leaves environment variables in the target unexpanded.
    if (FAILED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH))) text[0] = 0;
    Print("Target", text);
    if (FAILED(link->GetArguments(text, MAX_PATH * 2))) text[0] = 0;
    Print("Arguments", text);
    if (FAILED(link->GetWorkingDirectory(text, MAX_PATH * 2))) text[0] = 0;
    Print("WorkingDirectory", text);
    if (FAILED(link->GetIconLocation(text, MAX_PATH * 2, &number))) text[0] = 0;
    Print("Icon", text);
    std::printf("IconIndex=%d\n", number);
    // number holds the icon index and then the show command; -1 stands for a show command that
    // could not be read.
    if (FAILED(link->GetShowCmd(&number))) number = -1;
    std::printf("ShowCmd=%d\n", number);
    status = 0;
  } else {
    std::fprintf(stderr, "lnkinfo: cannot load the link\n");
  }
  if (persist) persist->Release();
  link->Release();
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lnkinfo FILE.lnk\n");
    return 2;
  }
  // COM must be initialised on this thread before Describe calls CoCreateInstance, and it is
  // uninitialised only after Describe has released both interfaces.
  CoInitialize(nullptr);
  const int status = Describe(argv[1]);
  CoUninitialize();
  return status;
}
