// The patch window's logic (Patch1): whether the patch is already installed or
// has a program to patch, the texts it shows, applying the patch into the
// found program's folder, and the ways out. Unattended runs use it without a
// view and take its Next action directly.
#pragma once

#include <cstdint>

#include "core/engine_context.h"
#include "ui/patch_view.h"

namespace kvx::ui {

// The patch's own Add/Remove Programs key exists for the install scope, or
// the found program's patch record lists it.
bool IsPatchInstalled(EngineContext& context);

// Milliseconds a patch run that took elapsed_ms waits before its end, so that
// its busy window or notice is seen.
uint32_t PatchDisplayWait(uint64_t elapsed_ms);

class PatchController : public PatchEvents {
 public:
  PatchController(EngineContext& context, PatchView* view);

  // Form load: decides the texts. Unattended runs end here (24 or 25) when
  // there is nothing to apply the patch to.
  void Load();
  const PatchPage& page() const { return page_; }

  // PatchEvents.
  void OnNext() override;
  void OnCancel() override;
  void OnCloseBox() override;
  void OnActivate() override;
  void OnHiddenKey(int function_key) override;

 private:
  void LoadFonts();
  void ShowOnlyReason(int text_number);
  text::Text InstructionText() const;
  void SettleAfterInstall();
  [[noreturn]] void EndPatched();
  [[noreturn]] void EndCancelled();
  void Render();

  EngineContext& context_;
  PatchView* view_;
  PatchPage page_;
  bool next_taken_ = false;
  bool activated_ = false;
};

}  // namespace kvx::ui
