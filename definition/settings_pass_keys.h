// Internal to the settings passes: one table of key rules per section. A rule
// names the key, how its value is read into SetupSettings, how the field
// returns to its default at the start of a pass, and in which passes it is read.
#pragma once

#include <span>

#include "core/engine_context.h"
#include "definition/settings_pass.h"

namespace kvx::definition::settings {

// One key found on one line.
struct KeyRead {
  EngineContext& context;
  SettingsPass pass;
  text::TextView line;   // trimmed, original case
  text::TextView upper;  // trimmed, upper-cased
  size_t value_at;       // right after the key's first occurrence

  SetupSettings& settings() const { return context.settings; }
  text::Text Rest() const { return text::Text(line.substr(value_at)); }
  text::Text UpperRest() const { return text::Text(upper.substr(value_at)); }
  text::Text TrimmedRest() const { return text::Trim(Rest()); }
  bool Flag() const;
  int16_t Number() const;
};

using KeyReader = void (*)(const KeyRead&);
using KeyReset = void (*)(DefinitionSettings&);

constexpr uint8_t kFirstPass = 1, kSecondPass = 2, kBothPasses = 3;

// How a plain key reads its value; kOther for keys with rules of their own.
// Lets tools tell a vendor that "yes" reads as off.
enum class ValueForm : uint8_t { kOther, kText, kFlag, kNumber };

struct KeyRule {
  text::TextView key;  // upper case, with its colon
  KeyReader read;
  KeyReset reset;
  uint8_t passes = kBothPasses;
  bool at_start = false;  // the key must begin the trimmed line
  ValueForm form = ValueForm::kOther;
};

// The value forms shared by the sections.
const DefinitionSettings& DefaultSettings();
// Leading number rounded half to even; outside 16 bits the run ends.
int16_t NumberValue(EngineContext& context, text::TextView value);
// "Setup Error: The Setup definition file is missing some of the values it needs."
[[noreturn]] void MissingValues(EngineContext& context);
// A validation message in a plain box titled "Error"; exit code 2.
[[noreturn]] void RejectDefinition(EngineContext& context, text::TextView message);

template <auto Field>
void ResetField(DefinitionSettings& s) {
  s.*Field = DefaultSettings().*Field;
}
template <auto Field>
void ReadTextInto(const KeyRead& r) {
  r.settings().*Field = r.Rest();
}
template <auto Field>
void ReadUpperTextInto(const KeyRead& r) {
  r.settings().*Field = r.UpperRest();
}
template <auto Field>
void ReadFlagInto(const KeyRead& r) {
  r.settings().*Field = r.Flag();
}
template <auto Field>
void ReadNumberInto(const KeyRead& r) {
  r.settings().*Field = r.Number();
}

template <auto Field>
constexpr KeyRule TextKey(text::TextView key, uint8_t passes = kBothPasses) {
  return {key, &ReadTextInto<Field>, &ResetField<Field>, passes, false, ValueForm::kText};
}
template <auto Field>
constexpr KeyRule UpperTextKey(text::TextView key, uint8_t passes = kBothPasses) {
  return {key, &ReadUpperTextInto<Field>, &ResetField<Field>, passes, false, ValueForm::kText};
}
template <auto Field>
constexpr KeyRule FlagKey(text::TextView key, uint8_t passes = kBothPasses) {
  return {key, &ReadFlagInto<Field>, &ResetField<Field>, passes, false, ValueForm::kFlag};
}
template <auto Field>
constexpr KeyRule NumberKey(text::TextView key, uint8_t passes = kBothPasses) {
  return {key, &ReadNumberInto<Field>, &ResetField<Field>, passes, false, ValueForm::kNumber};
}

// The tables, in the order keys are tested on a line.
std::span<const KeyRule> ProgramInfoKeys();
std::span<const KeyRule> PrerequisiteKeys();
std::span<const KeyRule> GuiKeys();
std::span<const KeyRule> MiscellaneousKeys();

// Steps at the end of a section or after each of its lines.
void FinishProgramInfo(EngineContext& context);
void CheckPrerequisiteLine(EngineContext& context);
void FinishGui(EngineContext& context, SettingsPass pass);
void BuildMessageBlocks(EngineContext& context);

}  // namespace kvx::definition::settings
