// Resources of other program files, set per path by tests.
#include "platform/sim/sim_system.h"

namespace kvx::sim {

void SimSystem::SetModuleResource(TextView module_path, int type, int id,
                                  std::vector<uint8_t> bytes) {
  module_resources_[text::SimpleUpper(module_path)][{type, id}] = std::move(bytes);
}

WinError SimSystem::LoadModuleResource(TextView module_path, int type, int id,
                                       std::vector<uint8_t>& bytes) {
  bytes.clear();
  auto module = module_resources_.find(text::SimpleUpper(module_path));
  if (module == module_resources_.end()) return platform::win_error::kResourceTypeNotFound;
  auto resource = module->second.find({type, id});
  if (resource == module->second.end()) return platform::win_error::kResourceNotFound;
  bytes = resource->second;
  return platform::win_error::kSuccess;
}

}  // namespace kvx::sim
