#include "core/path_parts.h"

namespace kvx::text {

Text FolderOf(TextView path) {
  const size_t slash = path.rfind(u'\\');
  return slash == TextView::npos ? Text() : Text(path.substr(0, slash));
}

Text LastComponentOf(TextView path) {
  const size_t slash = path.rfind(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

}  // namespace kvx::text
