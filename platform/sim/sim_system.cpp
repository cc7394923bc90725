#include "platform/sim/sim_system.h"

#include "platform/sim/sim_code_pages.h"

#include <climits>

namespace kvx::sim {

namespace sf = platform::special_folder;
namespace we = platform::win_error;

namespace {

constexpr int kSystemX86 = 0x0029;  // CSIDL_SYSTEMX86
constexpr int kAllCsidls[] = {
    sf::kDesktop, sf::kPrograms, sf::kPersonal, sf::kStartup, sf::kStartMenu,
    sf::kDesktopDirectory, sf::kFonts, sf::kCommonStartMenu, sf::kCommonPrograms,
    sf::kCommonStartup, sf::kCommonDesktopDirectory, sf::kAppData, sf::kLocalAppData,
    sf::kCommonAppData, sf::kWindows, sf::kSystem, sf::kProgramFiles, sf::kProgramFilesX86,
    sf::kCommonFiles, sf::kCommonDocuments, sf::kProfile, kSystemX86};

const Text kProfile = u"C:\\Users\\User";
const Text kRoaming = kProfile + u"\\AppData\\Roaming";
const Text kStartMenu = kRoaming + u"\\Microsoft\\Windows\\Start Menu";
const Text kCommonStartMenu = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu";

}  // namespace

SimSystem::SimSystem(bool is_64_bit) { SetWindows64(is_64_bit); }

void SimSystem::SetWindows64(bool is_64_bit) {
  windows_64 = is_64_bit;
  ResetEnvironment();
}

// A 32-bit process on 64-bit Windows is given the x86 Program Files.
Text SimSystem::DefaultSpecialFolder(int csidl) const {
  const Text program_files = windows_64 ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  switch (csidl) {
    case sf::kDesktop: case sf::kDesktopDirectory: return kProfile + u"\\Desktop";
    case sf::kPrograms: return kStartMenu + u"\\Programs";
    case sf::kPersonal: return kProfile + u"\\Documents";
    case sf::kStartup: return kStartMenu + u"\\Programs\\Startup";
    case sf::kStartMenu: return kStartMenu;
    case sf::kFonts: return windows_dir + u"\\Fonts";
    case sf::kCommonStartMenu: return kCommonStartMenu;
    case sf::kCommonPrograms: return kCommonStartMenu + u"\\Programs";
    case sf::kCommonStartup: return kCommonStartMenu + u"\\Programs\\Startup";
    case sf::kCommonDesktopDirectory: return u"C:\\Users\\Public\\Desktop";
    case sf::kAppData: return kRoaming;
    case sf::kLocalAppData: return kProfile + u"\\AppData\\Local";
    case sf::kCommonAppData: return u"C:\\ProgramData";
    case sf::kWindows: return windows_dir;
    case sf::kSystem: return windows_dir + u"\\System32";
    case kSystemX86: return windows_dir + (windows_64 ? u"\\SysWOW64" : u"\\System32");
    case sf::kProgramFiles: case sf::kProgramFilesX86: return program_files;
    case sf::kCommonFiles: return program_files + u"\\Common Files";
    case sf::kCommonDocuments: return u"C:\\Users\\Public\\Documents";
    case sf::kProfile: return kProfile;
    default: return Text();
  }
}

std::vector<Text> SimSystem::DefaultSpecialFolders() const {
  std::vector<Text> paths;
  for (int csidl : kAllCsidls) paths.push_back(DefaultSpecialFolder(csidl));
  return paths;
}

WinError SimSystem::GetSpecialFolder(int csidl, Text& path) {
  auto it = special_folders.find(csidl);
  path = it != special_folders.end() ? it->second : DefaultSpecialFolder(csidl);
  return path.empty() ? we::kFileNotFound : we::kSuccess;
}

Text SimSystem::GetSystemWow64Directory() {
  return windows_64 ? windows_dir + u"\\SysWOW64" : Text();
}

void SimSystem::ResetEnvironment() {
  environment_.clear();
  const Text program_files = windows_64 ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  const Text temp = temp_path.substr(0, temp_path.size() - 1);
  const std::pair<Text, Text> defaults[] = {
      {u"ALLUSERSPROFILE", u"C:\\ProgramData"}, {u"APPDATA", kRoaming},
      {u"CommonProgramFiles", program_files + u"\\Common Files"},
      {u"COMPUTERNAME", computer_name}, {u"HOMEDRIVE", u"C:"}, {u"HOMEPATH", u"\\Users\\User"},
      {u"LOCALAPPDATA", kProfile + u"\\AppData\\Local"},
      {u"Path", windows_dir + u"\\system32;" + windows_dir}, {u"ProgramData", u"C:\\ProgramData"},
      {u"ProgramFiles", program_files}, {u"PUBLIC", u"C:\\Users\\Public"},
      {u"SystemDrive", u"C:"}, {u"SystemRoot", windows_dir}, {u"TEMP", temp}, {u"TMP", temp},
      {u"USERNAME", u"User"}, {u"USERPROFILE", kProfile}, {u"windir", windows_dir}};
  for (const auto& [name, value] : defaults) SetEnvironment(name, value);
  if (windows_64) {
    SetEnvironment(u"ProgramFiles(x86)", u"C:\\Program Files (x86)");
    SetEnvironment(u"ProgramW6432", u"C:\\Program Files");
    SetEnvironment(u"PROCESSOR_ARCHITEW6432", u"AMD64");
  }
  SetEnvironment(u"PROCESSOR_ARCHITECTURE", u"x86");
}

void SimSystem::SetEnvironment(TextView name, std::optional<Text> value) {
  Text key = text::SimpleUpper(name);
  if (value) {
    environment_[key] = {Text(name), *value};
  } else {
    environment_.erase(key);
  }
}

std::optional<Text> SimSystem::GetEnvironmentVariable(TextView name) {
  auto it = environment_.find(text::SimpleUpper(name));
  if (it == environment_.end()) return std::nullopt;
  return it->second.second;
}

// Unknown %NAME% references stay as written; the closing '%' of an unknown
// name may open the next reference, as Windows scans.
Text SimSystem::ExpandEnvironmentStrings(TextView source) {
  Text out;
  size_t i = 0;
  while (i < source.size()) {
    size_t open = source.find(u'%', i);
    size_t close = open == text::npos ? text::npos : source.find(u'%', open + 1);
    if (close == text::npos) {
      out.append(source.substr(i));
      break;
    }
    out.append(source.substr(i, open - i));
    auto value = GetEnvironmentVariable(source.substr(open + 1, close - open - 1));
    if (value && close > open + 1) {
      out += *value;
      i = close + 1;
    } else {
      out.append(source.substr(open, close - open));
      i = close;
    }
  }
  return out;
}

WinError SimSystem::LoadRcData(int id, std::vector<uint8_t>& bytes) {
  auto it = rc_data.find(id);
  if (it == rc_data.end()) return we::kResourceNotFound;
  bytes = it->second;
  return we::kSuccess;
}

WinError SimSystem::FindRcData(int id, const uint8_t*& data, size_t& size) {
  auto it = rc_data.find(id);
  if (it == rc_data.end()) return we::kResourceNotFound;
  data = it->second.data();
  size = it->second.size();
  return we::kSuccess;
}

WinError SimSystem::LoadNamedTypeResource(TextView type, int id, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const Text type_key = text::ToUpper(type);
  auto it = named_type_resources.find({type_key, id});
  if (it == named_type_resources.end()) {
    auto same_type = named_type_resources.lower_bound({type_key, INT_MIN});
    const bool type_carried =
        same_type != named_type_resources.end() && same_type->first.first == type_key;
    return type_carried ? we::kResourceNotFound : we::kResourceTypeNotFound;
  }
  bytes = it->second;
  return we::kSuccess;
}

Text SimSystem::MultiByteToText(const uint8_t* bytes, size_t count, uint32_t code_page) {
  return DecodeMultiByte(bytes, count, code_page);
}

std::vector<uint8_t> SimSystem::TextToMultiByte(TextView text, uint32_t code_page) {
  return EncodeMultiByte(text, code_page);
}

WinError SimSystem::RestartWindows() {
  constexpr WinError kNotAllAssigned = 1300;
  if (!shutdown_privilege) return kNotAllAssigned;
  ++restart_requests;
  return 0;
}

}  // namespace kvx::sim
