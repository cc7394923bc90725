/*
 * Turns the permission tool's command line into Arguments, or into a refusal that carries an exit
 * code and a problem text. SplitWords breaks the line into words, and ParseArguments walks them as
 * option and value pairs. The values of -ace, -ownr and -lst are split by Pairs into upper-cased
 * keys, then read by ReadAce, ReadTrustee and ReadListing. Each -ace keeps its permission words as
 * text until every option has been read, because -ot may come after -ace and the same word means
 * different masks for files and keys. The first problem found ends parsing, and no partial
 * Arguments are returned.
 */
#include "setacl/setacl_arguments.h"

namespace kvx::setacl {
namespace {

// One permission word and the access mask it adds to an entry; lookup compares the lower-cased
// word with name, so the tables hold lower-case names only.
struct Word {
  const char16_t* name;
  uint32_t mask;
};

// FILE_GENERIC_READ, FILE_GENERIC_WRITE, read and execute, modify, full
// control without the right to change permissions or owner, full control.
const Word kFileWords[] = {
    {u"read", 0x120089},    {u"write", 0x120116},   {u"list_folder", 0x1200A9},
    {u"read_ex", 0x1200A9}, {u"change", 0x1301BF},  {u"profile", 0x1301FF},
    {u"full", 0x1F01FF},
};
// KEY_READ, KEY_WRITE, KEY_ALL_ACCESS.
const Word kKeyWords[] = {{u"read", 0x20019}, {u"write", 0x20006}, {u"full", 0xF003F}};

// A refusal never carries Arguments; the caller then reads only exit_code and problem.
ParseResult Refuse(int code, Text problem) { return {std::nullopt, code, std::move(problem)}; }

// "k:v;k:v" pairs; keys upper-cased, values as written.
std::vector<std::pair<Text, Text>> Pairs(TextView value) {
  // Splits on ';', trims each part and splits it at its first ':', so "n:Users; p:read,write"
  // gives (N, Users) and (P, read,write); a part without ':' gets an empty value, and empty parts
  // such as a trailing ';' are dropped.
  std::vector<std::pair<Text, Text>> pairs;
  size_t at = 0;
  while (at <= value.size()) {
    size_t end = value.find(u';', at);
    if (end == TextView::npos) end = value.size();
    const Text part = text::Trim(value.substr(at, end - at));
    if (!part.empty()) {
      const size_t colon = part.find(u':');
      if (colon == Text::npos) {
        pairs.emplace_back(text::ToUpper(part), Text());
      } else {
        pairs.emplace_back(text::ToUpper(text::Trim(TextView(part).substr(0, colon))),
                           text::Trim(TextView(part).substr(colon + 1)));
      }
    }
    // Once end reaches value.size(), at moves past it and the loop ends; an empty value runs once
    // and returns no pairs.
    at = end + 1;
  }
  return pairs;
}

// Comma items are trimmed and lower-cased, and empty ones are dropped, so " Read, ,WRITE" gives
// read and write.
std::vector<Text> CommaList(TextView value) {
  std::vector<Text> items;
  size_t at = 0;
  while (at <= value.size()) {
    size_t end = value.find(u',', at);
    if (end == TextView::npos) end = value.size();
    const Text item = text::ToLower(text::Trim(value.substr(at, end - at)));
    if (!item.empty()) items.push_back(item);
    at = end + 1;
  }
  return items;
}

// Anything other than y, yes, n or no, in any case, is refused rather than read as no.
std::optional<bool> YesNo(TextView value) {
  const Text lower = text::ToLower(value);
  if (lower == u"y" || lower == u"yes") return true;
  if (lower == u"n" || lower == u"no") return false;
  return std::nullopt;
}

std::optional<AceMode> ModeOf(TextView value) {
  const Text lower = text::ToLower(value);
  if (lower == u"set") return AceMode::kSet;
  if (lower == u"grant") return AceMode::kGrant;
  if (lower == u"deny") return AceMode::kDeny;
  if (lower == u"revoke") return AceMode::kRevoke;
  return std::nullopt;
}

// An empty value or "no" gives 0, which still counts as given and so means no inheritance, unlike
// an absent "i:", which takes the object's default; one unknown item refuses the whole value.
std::optional<uint32_t> InheritanceOf(TextView value) {
  uint32_t flags = 0;
  for (const Text& item : CommaList(value)) {
    if (item == u"so") {
      flags |= inherit::kObjects;
    } else if (item == u"sc") {
      flags |= inherit::kContainers;
    } else if (item == u"np") {
      flags |= inherit::kNoPropagate;
    } else if (item == u"io") {
      flags |= inherit::kInheritOnly;
    } else if (item != u"no") {
      return std::nullopt;
    }
  }
  return flags;
}

// The trustee of "-ace" or "-ownr"; kParameters when "n:" is missing or "s:" unclear.
int ReadTrustee(const std::vector<std::pair<Text, Text>>& pairs, Trustee& trustee) {
  // Keys arrive upper-cased from Pairs. A repeated "n:" keeps the last name; keys other than N and
  // S are left to the caller.
  for (const auto& [key, value] : pairs) {
    if (key == u"N") trustee.name = value;
    if (key == u"S") {
      auto sid = YesNo(value);
      if (!sid) return exit_code::kParameters;
      trustee.is_sid = *sid;
    }
  }
  return trustee.name.empty() ? exit_code::kParameters : exit_code::kSuccess;
}

// One "-ace" value. Permission words are checked once the object type is known.
struct PendingAce {
  AceEntry entry;
  std::vector<Text> words;
};

int ReadAce(TextView value, PendingAce& ace) {
  const auto pairs = Pairs(value);
  // The trustee is read first, so a missing name is reported as kParameters before any other key
  // is checked.
  if (int code = ReadTrustee(pairs, ace.entry.trustee)) return code;
  // Unknown keys refuse the value; N and S are named here only so they pass, since ReadTrustee has
  // already read them. A repeated "p:" replaces the earlier words.
  for (const auto& [key, v] : pairs) {
    if (key == u"P") {
      ace.words = CommaList(v);
    } else if (key == u"M") {
      auto mode = ModeOf(v);
      if (!mode) return exit_code::kParameters;
      ace.entry.mode = *mode;
    } else if (key == u"I") {
      ace.entry.inheritance = InheritanceOf(v);
      if (!ace.entry.inheritance) return exit_code::kParameters;
    } else if (key == u"W") {
      // Only the access list is changed; audit entries are not this tool's work.
      if (text::ToLower(v) != u"dacl") return exit_code::kParameters;
    } else if (key != u"N" && key != u"S") {
      return exit_code::kParameters;
    }
  }
  // Only revoke may go without permission words, leaving the entry's mask at 0.
  if (ace.words.empty() && ace.entry.mode != AceMode::kRevoke) return exit_code::kInvalidPermission;
  return exit_code::kSuccess;
}

// Sets the list_* flags named by "w:", adding to those set by any earlier -lst; "f:" must be sddl.
int ReadListing(TextView value, Arguments& arguments) {
  for (const auto& [key, v] : Pairs(value)) {
    if (key == u"F") {
      if (text::ToLower(v) != u"sddl") return exit_code::kParameters;
    } else if (key == u"W") {
      for (const Text& part : CommaList(v)) {
        if (part == u"d") {
          arguments.list_dacl = true;
        } else if (part == u"s") {
          arguments.list_sacl = true;
        } else if (part == u"o") {
          arguments.list_owner = true;
        } else if (part == u"g") {
          arguments.list_group = true;
        } else {
          return exit_code::kParameters;
        }
      }
    } else if (key != u"I") {  // "i:y" (inherited entries listed) changes nothing in SDDL
      return exit_code::kParameters;
    }
  }
  return exit_code::kSuccess;
}

}  // namespace

// A quote toggles grouping and marks a word as begun, so "" on its own yields an empty word and
// a"b c"d yields the single word ab cd; blanks outside quotes end a word, and runs of blanks give
// no empty words.
std::vector<Text> SplitWords(TextView args) {
  std::vector<Text> words;
  Text word;
  bool quoted = false, any = false;
  for (char16_t c : args) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// With kNone, or a word missing from the table, no mask is found.
std::optional<uint32_t> PermissionMask(ObjectType type, TextView word) {
  const Text lower = text::ToLower(word);
  if (type == ObjectType::kFile) {
    for (const Word& w : kFileWords)
      if (lower == w.name) return w.mask;
  } else if (type == ObjectType::kRegistry) {
    for (const Word& w : kKeyWords)
      if (lower == w.name) return w.mask;
  }
  return std::nullopt;
}

ParseResult ParseArguments(TextView args) {
  const std::vector<Text> words = SplitWords(args);
  Arguments arguments;
  std::vector<PendingAce> aces;
  bool have_owner = false, have_listing = false;
  // Each option except -silent and -ignoreerr consumes the next word as its value; repeating a
  // value option overwrites the earlier value (-on twice keeps the last), while -actn and -ace add
  // to what is there.
  for (size_t i = 0; i < words.size(); ++i) {
    const Text option = text::ToLower(words[i]);
    if (option == u"-silent") {
      arguments.silent = true;
      continue;
    }
    if (option == u"-ignoreerr") {
      arguments.ignore_errors = true;
      continue;
    }
    // A value option as the last word is refused; "-on" alone, for example, ends here.
    if (i + 1 >= words.size()) return Refuse(exit_code::kParameters, u"no value after " + words[i]);
    const Text& value = words[++i];
    if (option == u"-on") {
      arguments.object = value;
    } else if (option == u"-ot") {
      const Text type = text::ToLower(value);
      if (type == u"file") {
        arguments.type = ObjectType::kFile;
      } else if (type == u"reg") {
        arguments.type = ObjectType::kRegistry;
      } else {
        return Refuse(exit_code::kParameters, u"unknown object type " + value);
      }
    } else if (option == u"-actn") {
      const Text action = text::ToLower(value);
      if (action == u"ace") {
        arguments.ace = true;
      } else if (action == u"setowner") {
        arguments.set_owner = true;
      } else if (action == u"list") {
        arguments.list = true;
      } else if (action == u"restore") {
        arguments.restore = true;
      } else {
        return Refuse(exit_code::kParameters, u"unknown action " + value);
      }
    } else if (option == u"-ace") {
      PendingAce ace;
      if (int code = ReadAce(value, ace)) return Refuse(code, u"unusable -ace " + value);
      aces.push_back(std::move(ace));
    } else if (option == u"-ownr") {
      if (int code = ReadTrustee(Pairs(value), arguments.owner)) return Refuse(code, u"unusable -ownr " + value);
      have_owner = true;
    } else if (option == u"-lst") {
      if (int code = ReadListing(value, arguments)) return Refuse(code, u"unusable -lst " + value);
      have_listing = true;
    } else if (option == u"-bckp") {
      arguments.backup_file = value;
    } else if (option == u"-log") {
      arguments.log_file = value;
    } else if (option == u"-rec") {
      // Only the object itself; inheritance carries a folder's change below it.
      if (text::ToLower(value) != u"no") return Refuse(exit_code::kParameters, u"-rec " + value + u" is not supported");
    } else {
      // i already points at the value, so words[i - 1] is the unknown option as typed.
      return Refuse(exit_code::kParameters, u"unknown option " + words[i - 1]);
    }
  }
  const bool any_action = arguments.ace || arguments.set_owner || arguments.list || arguments.restore;
  if (!any_action) return Refuse(exit_code::kParameters, u"no action");
  // Restore takes its objects from the backup file, so -on and -ot are required only when restore
  // is not among the actions.
  if (arguments.restore) {
    if (arguments.backup_file.empty()) return Refuse(exit_code::kParameters, u"restore without -bckp");
  } else if (arguments.object.empty() || arguments.type == ObjectType::kNone) {
    return Refuse(exit_code::kParameters, u"no object or object type");
  }
  if (arguments.ace && aces.empty()) return Refuse(exit_code::kParameters, u"ace without -ace");
  if (arguments.set_owner && !have_owner) return Refuse(exit_code::kParameters, u"setowner without -ownr");
  if (arguments.list) {
    // A listing is written to the -bckp file, so it cannot go without one.
    if (arguments.backup_file.empty()) return Refuse(exit_code::kParameters, u"list without -bckp");
    if (!have_listing || !(arguments.list_dacl || arguments.list_sacl || arguments.list_owner ||
                           arguments.list_group)) {
      // Nothing named: the access list, as the tool lists by default.
      arguments.list_dacl = true;
    }
  }
  // Masks are resolved only now that -ot is final; each word ORs its mask in, so "p:read,write" on
  // a file gives 0x120089 | 0x120116 = 0x12019F, and entries keep their -ace order.
  for (PendingAce& ace : aces) {
    for (const Text& word : ace.words) {
      auto mask = PermissionMask(arguments.type, word);
      if (!mask) return Refuse(exit_code::kInvalidPermission, u"unknown permission " + word);
      ace.entry.access |= *mask;
    }
    arguments.aces.push_back(std::move(ace.entry));
  }
  return {std::move(arguments), exit_code::kSuccess, Text()};
}

}  // namespace kvx::setacl
