#include "install/font_install.h"

namespace kvx::install {

int InstallFontAdmin(EngineContext&, text::TextView, text::TextView) { return 0; }

}  // namespace kvx::install
