#include "install/install_sequence.h"

namespace kvx::install {

void RunInstallation(EngineContext&) {}

}  // namespace kvx::install
