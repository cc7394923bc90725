// Phases whose units are not built yet. Each keeps its place in the sequence
// and does nothing until its unit lands.
#include "install/install_sequence_internal.h"

namespace kvx::install::sequence {

}  // namespace kvx::install::sequence
