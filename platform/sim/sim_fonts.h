// Installed font faces and their localized aliases, set per test.
#pragma once

#include <map>

#include "platform/fonts.h"

namespace kvx::sim {

class SimFonts : public platform::Fonts {
 public:
  SimFonts();  // the faces of a Western Windows 10
  void Install(text::TextView face);
  void Uninstall(text::TextView face);
  // A localized name the mapper answers with its installed face.
  void AddAlias(text::TextView alias, text::TextView face);

  // An installed face comes back as installed; a missing one as the substitute.
  text::Text SelectedFace(text::TextView requested) override;

  text::Text substitute = u"Arial";

 private:
  std::map<text::Text, text::Text> faces_;  // upper-case request -> face answered
};

}  // namespace kvx::sim
