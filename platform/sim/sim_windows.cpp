/*
 * Builds a whole simulated Windows. The constructor puts the services in the Platform bundle,
 * attaches the file system to the services that read or create files, and gives the file system,
 * registry and scheduler probes that ask security for the current caller. Last it makes the
 * standard folders and keys through the same services the engine uses.
 */
#include "platform/sim/sim_windows.h"

namespace kvx::sim {

// platform_ is declared after every service, so it is built from references to services that
// already exist; system gets the bitness first, since CreateStandardFolders reads its paths.
SimWindows::SimWindows(bool windows_64)
    : system(windows_64),
      platform_{files, registry, system, processes, shell, ui, clock} {
  platform_.fonts = &fonts;
  platform_.security = &security;
  platform_.media = &media;
  platform_.tasks = &tasks;
  platform_.protection = &protection;
  media.AttachFileSystem(&files);  // only existing sound files play
  shell.AttachFileSystem(&files);  // link files appear in the file system
  system.AttachFileSystem(&files);     // resources are inside the program files
  processes.AttachFileSystem(&files);  // programs start from their files
  processes.AttachSecurity(&security);  // the accounts' processes are listed too
  // These lambdas capture this and read state on each call, so later test changes are seen; the
  // deleted copy operations keep a copy from holding probes into another object.
  processes.SetEngineImageProbe([this] { return system.module_file_name; });
  files.SetWindows64(windows_64);
  registry.SetWindows64(windows_64);
  registry.SetImpersonationProbe([this] { return security.impersonating_console_user(); });
  files.SetCallerProbe([this] { return security.Caller(); });
  registry.SetCallerProbe([this] { return security.Caller(); });
  tasks.SetCallerProbe([this] { return security.Caller(); });
  CreateStandardFolders();
  CreateStandardKeys();
}

void SimWindows::CreateStandardFolders() {
  files.MakeFolder(system.GetSystemDirectory());
  if (system.windows_64) {
    files.MakeFolder(system.GetSystemWow64Directory());
    files.MakeFolder(u"C:\\Program Files (x86)\\Common Files");
  }
  files.MakeFolder(u"C:\\Program Files\\Common Files");
  files.MakeFolder(system.temp_path);
  for (const Text& folder : system.DefaultSpecialFolders()) files.MakeFolder(folder);
  Text module = system.module_file_name;
  // Makes the folder of the running program, everything before the last backslash: "C:\X\a.exe"
  // gives "C:\X".
  files.MakeFolder(module.substr(0, module.rfind(u'\\')));
  // The programs of Windows the engine starts by path, in both system folders
  // of 64-bit Windows.
  std::vector<Text> programs = {u"C:\\Windows\\notepad.exe"};
  // On 64-bit Windows both system folders get cmd, notepad and regsvr32, so seven programs are
  // written including the Windows folder's notepad; on 32-bit there are four.
  std::vector<Text> system_folders = {system.GetSystemDirectory()};
  if (system.windows_64) system_folders.push_back(system.GetSystemWow64Directory());
  for (const Text& folder : system_folders) {
    for (const char16_t* name : {u"cmd.exe", u"notepad.exe", u"regsvr32.exe"}) {
      programs.push_back(folder + u"\\" + name);
    }
  }
  // The content begins with "MZ", the two bytes every executable image starts with.
  for (const Text& program : programs) files.WriteFile(program, std::string_view("MZ program"));
}

void SimWindows::CreateStandardKeys() {
  using platform::RegistryRoot;
  const Text current_version = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  registry.PutString(RegistryRoot::kLocalMachine, current_version, u"ProgramFilesDir",
                     u"C:\\Program Files");
  registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                     u"CurrentBuild", text::FromInt(system.version.build));
  registry.CreateKey(RegistryRoot::kLocalMachine,
                     u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                     platform::RegistryView::k64);  // one key for both views
  registry.CreateKey(RegistryRoot::kLocalMachine, current_version + u"\\Uninstall",
                     platform::RegistryView::k64);
  // The 32-bit view's program folder sits under WOW6432Node, written here directly through the
  // 64-bit view.
  if (system.windows_64) {
    const Text wow_version = u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion";
    registry.PutString(RegistryRoot::kLocalMachine, wow_version, u"ProgramFilesDir",
                       u"C:\\Program Files (x86)");
    registry.CreateKey(RegistryRoot::kLocalMachine, wow_version + u"\\Uninstall",
                       platform::RegistryView::k64);
  }
  registry.CreateKey(RegistryRoot::kCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion",
                     platform::RegistryView::kDefault);
  // HKEY_CLASSES_ROOT merges these two.
  registry.CreateKey(RegistryRoot::kLocalMachine, u"SOFTWARE\\Classes",
                     platform::RegistryView::k64);
  registry.CreateKey(RegistryRoot::kCurrentUser, u"Software\\Classes",
                     platform::RegistryView::kDefault);
}

}  // namespace kvx::sim
