// The first start-up stage: identity, command line, definition, language.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

enum class AfterFirstStage { kShowSplash, kContinue };

AfterFirstStage RunFirstStage(EngineContext& context);

}  // namespace kvx::startup
