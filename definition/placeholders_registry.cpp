// <REGVAL:path> and <REGVAL:path|default>: a folder stored in the registry.
#include "definition/placeholders.h"
#include "definition/placeholders_internal.h"
#include "install/registry_access.h"

namespace kvx::definition::placeholders {
namespace {

// Splits the part after the root at its last backslash: the text before it is the key, the rest is
// the value name. With no backslash, the name is read directly under the root. Any read failure
// gives empty text.
Text ReadValue(EngineContext& context, TextView path) {
  const auto key = install::SplitRegistryRoot(path);
  const size_t last = key.path.rfind(u'\\');
  const Text key_path = last == text::npos ? Text() : key.path.substr(0, last);
  const Text name = last == text::npos ? key.path : key.path.substr(last + 1);
  install::RegistryData value;
  if (install::ReadRegistryValue(context, key.root, key_path, name, value) != 0) return Text();
  return value.AsText();
}

// A stored %NAME% reference becomes <%NAME%>, which the environment step
// resolves on the same line.
Text WrapFirstReference(Text value) {
  // Only the first pair of percent signs is wrapped: "%SystemRoot%\Fonts" becomes
  // "<%SystemRoot%>\Fonts". A lone percent sign leaves the value unchanged.
  const size_t open = value.find(u'%');
  if (open == text::npos) return value;
  const size_t close = value.find(u'%', open + 1);
  if (close == text::npos) return value;
  // The closing bracket is inserted first so that open still points at the first percent sign.
  value.insert(close + 1, u">");
  value.insert(open, u"<");
  return value;
}

}  // namespace

void ReplaceRegistryValues(LineState& state, Text& line) {
  // An empty or failed read falls back to the text after the bar, or to the not-found marker when
  // there is no bar. With no bar, substr takes the whole inner text as the path.
  ReplaceEach(line, u"<REGVAL:", u">", [&](TextView inner, size_t, size_t) {
    const size_t bar = inner.find(u'|');
    const TextView path = inner.substr(0, bar);
    Text value = ReadValue(state.context, path);
    if (!value.empty()) return WrapFirstReference(std::move(value));
    return bar == text::npos ? Text(kFolderNotFound) : Text(inner.substr(bar + 1));
  });
}

}  // namespace kvx::definition::placeholders
