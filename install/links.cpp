#include "install/links.h"

namespace kvx::install {

void CreateLinks(EngineContext&) {}

}  // namespace kvx::install
