/*
 * Reports the network connection state through the web service and opens a link in the user's
 * browser. GetConnectionState tries the connected-state flags first and falls back to the
 * network-alive test. OpenWebLink uses it to skip offline computers. It then finds the .html
 * handler with a temporary probe file and starts that program for the user. When no browser is
 * found, it hands the address itself to OpenAddressForUser.
 */
#include "checks/connection.h"

#include "install/open_for_user.h"

namespace kvx::checks {
namespace {

constexpr uint32_t kConnectionModem = 0x01, kConnectionLan = 0x02, kConnectionProxy = 0x04,
                   kConnectionOffline = 0x20;
constexpr uint32_t kAliveLan = 1, kAliveWan = 2, kAliveAol = 4;

text::Text KindOfConnection(uint32_t flags) {
  // Checked in order of priority: Offline wins over everything, and with both LAN and Modem set,
  // LAN is reported.
  if (flags & kConnectionOffline) return u"Offline";
  if (flags & kConnectionLan) return u"LAN";
  if (flags & kConnectionModem) return u"Modem";
  if (flags & kConnectionProxy) return u"Proxy";
  return {};
}

// The browser that opens .html files, found through a one-line probe file.
text::Text FindBrowser(EngineContext& context, text::TextView temp_folder) {
  if (!context.platform.web) return {};
  const text::Text probe = text::Text(temp_folder) + u"\\kvxiurpa.html";
  text::Text program;
  intptr_t found = 0;
  try {
    context.files.WriteTextFile(probe, u"<HTML>");
    found = context.platform.web->FindExecutable(probe, program);
    // The probe is deleted before the result is used; a file error at any step means no browser.
    context.files.Kill(probe);
  } catch (const FileError&) {
    return {};
  }
  // A result above 32 counts as a found program.
  return found > 32 ? text::CutAtNul(program) : text::Text();
}

}  // namespace

bool GetConnectionState(EngineContext& context, text::Text& kind) {
  platform::Web* web = context.platform.web;
  if (!web) return false;
  uint32_t flags = 0;
  if (web->GetConnectedState(flags)) {
    kind = KindOfConnection(flags);
    return true;
  }
  uint32_t alive = 0;
  if (!web->IsNetworkAlive(alive)) return false;
  // When neither the LAN bit nor the WAN/AOL bits are set, kind is left unchanged and the result
  // is still true.
  if (alive & kAliveLan)
    kind = u"LAN";
  else if (alive & (kAliveWan | kAliveAol))
    kind = u"Modem";
  return true;
}

void OpenWebLink(EngineContext& context, text::TextView url, text::TextView temp_folder,
                 bool only_when_online) {
  if (only_when_online) {
    text::Text kind;
    if (!GetConnectionState(context, kind) || kind == u"Offline") return;
  }
  const text::Text browser = FindBrowser(context, temp_folder);
  if (browser.empty()) {
    install::OpenAddressForUser(context, url);
    return;
  }
  platform::ProcessStart start;
  start.file = browser;
  start.arguments = text::Text(url);
  install::OpenForUser(context, start);
}

}  // namespace kvx::checks
