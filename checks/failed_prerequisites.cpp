/*
 * Handles, in list order, each prerequisite still marked failed after evaluation. Its
 * missing-requirement data is prepared, and failed prerequisites named in its REQUIRES list are
 * merged into it or shown on their own. Then the run stops, the missing-requirement window is
 * shown, or included installers are kept on the prerequisite for later. Joined prerequisites have
 * failed cleared, so the outer loop does not handle them again.
 */
#include "checks/failed_prerequisites.h"

#include "checks/missing_requirement.h"
#include "core/run_end.h"
#include "ui/lang_text.h"
#include "ui/missing_requirement_controller.h"

namespace kvx::checks {
namespace {

using definition::CustomPrerequisite;
using text::Text;
namespace action = requirement_action;

Text Installers(const EngineContext& context, const CustomPrerequisite& p) {
  // For the checker (flags 2 and 3) exit code 2 picks run_file and exit code 3 picks run_file64
  // when set; other prerequisites use run_file64 on 64-bit Windows when it is set.
  if (p.special_flag == 2 || p.special_flag == 3) {
    if (p.exit_code == 2) return p.run_file;
    if (p.exit_code == 3 && !p.run_file64.empty()) return p.run_file64;
    return p.run_file;
  }
  return context.system.Is64BitWindows && !p.run_file64.empty() ? p.run_file64 : p.run_file;
}

Text UpdateName(const EngineContext& context, const CustomPrerequisite& p) {
  return context.system.Is64BitWindows && !p.update_name64.empty() ? p.update_name64
                                                                   : p.update_name;
}

CustomPrerequisite* FindFailed(EngineContext& context, const Text& name) {
  for (auto& p : context.blocks.prerequisites) {
    // Names match ignoring case and surrounding spaces; only prerequisites still marked failed are
    // found.
    if (p.failed && text::EqualsNoCase(text::Trim(p.name), text::Trim(name))) return &p;
  }
  return nullptr;
}

size_t NumberOf(const EngineContext& context, const CustomPrerequisite& p) {
  // The number is the 1-based position in the prerequisites vector, found by pointer difference,
  // so p must be an element of that vector.
  return static_cast<size_t>(&p - context.blocks.prerequisites.data()) + 1;
}

// Prerequisites named by REQUIRES: that failed too are handled with this one.
void JoinRequired(EngineContext& context, const CustomPrerequisite& current,
                  MissingRequirement& data) {
  for (const Text& name : current.requires_list) {
    CustomPrerequisite* other = FindFailed(context, name);
    if (!other || other == &current) continue;
    // A required prerequisite whose action is kStop stops the run for that component.
    if (other->action == action::kStop) StopForMissingComponent(context, other->name);
    // Installers join only when both actions are included installers; lists are joined with
    // "<RUN>", e.g. "a.exe" then "b.exe" gives "a.exe<RUN>b.exe", and run_now is set when either
    // asks.
    if (other->action == action::kIncludedInstaller && data.action == action::kIncludedInstaller) {
      const Text more = Installers(context, *other);
      if (!more.empty())
        data.installer_list += (data.installer_list.empty() ? u"" : u"<RUN>") + more;
      data.run_now = data.run_now || other->run_now;
    } else if ((other->action == action::kDownloadOnLan || other->action == action::kDownload) &&
               other->action == data.action) {
      // Downloads join only under the same download action, each adding " /DL:" and its update
      // name.
      data.download_list += u" /DL:" + UpdateName(context, *other);
    } else {
      // Any other required prerequisite gets its own missing-requirement window.
      ui::ShowMissingRequirement(context,
                                 PrepareMissingRequirement(context, NumberOf(context, *other)));
    }
    other->failed = false;
  }
}

bool CannotObtainAdministrator(const EngineContext& context) {
  // Administrator rights cannot be obtained when the OS major version is 6 or above, the account
  // is not an administrator and ALLOWNONADMIN is 1.
  return context.system.OsMajor >= 6 && !context.account.IsAdmin &&
         context.settings.ALLOWNONADMIN == 1;
}

void Handle(EngineContext& context, CustomPrerequisite& p) {
  MissingRequirement data = PrepareMissingRequirement(context, NumberOf(context, p));
  if (data.action == action::kIncludedInstaller) data.installer_list = Installers(context, p);
  JoinRequired(context, p, data);
  if (data.action == action::kStop ||
      (data.action == action::kWebPage && ChosenWebPage(context, data).empty())) {
    StopForMissingComponent(context, p.name);
  }
  if (data.action == action::kIncludedInstaller) {
    // An installer list not run now is stored on the prerequisite, and failed stays set.
    if (!data.run_now) {
      p.installer_list = data.installer_list;
      return;
    }
  } else if (data.action != action::kWebPage && CannotObtainAdministrator(context)) {
    if (ChosenWebPage(context, data).empty()) {
      FatalEnd(context, ui::LangText(context, 64),
                        u"Administrator account required to install this.",
                        ExitCode::kAdminRequired);
    }
    data.action = action::kWebPage;
  }
  ui::ShowMissingRequirement(context, data);
  p.failed = false;
}

}  // namespace

void HandleFailedPrerequisites(EngineContext& context) {
  for (auto& p : context.blocks.prerequisites) {
    if (p.failed) Handle(context, p);
  }
}

}  // namespace kvx::checks
