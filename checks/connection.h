// The network state and opening a page in the user's web browser.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// True when the computer has a network connection; kind receives "Offline",
// "LAN", "Modem", "Proxy" or stays empty. Any failure gives false.
bool GetConnectionState(EngineContext& context, text::Text& kind);

// Opens url in the default web browser; with only_when_online nothing happens
// while the computer is offline. Errors are ignored.
void OpenWebLink(EngineContext& context, text::TextView url, text::TextView temp_folder,
                 bool only_when_online);

}  // namespace kvx::checks
