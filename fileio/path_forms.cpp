// Long "\\?\" path forms and small path pieces.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio::internal {

// Only a fully qualified path may carry the prefix: Windows takes a prefixed
// name literally, so a relative one would no longer name anything.
Text ToLongForm(TextView path, size_t threshold) {
  if (path.size() < threshold || text::StartsWith(path, kLongPrefix)) return Text(path);
  if (text::StartsWith(path, u"\\\\")) return Text(kLongUncPrefix) + Text(path.substr(2));
  const bool drive_path = path.size() >= 3 && path[1] == u':' && path[2] == u'\\';
  if (!drive_path) return Text(path);
  return Text(kLongPrefix) + Text(path);
}

Text StripLongPrefix(TextView path) {
  if (text::StartsWithNoCase(path, kLongUncPrefix))
    return u"\\\\" + Text(path.substr(TextView(kLongUncPrefix).size()));
  if (text::StartsWith(path, kLongPrefix)) return Text(path.substr(TextView(kLongPrefix).size()));
  return Text(path);
}

Text WithoutTrailingBackslash(TextView path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return Text(path);
}

Text JoinPath(TextView folder, TextView name) {
  Text joined(folder);
  if (!joined.empty() && joined.back() != u'\\') joined += u'\\';
  return joined + Text(name);
}

}  // namespace kvx::fileio::internal

namespace kvx::fileio {

Text FileLayer::LongPathForm(TextView path, bool writing_side, size_t threshold) const {
  if (writing_side && write_side_strip_prefix_) return internal::StripLongPrefix(path);
  return internal::ToLongForm(path, threshold);
}

}  // namespace kvx::fileio
