// FILETYPEASSOCIATE: statements as registry statements: the extension names a
// class "file" + extension whose open command runs the program.
#include "install/integrations.h"
#include "install/integrations_internal.h"

namespace kvx::install {
namespace {

using namespace integrations;

constexpr TextView kDeclinedMark = u"<DISABLEDBYUSER>";
// Programs, libraries and compiled help: taking these over would change how
// Windows runs or opens its own files, so no setup may do it.
constexpr TextView kProtectedTypes[] = {u"EXE", u"DLL", u"COM", u"CHM"};

bool Skipped(TextView extension) {
  const Text upper = text::ToUpper(extension);
  if (text::Contains(upper, kDeclinedMark)) return true;
  for (TextView type : kProtectedTypes) {
    if (text::Contains(upper, type)) return true;
  }
  return false;
}

// A program text without %1 gets the opened file as its quoted argument.
Text OpenCommand(const Text& program) {
  if (text::Contains(program, u"%1")) return program;
  return program + u" \"%1\"";
}

void AddDefaultValue(StatementBatch& batch, const Text& key, const Text& data) {
  batch.CreateKey(key, definition::kRegistryViewDefault);
  batch.SetValue(key, u"", data, u"STRING", definition::kRegistryViewDefault,
                 key + u"<VALUE><TO>" + data);
}

void AddAssociation(EngineContext& context, const definition::FileAssociation& association) {
  const Text& extension = association.extension;
  if (Skipped(extension)) {
    context.log.LogEvent(u"File Association disabled for filetype: " + extension);
    return;
  }
  const Text root =
      context.account.IsAdmin ? u"HKEY_CLASSES_ROOT\\" : u"HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\";
  const Text class_name = u"file" + text::After(extension, u".");
  StatementBatch batch;
  AddDefaultValue(batch, root + extension, class_name);
  AddDefaultValue(batch, root + class_name + u"\\shell\\open\\command",
                  OpenCommand(association.program));
  AddDefaultValue(batch, root + class_name + u"\\DefaultIcon", association.icon);
  if (!batch.AppendTo(context.items.registry)) {
    context.log.LogEvent(u"File Association not added (no room for more registry statements): " +
                         extension);
  }
}

}  // namespace

void AddAssociationStatements(EngineContext& context) {
  for (const auto& association : context.blocks.file_associations) {
    AddAssociation(context, association);
  }
}

}  // namespace kvx::install
