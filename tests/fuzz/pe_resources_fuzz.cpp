// libFuzzer target: arbitrary bytes as a program file through the PE reader,
// the resource tree reader and the resource writer, as kvxpack build uses
// them. A file they cannot handle gives a PeError and nothing else; a file
// they rewrite reads back with the same resources, the definition included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "packager/pe_file.h"
#include "packager/resource_tree.h"
#include "packager/resource_writer.h"

namespace {

using kvx::packager::Bytes;
using kvx::packager::Resource;

// The writer lays the tree out in the loader's order; the reader gives the
// file's order, so compare both sorted the same way.
std::vector<Resource> Sorted(std::vector<Resource> resources) {
  std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
    return std::tie(a.type, a.name, a.language) < std::tie(b.type, b.name, b.language);
  });
  return resources;
}

bool Same(const std::vector<Resource>& a, const std::vector<Resource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].type == b[i].type) || !(a[i].name == b[i].name) || a[i].language != b[i].language ||
        a[i].code_page != b[i].code_page || a[i].data != b[i].data)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes file(data, data + size);
  std::vector<Resource> resources;
  Bytes written;
  try {
    resources = kvx::packager::ReadResources(file, kvx::packager::ReadPeLayout(file));
    // What kvxpack adds: the definition as RCDATA 17.
    kvx::packager::PutResource(resources, {{kvx::packager::resource_type::kRcData, {}}, {17, {}}, 0, 0,
                                           Bytes(file.begin(), file.begin() + std::min<size_t>(size, 64))});
    written = kvx::packager::WriteResources(file, resources);
  } catch (const kvx::packager::PeError&) {
    return 0;
  }
  std::vector<Resource> back;
  try {
    back = kvx::packager::ReadResources(written, kvx::packager::ReadPeLayout(written));
  } catch (const kvx::packager::PeError&) {
    __builtin_trap();  // the writer made a file its own reader refuses
  }
  if (!Same(Sorted(resources), Sorted(back))) __builtin_trap();
  return 0;
}
