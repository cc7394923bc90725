// The uninstaller's own texts in the engine's twelve languages, chosen by the
// LANGUAGENAME:/LANGUAGE: lines of the data file.
#pragma once

#include "core/text.h"

namespace kvx::uninstaller {

enum class TextId {
  kCaption,       // %1 Uninstall
  kConfirm,       // asks before anything is removed
  kProgress,      // shown while removing
  kDone,
  kDoneRestart,   // some files go at the next restart
  kFailed,
  kUnreadable,    // the data file cannot be used; nothing changed
  kUnsupported,   // a duty of a later version
  kInstallPending,  // an interrupted install still waits for its rollback; nothing changed
  kCount
};

class UninstallTexts {
 public:
  // language_name as LANGUAGENAME: gives it ("English", "GERMAN"...), series
  // the LANGUAGE: number (1000, 2000...); English when neither is known.
  UninstallTexts(text::TextView language_name, text::TextView series);
  // The text with "%1" replaced by the program's name.
  text::Text Get(TextId id, text::TextView name = u"") const;
  int language() const { return language_; }

 private:
  int language_ = 0;
};

}  // namespace kvx::uninstaller
