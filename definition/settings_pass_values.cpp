/*
 * Shared helpers for the key readers: one default settings object, flag and number parsing of a
 * key's value, and two ways a bad definition ends setup, a fixed missing-values message through
 * FatalEnd or a given message shown in a message box before EndSetup.
 */
#include "definition/settings_pass_keys.h"
#include "core/run_end.h"

namespace kvx::definition::settings {

const DefinitionSettings& DefaultSettings() {
  static const DefinitionSettings defaults;
  return defaults;
}

bool KeyRead::Flag() const { return text::LeadingNumber(Rest()) != 0; }

int16_t KeyRead::Number() const { return NumberValue(context, Rest()); }

int16_t NumberValue(EngineContext& context, text::TextView value) {
  const double rounded = text::RoundHalfEven(text::LeadingNumber(value));
  // RoundHalfEven sends "2.5" to 2 and "3.5" to 4. The negated comparison also catches NaN, so a
  // NaN or any value outside int16 ends setup through MissingValues.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) MissingValues(context);
  return static_cast<int16_t>(rounded);
}

void MissingValues(EngineContext& context) {
  static constexpr char16_t kMessage[] =
      u"Setup Error: The Setup definition file is missing some of the values it needs. Setup "
      u"aborted.";
  FatalEnd(context, kMessage, kMessage, ExitCode::kDefinitionError,
                    FatalDisplay::kEveryMode);
}

void RejectDefinition(EngineContext& context, text::TextView message) {
  auto& settings = context.settings;
  settings.MessageText = text::Text(message);
  context.platform.ui.MessageBox(message, u"Error", platform::message_box::kOk);
  settings.ExitCode = ExitCode::kDefinitionError;
  EndSetup(context);
}

}  // namespace kvx::definition::settings
