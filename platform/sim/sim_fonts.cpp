#include "platform/sim/sim_fonts.h"

namespace kvx::sim {

SimFonts::SimFonts() {
  for (text::TextView face : {u"Arial", u"Tahoma", u"Verdana", u"Segoe UI", u"Segoe UI Semibold",
                              u"MS Sans Serif"}) {
    Install(face);
  }
}

void SimFonts::Install(text::TextView face) { faces_[text::SimpleUpper(face)] = text::Text(face); }

void SimFonts::Uninstall(text::TextView face) { faces_.erase(text::SimpleUpper(face)); }

void SimFonts::AddAlias(text::TextView alias, text::TextView face) {
  faces_[text::SimpleUpper(alias)] = text::Text(face);
}

text::Text SimFonts::SelectedFace(text::TextView requested) {
  const auto it = faces_.find(text::SimpleUpper(requested));
  return it == faces_.end() ? substitute : it->second;
}

}  // namespace kvx::sim
