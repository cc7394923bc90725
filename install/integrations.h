// Small integrations with Windows and Microsoft Office. File associations,
// Office first-run settings and Access trusted locations change nothing by
// themselves: they append create-key and set-value statements that the
// registry phase carries out later with the definition's own statements, so
// each change is logged and undone at uninstall like any other.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// One association per FILETYPEASSOCIATE: statement the user kept; extensions
// of programs and help files are never taken over.
void AddAssociationStatements(EngineContext& context);

// The first-run prompts of Office version text V ("14.0") switched off, only
// where the user has not answered them yet.
void AddOfficeFirstRunStatements(EngineContext& context, text::TextView version);

// The program folder, and the ACCESSTL: folder, as Access trusted locations of
// Office version text V, for the user and, in an all-users install, for the
// machine in both registry views.
void AddTrustedLocationStatements(EngineContext& context, text::TextView version);

// AccessFolder and AccessBits from the registered Access application when the
// checker did not report them; the checker's folder is the fallback.
void DetectAccessFolder(EngineContext& context);

}  // namespace kvx::install
