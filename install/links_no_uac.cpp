// Links marked <NOUAC> start their program through a hidden elevated
// scheduled task and the intermediary program. These steps wait for the
// scheduled tasks; until then they do nothing, and such links are made as
// ordinary links to their programs.
#include "install/links.h"

namespace kvx::install::links {

void PrepareNoUacTasks(EngineContext&) {}

bool ExtractIntermediary(EngineContext&) { return false; }

void RepointNoUacLinks(EngineContext&) {}

}  // namespace kvx::install::links
