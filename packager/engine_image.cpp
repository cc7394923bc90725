/*
 * Reads a product's name and version out of a definition and writes them into a Windows program's
 * resources. ReadProductIdentity decodes the definition bytes, whether plain or in its container
 * and in whatever encoding is detected, keeps the lines inside <PROGRAMINFO> and looks up NAME:
 * and VERSION: there. CarryDefinition and StampProduct both go through Stamped. Stamped builds the
 * product's version strings from the program's existing version resource, removes the old version
 * resource, and for CarryDefinition also removes any carried definition. It then appends fresh
 * resources and returns the rewritten image.
 */
#include "packager/engine_image.h"

#include <algorithm>

#include "definition/definition_container.h"
#include "definition/definition_lines.h"
#include "definition/early_settings.h"
#include "fileio/text_encoding.h"
#include "packager/resource_tree.h"
#include "packager/resource_writer.h"
#include "packager/version_info.h"
#include "platform/sim/sim_system.h"

namespace kvx::packager {
namespace {

constexpr uint16_t kDefinitionResource = 17;
constexpr uint16_t kNeutralLanguage = 0, kUsEnglish = 0x409;

// Marker lines match after trimming and upper-casing, so "  <programinfo>" counts, and the marker
// lines themselves are left out. Any later opening marker resumes collecting, so the lines of
// several such sections end up joined.
std::vector<text::Text> ProgramInfoLines(const std::vector<text::Text>& lines) {
  std::vector<text::Text> section;
  bool inside = false;
  for (const text::Text& line : lines) {
    const text::Text key = text::ToUpper(text::Trim(line));
    if (key == u"<PROGRAMINFO>") inside = true;
    else if (key == u"</PROGRAMINFO>") inside = false;
    else if (inside) section.push_back(line);
  }
  return section;
}

// The engine's own strings, with the product's name and version over them.
VersionStrings ProductVersion(const std::vector<Resource>& resources, const ProductIdentity& product) {
  VersionStrings version;
  for (const Resource& r : resources) {
    // Only a version resource whose type is given by number is used, and the first one found
    // supplies the strings.
    if (r.type.id != resource_type::kVersion || !r.type.text.empty()) continue;
    version.strings = ReadVersionStrings(r.data);
    break;
  }
  // Overwrites the first entry with this name, or appends one when there is none.
  const auto set = [&](const std::u16string& name, const std::u16string& value) {
    auto it = std::find_if(version.strings.begin(), version.strings.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it != version.strings.end()) it->second = value;
    else version.strings.emplace_back(name, value);
  };
  // The file version numbers come from the program's own FileVersion string; product.version feeds
  // only the product version.
  for (const auto& [name, value] : version.strings)
    if (name == u"FileVersion") ParseVersionNumbers(value, version.file_version);
  set(u"FileDescription", product.name + u" Setup");
  set(u"ProductName", product.name);
  set(u"ProductVersion", product.version);
  ParseVersionNumbers(product.version, version.product_version);
  return version;
}

}  // namespace

ProductIdentity ReadProductIdentity(const Bytes& definition) {
  sim::SimSystem system;
  fileio::TextEncoding detected = fileio::TextEncoding::kAnsi;
  const text::Text plain = fileio::BytesToText(definition::DecByteArrayBinary(definition),
                                               fileio::kDetect, &detected, system);
  const auto section = ProgramInfoLines(definition::CutLines(plain));
  return {definition::FindKeyValue(section, u"NAME:", true),
          definition::FindKeyValue(section, u"VERSION:", true)};
}

namespace {

// The program's resources with one version resource (the product's) and,
// when given, one definition, whatever languages the program had them in.
Bytes Stamped(const Bytes& program, const ProductIdentity& product, const Bytes* definition) {
  std::vector<Resource> resources = ReadResources(program, ReadPeLayout(program));
  const VersionStrings version = ProductVersion(resources, product);
  // Resources with a named type are kept. Every numerically typed version resource is removed,
  // whatever its name or language. A numbered RcData entry 17 is removed only when a replacement
  // definition is supplied.
  std::erase_if(resources, [&](const Resource& r) {
    if (!r.type.text.empty()) return false;
    const bool carried_definition = r.type.id == resource_type::kRcData && r.name.text.empty() &&
                                    r.name.id == kDefinitionResource;
    return r.type.id == resource_type::kVersion || (definition != nullptr && carried_definition);
  });
  // The definition is wrapped with EncodeDefinitionContainer and stored under the neutral
  // language.
  if (definition != nullptr)
    resources.push_back({{resource_type::kRcData, {}}, {kDefinitionResource, {}}, kNeutralLanguage, 0,
                         definition::EncodeDefinitionContainer(*definition)});
  // The new version resource is always name 1 in US English, whatever language the old one had.
  resources.push_back({{resource_type::kVersion, {}}, {1, {}}, kUsEnglish, 0, BuildVersionInfo(version)});
  return WriteResources(program, resources);
}

}  // namespace

Bytes CarryDefinition(const Bytes& engine, const Bytes& definition, const ProductIdentity& product) {
  // The definition is passed by address; this non-null pointer is what makes Stamped replace
  // resource 17.
  return Stamped(engine, product, &definition);
}

Bytes StampProduct(const Bytes& program, const ProductIdentity& product) {
  // A null definition leaves any RcData resources as they were and changes only the version
  // resource.
  return Stamped(program, product, nullptr);
}

}  // namespace kvx::packager
