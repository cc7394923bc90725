#include "ui/lang_text.h"

#include <map>

namespace kvx::ui {
namespace {

const std::map<int, text::TextView>& EnglishTexts() {
  static const std::map<int, text::TextView> texts = {
      {1, u"Welcome to the installation of%1"},
      {8, u"Insufficient user rights. This program can only be installed through an "
          u"Administrator account."},
      {34, u"Setup Error! This setup program could not access one or more of the files it "
           u"needed. If you received this program as a .ZIP file, make sure you EXTRACT all "
           u"of the files to the same folder before running Setup."},
      {52, u"No previous installation could be found to upgrade. This installation is an "
           u"upgrade for prior versions and no such version could be found."},
      {64, u"Administrator rights are required to install this program. Please log on with an "
           u"Administrator account and run Setup again."},
  };
  return texts;
}

}  // namespace

text::Text LangText(const EngineContext& context, int number) {
  const auto& texts = EnglishTexts();
  const auto it = texts.find(number);
  return it == texts.end() ? text::Text() : text::Text(it->second);
}

}  // namespace kvx::ui
