/*
 * Plays wave files and sends MCI command strings through winmm.dll functions looked up on every
 * call. A missing DLL therefore gives a false return, a silent no-op or kMciErrorNoDriver instead
 * of failing at load time. PlayWave starts an asynchronous play, which StopWave ends by passing a
 * null sound.
 */
#include "platform/win32/win32_media.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// winmm.dll is not one of the KnownDLLs: reached by name from the system folder.
using PlaySoundCall = BOOL(WINAPI*)(LPCWSTR sound, HMODULE module, DWORD flags);
using MciSendStringCall = DWORD(WINAPI*)(LPCWSTR command, LPWSTR answer, UINT answer_size,
                                         HWND callback);

constexpr DWORD kSndAsync = 0x0001, kSndNoDefault = 0x0002, kSndLoop = 0x0008,
                kSndNoStop = 0x0010, kSndFileName = 0x00020000;
constexpr DWORD kMciErrorNoDriver = 0x100;  // winmm.dll missing

PlaySoundCall PlaySoundProc() { return SystemProc<PlaySoundCall>(L"winmm.dll", "PlaySoundW"); }

}  // namespace

bool Win32Media::PlayWave(text::TextView path, bool loop) {
  auto play = PlaySoundProc();
  if (!play) return false;
  // With NoDefault a missing file plays nothing rather than the default sound; with NoStop the
  // call fails rather than cut off a sound already playing.
  DWORD flags = kSndFileName | kSndAsync | kSndNoDefault | kSndNoStop;
  if (loop) flags |= kSndLoop;
  return play(WideArg(path), nullptr, flags) != FALSE;
}

void Win32Media::StopWave() {
  if (auto play = PlaySoundProc()) play(nullptr, nullptr, 0);
}

bool Win32Media::PlayWithMediaPlayer(text::TextView, bool) { return false; }

uint32_t Win32Media::MciCommand(text::TextView command) {
  auto send = SystemProc<MciSendStringCall>(L"winmm.dll", "mciSendStringW");
  if (!send) return kMciErrorNoDriver;
  // Returns the MCI error code unchanged, 0 meaning success; no answer text is read.
  return send(WideArg(command), nullptr, 0, nullptr);
}

}  // namespace kvx::win32
