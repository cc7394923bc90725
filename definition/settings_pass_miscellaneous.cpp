// <MISCELLANEOUS>: start-up media and diagnostics (first pass), and what the
// install and its end do (second pass).
#include <cstdlib>

#include "definition/settings_pass_keys.h"

namespace kvx::definition::settings {
namespace {

using S = SetupSettings;

// "OPENPROGRAM: path <UNCHECKED>": the offer starts unchecked.
template <auto Path, auto Checked>
void ReadOpenOffer(const KeyRead& r) {
  // The marker is looked up in an upper-cased copy of the trimmed value, so its offset also
  // applies to the original text. Example: "run.exe <unchecked>" gives path "run.exe" and leaves
  // it unchecked. Any text after the marker is dropped.
  auto& s = r.settings();
  const auto rest = r.TrimmedRest();
  const size_t marker = text::ToUpper(rest).find(u"<UNCHECKED>");
  s.*Checked = marker == text::npos;
  s.*Path = marker == text::npos ? rest : text::Trim(text::TextView(rest).substr(0, marker));
}
template <auto Path, auto Checked>
void ResetOpenOffer(DefinitionSettings& s) {
  // One key sets both fields, so both return to their defaults together.
  ResetField<Path>(s);
  ResetField<Checked>(s);
}

// "OPENURLINSTALL: address <RANDOM> n" opens the page for one user in n.
void ReadOpenUrlInstall(const KeyRead& r) {
  auto& url = r.settings().OPENURLINSTALL;
  const auto rest = r.Rest();
  const size_t marker = r.UpperRest().find(u"<RANDOM>");
  if (marker == text::npos) {
    url = rest;
    return;
  }
  url = text::Trim(text::TextView(rest).substr(0, marker));
  // 8 is the length of "<RANDOM>". NumberValue ends the run for values outside 16 bits.
  const int16_t odds = NumberValue(r.context, text::TextView(rest).substr(marker + 8));
  // With zero or negative odds the address is always kept.
  if (odds <= 0) return;
  // The draw falls in 1 to n and keeps the address only on 1. Example: with n = 4, one draw in
  // four keeps it.
  const uint32_t draw = r.context.platform.clock.Random() % static_cast<uint32_t>(odds) + 1;
  if (draw != 1) url.clear();
}

void ReadAlwaysRegister(const KeyRead& r) {
  // Any value other than 0 or 1 leaves the field as the reset or an earlier line set it.
  const auto value = r.Number();
  if (value == 0) r.settings().ALWAYSREGISTER = false;
  if (value == 1) r.settings().ALWAYSREGISTER = true;
}

// Decimal literal with optional sign, fraction and exponent, nothing else.
bool IsWholeNumber(text::TextView value) {
  // digits counts both integer and fraction digits, and at least one is needed. Examples: "-2.5e3"
  // passes, while ".", "5e" and "" fail.
  size_t i = 0, digits = 0;
  const auto digit = [&](size_t at) {
    return at < value.size() && value[at] >= u'0' && value[at] <= u'9';
  };
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) ++i;
  for (; digit(i); ++i) ++digits;
  if (i < value.size() && value[i] == u'.') {
    for (++i; digit(i); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < value.size() && (value[i] == u'E' || value[i] == u'e')) {
    ++i;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == value.size();
}

void ReadAutoKeepExtraFiles(const KeyRead& r) {
  const auto value = r.TrimmedRest();
  // MissingValues does not return, so what follows runs only for a valid literal.
  if (!IsWholeNumber(value)) MissingValues(r.context);
  // Rounding is half to even: "2.5" gives 2 and "3.5" gives 4.
  const double number = text::RoundHalfEven(std::strtod(text::ToUtf8(value).c_str(), nullptr));
  // The range is checked after rounding. A value such as "1e999", which becomes infinite, also
  // fails here.
  if (!(number >= -32768.0 && number <= 32767.0)) MissingValues(r.context);
  r.settings().AUTOKEEPEXTRAFILES = static_cast<int16_t>(number);
}

void ReadInstDiag(const KeyRead& r) {
  auto& s = r.settings();
  s.INSTDIAG = r.UpperRest();
  // The SYSFILE text may appear anywhere in the upper-cased value.
  s.SysFileDiagnostics = text::Contains(s.INSTDIAG, u"SYSFILE");
}
void ResetInstDiag(DefinitionSettings& s) {
  s.INSTDIAG.clear();
  s.SysFileDiagnostics = false;
}

// Rules given no pass argument are read in both passes.
constexpr uint8_t k1 = kFirstPass, k2 = kSecondPass;

// Tested in this order on each line. No rule sets at_start, so a key matches anywhere in the line.
const KeyRule kMiscellaneousKeys[] = {
    FlagKey<&S::AUDIOLOOP>(u"AUDIOLOOP:", k1),
    FlagKey<&S::AUDIOPLAY>(u"AUDIOPLAY:", k1),
    FlagKey<&S::FONTNONADMIN>(u"FONTNONADMIN:"),
    FlagKey<&S::NABYPASSCHECKS>(u"NABYPASSCHECKS:"),
    TextKey<&S::OSDIAG>(u"OSDIAG:", k1),
    {u"OPENPROGRAM:", &ReadOpenOffer<&S::OPENPROGRAM, &S::OPENPROGRAMCHECKED>,
     &ResetOpenOffer<&S::OPENPROGRAM, &S::OPENPROGRAMCHECKED>, k2},
    {u"OPENREADME:", &ReadOpenOffer<&S::OPENREADME, &S::OPENREADMECHECKED>,
     &ResetOpenOffer<&S::OPENREADME, &S::OPENREADMECHECKED>, k2},
    {u"OPENURLINSTALL:", &ReadOpenUrlInstall, &ResetField<&S::OPENURLINSTALL>, k2},
    TextKey<&S::OPENURLUNINSTALL>(u"OPENURLUNINSTALL:", k2),
    TextKey<&S::SETINSTALLEDPATCH>(u"SETINSTALLEDPATCH:", k2),
    TextKey<&S::SETINSTALLEDPATCHIFEXIST>(u"SETINSTALLEDPATCHIFEXIST:", k2),
    FlagKey<&S::KEEPLOGFILE>(u"KEEPLOGFILE:", k2),
    FlagKey<&S::SHOWSUCCESSFUL>(u"SHOWSUCCESSFUL:", k2),
    FlagKey<&S::LINKUACADMIN>(u"LINKUACADMIN:", k2),
    NumberKey<&S::LINKUACMETHOD>(u"LINKUACMETHOD:", k2),
    FlagKey<&S::NANOUPGRADEADMIN>(u"NANOUPGRADEADMIN:", k2),
    {u"ALWAYSREGISTER:", &ReadAlwaysRegister, &ResetField<&S::ALWAYSREGISTER>, k2},
    TextKey<&S::ACCESSTL>(u"ACCESSTL:", k2),
    FlagKey<&S::ACCESSOFFICEFIRSTRUN>(u"ACCESSOFFICEFIRSTRUN:", k2),
    FlagKey<&S::ACCESSOFFICEFIRSTRUNONUPG>(u"ACCESSOFFICEFIRSTRUNONUPG:", k2),
    FlagKey<&S::NOWRITEKVXFILES>(u"NOWRITEKVXFILES:", k2),
    {u"AUTOKEEPEXTRAFILES:", &ReadAutoKeepExtraFiles, &ResetField<&S::AUTOKEEPEXTRAFILES>, k2},
    NumberKey<&S::ALLOWINSTALLFILEMOVES>(u"ALLOWINSTALLFILEMOVES:", k2),
    {u"INSTDIAG:", &ReadInstDiag, &ResetInstDiag, k2},
    TextKey<&S::UNINSTDIAG>(u"UNINSTDIAG:", k2),
    NumberKey<&S::REBOOT>(u"REBOOT:", k2),
    FlagKey<&S::FORCESHELLUPDATE>(u"FORCESHELLUPDATE:", k2),
    FlagKey<&S::OVERRIDEOPERATION>(u"OVERRIDEOPERATION:", k2),
    TextKey<&S::ARPICON>(u"ARPICON:", k2),
    TextKey<&S::UPDATECLOSEPROCESS>(u"UPDATECLOSEPROCESS:", k2),
    FlagKey<&S::PROCESSCLOSEALL>(u"PROCESSCLOSEALL:", k2),
    NumberKey<&S::PROCESSCLOSEMODE>(u"PROCESSCLOSEMODE:", k2),
    NumberKey<&S::UNINSTALLSHELLREFRESH>(u"UNINSTALLSHELLREFRESH:", k2),
    FlagKey<&S::NOVIRTUALSTOREPROCESS>(u"NOVIRTUALSTOREPROCESS:", k2),
    FlagKey<&S::NOSYSTEMRESTORE>(u"NOSYSTEMRESTORE:", k2),
    FlagKey<&S::INSTALLIU>(u"INSTALLIU:", k2),
    FlagKey<&S::INSTALLINTERMEDIARY>(u"INSTALLINTERMEDIARY:", k2),
    FlagKey<&S::ACLNOAUTORESTORE>(u"ACLNOAUTORESTORE:", k2),
    FlagKey<&S::ACLSHOWERROR>(u"ACLSHOWERROR:", k2),
    FlagKey<&S::ACLFORCE64USE>(u"ACLFORCE64USE:", k2),
    FlagKey<&S::PNORAND>(u"PNORAND:", k2),
    FlagKey<&S::ACLFORCE32USE>(u"ACLFORCE32USE:", k2),
};

}  // namespace

std::span<const KeyRule> MiscellaneousKeys() { return kMiscellaneousKeys; }

}  // namespace kvx::definition::settings
