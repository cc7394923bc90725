// Phases whose units are not built yet. Each keeps its place in the sequence
// and does nothing until its unit lands.
#include "install/install_sequence_internal.h"

namespace kvx::install::sequence {

// File associations become registry statements for the registry phase.
void AddFileAssociationStatements(EngineContext&) {}

// The Access folder after a prerequisite installed the Access runtime.
void InsertAccessFolder(EngineContext&) {}

// Office first-run and Access trusted-location statements.
void AddOfficeStatements(EngineContext&) {}

// MODIFYRIGHTS statements: user rights granted or removed.
void ProcessRightsChanges(EngineContext&) {}

// ACLITEM blocks: file and folder permissions.
void ProcessAclItems(EngineContext&) {}

}  // namespace kvx::install::sequence
