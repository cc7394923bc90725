#include "install/file_phase.h"

namespace kvx::install {

void InstallFiles(EngineContext&) {}

}  // namespace kvx::install
