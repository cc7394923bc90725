// <PREREQUISITES>: account rules, download links and hardware requirements.
#include "definition/settings_pass_keys.h"

namespace kvx::definition::settings {
namespace {

using S = SetupSettings;

// HasUnit accepts the value if any one of these letters appears anywhere in it, so "512 MB" passes
// on its M and a bare "512" is rejected.
constexpr char16_t kSizeUnits[] = u"BKMG";
constexpr char16_t kSpeedUnits[] = u"MG";

// Only presence is tested, not position, so a unit letter before the number also passes.
bool HasUnit(text::TextView value, text::TextView units) {
  return value.find_first_of(units) != text::npos;
}

// Field is a pointer to a settings member, so HD and RAM share one check. The value is stored as
// the given text with its unit, not converted to a number.
template <auto Field>
void ReadSize(const KeyRead& r, text::TextView key_name) {
  const auto value = r.UpperRest();
  if (!HasUnit(value, kSizeUnits)) {
    // RejectDefinition shows this message, sets the definition-error exit code and calls EndSetup.
    RejectDefinition(r.context, text::Text(key_name) +
                                    u": setting must specify B,K,M, or G (for bytes, kilobytes, "
                                    u"megabytes, gigabytes) after number");
  }
  r.settings().*Field = value;
}

void ReadHd(const KeyRead& r) { ReadSize<&S::HD>(r, u"HD"); }
void ReadRam(const KeyRead& r) { ReadSize<&S::RAM>(r, u"RAM"); }

void ReadSpeed(const KeyRead& r, text::TextView key_name) {
  const auto value = r.UpperRest();
  if (!HasUnit(value, kSpeedUnits)) {
    RejectDefinition(r.context, text::Text(key_name) +
                                    u": setting must specify M or G (for megahertz or "
                                    u"gigahertz) after number");
  }
  // CPU: and CPUALL: both store their text here, so whichever line is read last decides the speed.
  r.settings().CPU = value;
}

void ReadCpu(const KeyRead& r) { ReadSpeed(r, u"CPU"); }
void ReadCpuAll(const KeyRead& r) {
  ReadSpeed(r, u"CPUALL");
  // CPUALL differs from CPU only by this flag, since ReadSpeed has already stored the text.
  r.settings().CPUALL = true;
}
// Both CPU keys use this reset because they write the same two fields, so resetting either clears
// both.
void ResetCpu(DefinitionSettings& s) {
  s.CPU.clear();
  s.CPUALL = false;
}

void ReadVideoResolution(const KeyRead& r) {
  const auto value = r.UpperRest();
  // Only an upper-case X splits the value: "800X600" gives x = 3, width from "800" and height from
  // "600". Each half is trimmed, then rounded and range-checked by NumberValue.
  const size_t x = value.find(u'X');
  if (x == text::npos) {
    RejectDefinition(r.context, u"VIDEORES: setting must be in format like 800x600, etc.");
  }
  const text::TextView view(value);
  auto& resolution = r.settings().VIDEORES;
  resolution.Width = NumberValue(r.context, text::Trim(view.substr(0, x)));
  resolution.Height = NumberValue(r.context, text::Trim(view.substr(x + 1)));
}

// The three retired keys share this message and store nothing, which is why their rules use
// NoReset.
void RejectRetiredKey(const KeyRead& r, text::TextView key_name) {
  RejectDefinition(r.context, text::Text(key_name) +
                                  u" is no longer supported in KVX Setup. Its functionality is "
                                  u"implemented elsewhere. Please read the Version Changes "
                                  u"section of KVX Setup Help for v6.0.");
}
void RejectDotNet(const KeyRead& r) { RejectRetiredKey(r, u"DOTNETVERSION"); }
void RejectIe(const KeyRead& r) { RejectRetiredKey(r, u"IEVERSION"); }
void RejectFlash(const KeyRead& r) { RejectRetiredKey(r, u"FLASHOCXVERSION"); }
void NoReset(DefinitionSettings&) {}

// The account keys are decided once, by the account evaluation between the
// passes; the second pass leaves them alone.
const KeyRule kPrerequisiteKeys[] = {
    FlagKey<&S::BYPASSADMINCHECK>(u"BYPASSADMINCHECK:"),
    NumberKey<&S::ALLOWNONADMIN>(u"ALLOWNONADMIN:", kFirstPass),
    NumberKey<&S::ADMINBYNONADMIN>(u"ADMINBYNONADMIN:", kFirstPass),
    NumberKey<&S::ADMINBYNONADMINBACKUP>(u"ADMINBYNONADMINBACKUP:"),
    FlagKey<&S::TREATADMINASNONADMIN>(u"TREATADMINASNONADMIN:", kFirstPass),
    FlagKey<&S::REQUIRESELEVATEDADMIN>(u"REQUIRESELEVATEDADMIN:"),
    TextKey<&S::NOINSTALLOS>(u"NOINSTALLOS:"),
    TextKey<&S::PROVIDEDURLMAIN>(u"PROVIDEDURLMAIN:"),
    TextKey<&S::PROVIDEDURLACCESS>(u"PROVIDEDURLACCESS:"),
    TextKey<&S::PROVIDEDURLWEBROOT>(u"PROVIDEDURLWEBROOT:"),
    TextKey<&S::PROVIDEDURLACCESSWEBROOT>(u"PROVIDEDURLACCESSWEBROOT:"),
    {u"HD:", &ReadHd, &ResetField<&S::HD>},
    {u"RAM:", &ReadRam, &ResetField<&S::RAM>},
    {u"CPU:", &ReadCpu, &ResetCpu},
    {u"CPUALL:", &ReadCpuAll, &ResetCpu},
    NumberKey<&S::CPUCOUNT>(u"CPUCOUNT:"),
    {u"VIDEORES:", &ReadVideoResolution, &ResetField<&S::VIDEORES>},
    NumberKey<&S::VIDEOBIT>(u"VIDEOBIT:"),
    FlagKey<&S::NOLIMITOS>(u"NOLIMITOS:"),
    {u"DOTNETVERSION:", &RejectDotNet, &NoReset},
    {u"IEVERSION:", &RejectIe, &NoReset},
    {u"FLASHOCXVERSION:", &RejectFlash, &NoReset},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const KeyRule> PrerequisiteKeys() { return kPrerequisiteKeys; }

// Checks the ADMINBYNONADMINBACKUP value already in the settings.
void CheckPrerequisiteLine(EngineContext& context) {
  const auto backup = context.settings.ADMINBYNONADMINBACKUP;
  // 1 is rejected along with anything below 0 or above 3.
  if (backup == 0 || backup == 2 || backup == 3) return;
  RejectDefinition(context,
                   u"KVXSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, 2, or "
                   u"3. See help for further info.");
}

}  // namespace kvx::definition::settings
