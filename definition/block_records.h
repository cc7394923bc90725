// Parsed settings blocks: custom prerequisites, file associations, rights
// changes, scheduled tasks and permissions. Lists are in file order; record n
// of the definition's numbering is element n - 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace kvx::definition {

inline constexpr size_t kMaxCustomPrerequisites = 30;
inline constexpr size_t kMaxFileAssociations = 50;
inline constexpr size_t kMaxRightsChanges = 50;
inline constexpr size_t kMaxTaskItems = 30;
inline constexpr size_t kMaxAclItems = 80;
inline constexpr size_t kMaxPrerequisiteListEntries = 20;  // per list of one block

struct PrerequisiteRegistryCheck {
  text::Text key_path;
  std::optional<text::Text> value_name;  // absent: only the key is checked
  text::Text value_type = u"STRING";
  std::optional<text::Text> condition;
};

struct CustomPrerequisite {
  text::Text name;
  int16_t mode = 0;
  int16_t special_flag = 0;
  text::Text no_install_os;
  int16_t registry_view = 0;
  int16_t system_folder_mode = 1;
  int16_t action = 0;
  text::Text update_name, update_name64, update_file;
  bool longer_wait = false;
  text::Text web_page, web_page64;
  text::Text run_file, run_file64;
  bool run_now = false;
  std::vector<text::Text> check_programs;  // at most 20 each
  std::vector<text::Text> file_checks;
  std::vector<text::Text> requires_list;  // "REQUIRES:" names
  std::vector<PrerequisiteRegistryCheck> registry_checks;
  // Evaluation results, written by the requirement checks.
  bool failed = false;
  int32_t exit_code = 0;

  // --- custom prerequisite outcomes (checks/custom_prerequisites) ---
  // What the Office/Access checker reported in its failure file.
  text::Text checker_access_label, checker_office_version, checker_service_pack, checker_page;
  // Included installers ("<RUN>"-joined) kept for the install sequence.
  text::Text installer_list;
};

struct FileAssociation {
  text::Text extension;  // always begins with "."
  text::Text program;
  text::Text icon;
  bool user_choice = false;
};

struct RightsChange {
  text::Text account;
  bool add = false;  // on: grant; off: remove
  text::Text right;
  bool no_uninstall = false;
};

struct TaskItem {
  text::Text name;
  text::Text definition;  // every body line, trimmed, each preceded by CR LF
  int16_t applies_to = 0;  // 0 all, 1 administrators, 2 standard users
  int16_t nado_where = 0;
  // Helper tasks the engine adds for links that start without an elevation
  // prompt: the task's name, the link items it serves and whether the
  // create loop made it exactly as described.
  text::Text task_name;
  std::vector<size_t> link_indexes;
  bool created = false;
};

struct AclItem {
  text::Text name;
  text::Text when;
  text::Text applies_to;
  text::Text mode;
  text::Text permission;
  text::Text object;  // one trailing backslash removed
  text::Text custom_line;
};

struct BlockLists {
  std::vector<CustomPrerequisite> prerequisites;
  std::vector<FileAssociation> file_associations;
  bool any_user_choice = false;  // at least one association has <USERCHOICE>
  std::vector<RightsChange> rights_changes;
  std::vector<TaskItem> tasks;
  std::vector<AclItem> acl_items;
};

}  // namespace kvx::definition
