#include "startup/program_lock.h"

#include "core/run_end.h"
#include "install/pump_for.h"

namespace kvx::startup {
namespace {

constexpr uint32_t kWaitMs = 5000;
constexpr uint32_t kRetryMs = 250;

// 64-bit FNV-1a over the UTF-16 code units, low byte first: stable across
// engine versions, so every version of the engine finds the same name.
uint64_t NameHash(text::TextView name) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char16_t unit : name) {
    for (const uint8_t byte : {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)}) {
      hash ^= byte;
      hash *= 0x100000001B3ULL;
    }
  }
  return hash;
}

}  // namespace

text::Text ProgramLockName(const EngineContext& context) {
  const uint64_t hash = NameHash(text::ToUpper(text::Trim(context.settings.NAME)));
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(hash >> (56 - 8 * i));
  const text::Text scope = context.account.InstallScope == 1 ? u"Global\\" : u"Local\\";
  return scope + u"KVXSetup-" + text::HexBytes(bytes, sizeof bytes);
}

void LockProgram(EngineContext& context) {
  const text::Text name = ProgramLockName(context);
  auto& processes = context.platform.processes;
  uintptr_t handle = 0;
  // The handle stays open: Windows releases the mutex when this process ends.
  platform::WinError error = processes.TryOwnNamedMutex(name, handle);
  for (uint32_t waited = 0; error != 0 && waited < kWaitMs; waited += kRetryMs) {
    install::PumpFor(context, kRetryMs, kRetryMs);
    error = processes.TryOwnNamedMutex(name, handle);
  }
  if (error == 0) return;
  // Owned elsewhere (5 when the other engine runs as an account that may not
  // open it) or unusable: installing anyway could mix two installs.
  FatalEnd(context,
           u"Another setup of " + text::Trim(context.settings.NAME) +
               u" is running. Please wait until it has finished, then start this setup again.",
           u"Another setup of the same program is running (mutex " + name + u", error " +
               text::FromUInt(error) + u").",
           ExitCode::kAnotherInstallRunning);
}

}  // namespace kvx::startup
