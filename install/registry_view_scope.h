// Switches the registry view for a few accesses and puts the caller's back, so
// a unit that must name a view leaves the one its caller chose in place.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

class RegistryViewScope {
 public:
  RegistryViewScope(EngineContext& context, bool view_64)
      : context_(context), previous_(context.CurrentRegistryView) {
    context.CurrentRegistryView = view_64 ? platform::RegistryView::k64 : platform::RegistryView::k32;
  }
  ~RegistryViewScope() { context_.CurrentRegistryView = previous_; }
  RegistryViewScope(const RegistryViewScope&) = delete;
  RegistryViewScope& operator=(const RegistryViewScope&) = delete;

 private:
  EngineContext& context_;
  platform::RegistryView previous_;
};

}  // namespace kvx::install
