// A program file's resources as a flat list, read from and written to the
// three-level tree (type, name, language) the Windows loader searches.
#pragma once

#include <string>
#include <vector>

#include "packager/pe_file.h"

namespace kvx::packager {

// A resource type or name: a number, or (when text is not empty) a string.
struct ResourceKey {
  uint16_t id = 0;
  std::u16string text;
  bool operator==(const ResourceKey&) const = default;
};

bool operator<(const ResourceKey& a, const ResourceKey& b);

struct Resource {
  ResourceKey type, name;
  uint16_t language = 0;
  uint32_t code_page = 0;
  Bytes data;
};

namespace resource_type {
constexpr uint16_t kIcon = 3, kRcData = 10, kGroupIcon = 14, kVersion = 16, kManifest = 24;
}

// Every resource of the file, in the tree's order; none for a file without a
// resource directory. Throws PeError for a tree that points outside the file,
// loops, or claims more data than the file holds.
std::vector<Resource> ReadResources(const Bytes& file, const PeLayout& layout);

// The bytes of a resource section holding resources, laid out for the section
// to start at rva (the tree's data entries hold addresses, not offsets).
Bytes BuildResourceSection(std::vector<Resource> resources, uint32_t rva);

// Adds resource, or replaces the one with its type, name and language.
void PutResource(std::vector<Resource>& resources, Resource resource);

}  // namespace kvx::packager
