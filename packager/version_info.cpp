/*
 * Writes and reads the nested node format of a Windows version resource. BuildVersionInfo builds
 * the tree from the leaves up. Node serializes one node and fills in its header once the body is
 * known, StringNode wraps a text value, and FixedInfo makes the root's binary value from the two
 * version arrays. The written tree has one string table keyed for U.S. English Unicode, plus a
 * matching translation entry. ReadNode and Children read nodes back with every offset bounded by
 * the parent's end, and ReadVersionStrings uses them for the first string table's pairs.
 */
#include "packager/version_info.h"

namespace kvx::packager {
namespace {

constexpr uint16_t kBinary = 0, kText = 1;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr char16_t kStringTable[] = u"040904B0";  // U.S. English, Unicode
// Written little-endian, this gives language 0x0409 and then code page 0x04B0, the same pair that
// the table key names.
constexpr uint32_t kTranslation = 0x04B00409;

// Rounds up to a multiple of four with zeros; e.g. 10 bytes become 12.
void PadTo4(Bytes& out) { out.resize((out.size() + 3) / 4 * 4, 0); }

void Put16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

// UTF-16 units, little-endian, then a zero terminator.
void PutText(Bytes& out, const std::u16string& text) {
  for (char16_t c : text) Put16(out, c);
  Put16(out, 0);
}

// One node: length, value length, type, key, value, children, each piece on
// a four-byte boundary; the length leaves out the padding after the last child.
Bytes Node(const std::u16string& key, const Bytes& value, uint16_t value_length, uint16_t type,
           const std::vector<Bytes>& children = {}) {
  // The six header bytes are reserved and filled at the end, since the length depends on
  // everything appended.
  Bytes out(6, 0);
  PutText(out, key);
  PadTo4(out);
  out.insert(out.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    PadTo4(out);
    out.insert(out.end(), child.begin(), child.end());
  }
  // The length runs to the end of the last child or value, so it leaves out trailing padding; it
  // is a 16-bit field.
  Write16(out, 0, static_cast<uint16_t>(out.size()));
  Write16(out, 2, value_length);
  Write16(out, 4, type);
  return out;
}

Bytes StringNode(const std::u16string& name, const std::u16string& text) {
  Bytes value;
  PutText(value, text);
  // A text value's length counts UTF-16 units including the terminator; e.g. "1.0" gives 4.
  return Node(name, value, static_cast<uint16_t>(text.size() + 1), kText);
}

Bytes FixedInfo(const VersionStrings& version) {
  Bytes fixed;
  const auto pair = [&](const uint16_t (&parts)[4]) {
    Put32(fixed, uint32_t{parts[0]} << 16 | parts[1]);
    Put32(fixed, uint32_t{parts[2]} << 16 | parts[3]);
  };
  Put32(fixed, kFixedSignature);
  Put32(fixed, 0x00010000);  // structure version 1.0
  pair(version.file_version);
  pair(version.product_version);
  Put32(fixed, 0x3F);     // flags mask
  Put32(fixed, 0);        // flags
  Put32(fixed, 0x40004);  // VOS_NT_WINDOWS32
  Put32(fixed, 1);        // VFT_APP
  Put32(fixed, 0);        // subtype
  Put32(fixed, 0);        // date, high
  Put32(fixed, 0);        // date, low
  return fixed;
}

// A bounded walk over the nodes of a resource someone else may have written.
struct NodeView {
  size_t start = 0, end = 0, value = 0, children = 0;
  std::u16string key;
};

bool ReadNode(const Bytes& bytes, size_t start, size_t limit, NodeView& node) {
  // False when the six-byte header or the declared length runs past limit, or the length is below
  // six.
  if (start + 6 > limit) return false;
  const uint16_t length = Read16(bytes, start);
  if (length < 6 || start + length > limit) return false;
  node.start = start;
  node.end = start + length;
  node.key.clear();
  size_t at = start + 6;
  for (; at + 2 <= node.end; at += 2) {
    const char16_t c = Read16(bytes, at);
    if (c == 0) break;
    node.key += c;
  }
  // First four-byte boundary after the key's terminator; e.g. start 0 with a one-unit key: the
  // terminator is at 8 and the value at 12.
  node.value = (at + 2 + 3) / 4 * 4;
  const uint16_t value_length = Read16(bytes, start + 2);
  // Text lengths are in UTF-16 units and binary ones in bytes.
  const size_t value_bytes = Read16(bytes, start + 4) == kText ? value_length * 2u : value_length;
  node.children = (node.value + value_bytes + 3) / 4 * 4;
  // Only the value's start is checked against the end; later reads are each bounded by end.
  return node.value <= node.end;
}

std::vector<NodeView> Children(const Bytes& bytes, const NodeView& parent) {
  std::vector<NodeView> children;
  // Each child is sought at the four-byte boundary after the previous one; the walk stops at the
  // first node that does not fit, keeping those read so far.
  for (size_t at = parent.children; at < parent.end; at = (at + 3) / 4 * 4) {
    NodeView child;
    if (!ReadNode(bytes, at, parent.end, child)) break;
    children.push_back(child);
    at = child.end;
  }
  return children;
}

}  // namespace

void ParseVersionNumbers(const std::u16string& text, uint16_t (&parts)[4]) {
  size_t part = 0;
  uint32_t value = 0;
  bool valid = true;
  // Stops after four parts, ignoring the rest; parts never reached become 0.
  for (size_t i = 0; i <= text.size() && part < 4; ++i) {
    if (i == text.size() || text[i] == u'.') {
      parts[part++] = valid ? static_cast<uint16_t>(value) : 0;
      value = 0;
      valid = true;
    } else if (text[i] >= u'0' && text[i] <= u'9' && value <= 0xFFFF) {
      value = value * 10 + (text[i] - u'0');
      if (value > 0xFFFF) valid = false;
    } else {
      valid = false;
    }
  }
  for (; part < 4; ++part) parts[part] = 0;
}

Bytes BuildVersionInfo(const VersionStrings& version) {
  std::vector<Bytes> strings;
  for (const auto& [name, text] : version.strings) strings.push_back(StringNode(name, text));
  Bytes translation;
  Put32(translation, kTranslation);
  const Bytes string_file_info =
      Node(u"StringFileInfo", {}, 0, kText, {Node(kStringTable, {}, 0, kText, strings)});
  const Bytes var_file_info =
      Node(u"VarFileInfo", {}, 0, kText, {Node(u"Translation", translation, 4, kBinary)});
  const Bytes fixed = FixedInfo(version);
  return Node(u"VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), kBinary,
              {string_file_info, var_file_info});
}

std::vector<std::pair<std::u16string, std::u16string>> ReadVersionStrings(const Bytes& resource) {
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  NodeView root;
  // A root that does not fit gives an empty list.
  if (!ReadNode(resource, 0, resource.size(), root)) return strings;
  for (const NodeView& info : Children(resource, root)) {
    if (info.key != u"StringFileInfo") continue;
    const auto tables = Children(resource, info);
    if (tables.empty()) break;
    // Only the first table of the first StringFileInfo is read.
    for (const NodeView& string : Children(resource, tables.front())) {
      std::u16string text;
      // Text runs from the value offset to a terminator or the node end; the declared value length
      // is not used.
      for (size_t at = string.value; at + 2 <= string.end; at += 2) {
        const char16_t c = Read16(resource, at);
        if (c == 0) break;
        text += c;
      }
      strings.emplace_back(string.key, text);
    }
    break;
  }
  return strings;
}

}  // namespace kvx::packager
