/*
 * Inserts late placeholders into the parsed items rather than into the text lines.
 * InsertProgramPaths builds a FieldWalk for one stage; it collects that stage's names and values
 * and drops those whose value is empty. It then visits the text fields of install items, upgrade
 * files, links, programs, uninstall and registry lines, tasks, permission items and three
 * settings, replacing names without regard to case. In the program stage, uninstall-file lines and
 * permission items also have their system-folder placeholders settled. Any exception during the
 * walk ends setup with the programpaths error.
 */
#include "definition/program_paths.h"

#include "definition/placeholders_failure.h"
#include "definition/placeholders_internal.h"

namespace kvx::definition {
namespace {

using text::Text;
using text::TextView;

struct LatePlaceholder {
  TextView name;
  Text value;
};

// A placeholder whose value is still empty is dropped, so its name stays in the fields unchanged
// instead of being erased.
std::vector<LatePlaceholder> StagePlaceholders(const EngineContext& context, bool access_stage) {
  std::vector<LatePlaceholder> all =
      access_stage ? std::vector<LatePlaceholder>{{u"<ACCESSFOLDER>", context.folders.AccessFolder},
                                                  {u"<FUNCTION:ACCNUMBIT>", context.folders.AccessBits}}
                   : std::vector<LatePlaceholder>{{u"<PROGRAMFOLDER>", context.folders.ProgramFolder},
                                                  {u"<UPGRADEFOLDER>", context.settings.OldFolder}};
  std::erase_if(all, [](const LatePlaceholder& p) { return p.value.empty(); });
  return all;
}

// Takes the line by value and returns the replaced copy. The replacer never declines, so every
// occurrence is replaced.
Text ReplacedNoCase(Text line, TextView name, const Text& value) {
  placeholders::ReplaceEach(line, name, u"",
                            [&](TextView, size_t, size_t) -> std::optional<Text> { return value; });
  return line;
}

class FieldWalk {
 public:
  // settle_ is true only for the program stage, so system-folder settling never happens in the
  // access stage.
  FieldWalk(EngineContext& context, bool access_stage)
      : context_(context), placeholders_(StagePlaceholders(context, access_stage)),
        settle_(!access_stage) {}

  void Run() {
    auto& items = context_.items;
    for (auto& item : items.install_items) Insert(item.target_path);
    for (auto& item : items.upgrade_files) Insert(item.source, item.target);
    for (auto& link : items.links) {
      Insert(link.location, link.target, link.arguments, link.icon_file);
    }
    for (auto& program : items.run_programs) Insert(program.command);
    for (auto& line : items.uninstall_files) InsertUninstallFile(line);
    for (auto& line : items.uninstall_registry) Insert(line);
    for (auto& line : items.kept_files) Insert(line);
    for (auto& statement : items.registry.delete_values) Insert(statement.value_name);
    // The optional condition of a set-value statement is handled only when present.
    for (auto& s : items.registry.set_values) {
      Insert(s.key_path, s.value_name, s.data, s.using_file, s.line);
      if (s.condition) Insert(*s.condition);
    }
    for (auto& task : context_.blocks.tasks) Insert(task.definition);
    for (auto& acl : context_.blocks.acl_items) InsertAcl(acl.object, acl.custom_line);
    auto& s = context_.settings;
    Insert(s.OPENPROGRAM, s.OPENREADME, s.ARPICON);
  }

 private:
  // Applies each stage placeholder to one field, then recurses over the remaining fields. The
  // ContainsNoCase test avoids copying fields that lack the name.
  template <class... Fields>
  void Insert(Text& field, Fields&... more) {
    for (const auto& p : placeholders_) {
      if (text::ContainsNoCase(field, p.name)) field = ReplacedNoCase(field, p.name, p.value);
    }
    if constexpr (sizeof...(more) > 0) Insert(more...);
  }
  void InsertUninstallFile(Text& line) {
    Insert(line);
    // Settling runs on the line as it stands after the stage's placeholders have been inserted.
    if (settle_) line = SettleUninstallSystemFolders(context_, line);
  }
  void InsertAcl(Text& object, Text& custom_line) {
    Insert(object, custom_line);
    if (!settle_) return;
    object = SettleAclSystemFolders(context_, object);
    custom_line = SettleAclSystemFolders(context_, custom_line);
  }

  EngineContext& context_;
  const std::vector<LatePlaceholder> placeholders_;
  const bool settle_;
};

// The permissions tool is a 32-bit program too: it reaches the native system
// folder only through Sysnative, unless the install forces 64-bit use.
Text AclSystemFolder64(const EngineContext& context) {
  // Sysnative is used on 64-bit Windows unless ACLFORCE64USE is set, or unless the install is both
  // 64-bit and processes the registry as 64-bit. For example, INSTALLAS64BIT with
  // PROCESSREGISTRYAS64BIT off still goes through Sysnative.
  const auto& s = context.settings;
  const bool through_sysnative = context.system.Is64BitWindows && !s.ACLFORCE64USE &&
                                 (!s.INSTALLAS64BIT || !s.PROCESSREGISTRYAS64BIT);
  return through_sysnative ? context.folders.WindowsFolder + u"\\Sysnative"
                           : context.folders.SystemFolder;
}

}  // namespace

Text SettleUninstallSystemFolders(const EngineContext& context, TextView line) {
  const Text& system = context.folders.SystemFolder;
  // Uninstall lines keep the system folder itself and gain a view marker in front:
  // <SYSTEMFOLDER64BIT>\x.dll becomes <64BIT> plus the system folder plus \x.dll.
  Text settled = ReplacedNoCase(Text(line), u"<SYSTEMFOLDER64BIT>", u"<64BIT>" + system);
  return ReplacedNoCase(settled, u"<SYSTEMFOLDER32BIT>", u"<32BIT>" + system);
}

Text SettleAclSystemFolders(const EngineContext& context, TextView line) {
  const auto& f = context.folders;
  // On 64-bit Windows the 32-bit placeholder names SysWOW64; on 32-bit Windows it names the system
  // folder itself.
  const Text folder32 = context.system.Is64BitWindows ? f.SysWow64Folder : f.SystemFolder;
  Text settled = ReplacedNoCase(Text(line), u"<SYSTEMFOLDER64BIT>", AclSystemFolder64(context));
  return ReplacedNoCase(settled, u"<SYSTEMFOLDER32BIT>", folder32);
}

void InsertProgramPaths(EngineContext& context, bool access_stage) {
  // A FileError keeps its own number and description. Any other standard exception is reported
  // with kUnexpectedFolderError and its what() text.
  try {
    FieldWalk(context, access_stage).Run();
  } catch (const FileError& error) {
    EndWithProgramPathsError(context, error.number, error.description);
  } catch (const std::exception& error) {
    EndWithProgramPathsError(context, kUnexpectedFolderError, text::FromUtf8(error.what()));
  }
}

}  // namespace kvx::definition
