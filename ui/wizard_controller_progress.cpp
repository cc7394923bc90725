// The installing screen's progress bar and the hidden keys.
#include <algorithm>

#include "ui/hidden_keys.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {
namespace {


constexpr int kProgressMax = 100;
constexpr int kModernStep = 5;
constexpr int kClassicStep = 10;

}  // namespace

void WizardController::UpdateProgBar() {
  if (progress_style_ == WizardProgressStyle::kModern) {
    progress_value_ = std::min(progress_value_ + kModernStep, kProgressMax);
  } else {
    progress_value_ += progress_direction_ * kClassicStep;
    if (progress_value_ >= kProgressMax || progress_value_ <= 0) {
      progress_value_ = std::clamp(progress_value_, 0, kProgressMax);
      progress_direction_ = -progress_direction_;
    }
  }
  if (view_) view_->SetProgress(progress_style_, progress_value_);
}

void WizardController::ResetProgBar() {
  progress_value_ = 0;
  progress_direction_ = 1;
  if (view_ && progress_style_ != WizardProgressStyle::kNone) view_->SetProgress(progress_style_, 0);
}

void WizardController::OnHiddenKey(int function_key) { TakeHiddenKey(context_, function_key); }

}  // namespace kvx::ui
