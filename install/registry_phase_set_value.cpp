// Set-value statements: data from the statement or a line of a file, an
// optional condition on the current value, and an undo record that deletes a
// new value or restores the one it replaced.
#include "install/install_journal.h"
#include "install/registry_phase.h"
#include "install/registry_phase_condition.h"
#include "install/registry_phase_steps.h"

namespace kvx::install {
namespace {

using namespace registry_phase;
namespace rt = platform::reg_type;

// What a statement asks to write; none when its type is unknown or a number
// does not fit a DWORD.
struct WritePlan {
  uint32_t type = rt::kSz;
  RegistryData data;
  std::optional<WriteCondition> condition;

  bool is_number() const { return type == rt::kDword; }
};

std::optional<RegistryData> DataFromText(TextView value, bool is_number) {
  if (!is_number) return RegistryData::FromText(value);
  const auto number = LeadingInt32(value);
  if (!number) return std::nullopt;
  return RegistryData::FromNumber(*number);
}

// Line line_number of the file, or the last line when the file is shorter;
// none when the file cannot be read.
std::optional<Text> LineOfFile(EngineContext& context, TextView path, int line_number) {
  auto& files = context.files;
  int slot = 0;
  try {
    slot = files.FreeFileU();
    files.OpenForInput(path, slot);
    if (files.Slot(slot).size <= 0) {
      files.CloseU(slot);
      return std::nullopt;
    }
    Text line;
    for (int number = 1; files.LineInputU(slot, line) && number != line_number; ++number) {
    }
    files.CloseU(slot);
    return line;
  } catch (const FileError&) {
    if (slot != 0) {
      try {
        files.CloseU(slot);
      } catch (const FileError&) {
      }
    }
    return std::nullopt;
  }
}

std::optional<WritePlan> PlanWrite(EngineContext& context, const RegistryStatement& statement) {
  WritePlan plan;
  if (statement.type == u"DWORD") {
    plan.type = rt::kDword;
  } else if (statement.type != u"STRING") {
    return std::nullopt;
  }
  Text data = statement.data;
  const Text using_file = text::Trim(statement.using_file);
  if (!using_file.empty()) {
    if (auto line = LineOfFile(context, using_file, statement.line_number)) {
      data = plan.is_number() ? *line : text::Trim(*line);
    }
  }
  auto value = DataFromText(data, plan.is_number());
  if (!value) return std::nullopt;
  plan.data = std::move(*value);
  if (statement.condition) {
    plan.condition = ReadWriteCondition(*statement.condition, plan.is_number());
    if (!plan.condition) return std::nullopt;
  }
  return plan;
}

void SetValue(EngineContext& context, const RegistryStatement& statement) {
  const auto target = BeginStatement(context, statement, statement.line);
  auto plan = PlanWrite(context, statement);
  if (!plan) return LogFailure(context, kNotWritten);

  const auto& key = target.key;
  RegistryData current;
  const bool existed =
      ReadRegistryValue(context, key.root, key.path, statement.value_name, current) == 0;
  Text undo = DeleteValueRecord(target.tag, statement);
  if (existed) {
    const Text old = plan->is_number() ? text::Trim(current.AsText()) : current.AsText();
    undo = SetValueRecord(target.tag, statement, old, plan->is_number());
  }
  int status = kNotWritten;
  if (!plan->condition || ConditionAllowsWrite(*plan->condition, existed ? &current : nullptr,
                                               context.settings.OldFolder)) {
    JournalLine(context, journal::kRegistryUndo, undo);
    status = WriteRegistryValue(context, key.root, key.path, statement.value_name, plan->data,
                                plan->type);
  }
  if (status != 0) return LogFailure(context, status);
  if (!existed && statement.keep) return LogKeptNote(context);
  LogSuccess(context);
  AddUndoRecord(context, std::move(undo));
}

}  // namespace

void ProcessSetKeyValueStatements(EngineContext& context) {
  for (const auto& statement : context.items.registry.set_values) SetValue(context, statement);
}

}  // namespace kvx::install
