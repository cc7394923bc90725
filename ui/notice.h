// What Notice1 shows for one request, decided from the current language and
// the Windows version; ui/secondary_windows.cpp shows it.
#pragma once

#include "ui/secondary_views.h"
#include "ui/secondary_windows.h"

namespace kvx::ui {

NoticeBox BuildNoticeBox(const EngineContext& context, const NoticeRequest& request);

// The plain system message box's type flags with the same buttons, icon and
// default button as the box: it stands in when no window can be shown.
uint32_t SystemMessageBoxFlags(const NoticeBox& box);

}  // namespace kvx::ui
