/*
 * Decides what happens to one files-section line of an old uninstall data file, for the upgrade
 * items whose source and target are the same path. Match tries the items in order; MatchItem sorts
 * each case by whether the item, the line or both name a "*." pattern and passes it on to one of
 * the match methods, which end in Remove or AddKeep. Those record the decision in the item's mode,
 * append to the shared takeover list and log it. They force the item to the temp folder instead
 * when the old set's overwrite backups name the file or, for a KEEP line, when the old uninstaller
 * is older than 8.2.
 */
#include "install/upgrade_kvxun_rules.h"

namespace kvx::install::upgrade {
namespace {

// A name counts as a pattern only when it contains "*.", so "app*" without a dot is not one.
constexpr char16_t kWildcard[] = u"*.";
constexpr char16_t kRefusedByBackup[] =
    u" on the following line but it was also found in an overwritefilebackups entry so we will "
    u"forego kvxun upgrade processing: ";
constexpr char16_t kRefusedByAffectedBackup[] =
    u" on the following line but an affected file was also found in an overwritefilebackups "
    u"entry so we will forego kvxun upgrade processing: ";

bool HasWildcard(TextView text) { return text::Contains(text, kWildcard); }

// ".dll" of "*.dll", ".*" of "app*.*": the text from the "." after the "*".
Text ExtensionPart(TextView name) { return text::ToLower(name.substr(name.find(kWildcard) + 1)); }

// "app" of "app*.dll"; empty when the name begins with "*".
Text PrefixPart(TextView name) {
  return name.starts_with(u'*') ? Text() : text::ToLower(name.substr(0, name.find(kWildcard)));
}

// Example: uninstallers 8.2 and 9.0 read KEEP lines, while 8.1 and an unknown 0.0 do not.
bool KeepLinesUnderstood(const DataFileFacts& facts) {
  return facts.uninstaller_major > 8 ||
         (facts.uninstaller_major == 8 && facts.uninstaller_minor >= 2);
}

}  // namespace

// Holds references into Match's locals and the item list, so it lives only for one Match call;
// MatchItem fills in rest and deeper.
struct UninstallLineMatcher::Candidate {
  const Text& line;  // of the old files section
  const DataFileFacts& facts;
  definition::UpgradeFileItem& item;
  size_t index;
  LineOutcome& outcome;
  Text source;   // without "<RECURSIVE>"
  Text folder;   // the source's folder
  Text pattern;  // the source's last component
  bool recursive_wildcard = false;
  Text rest;  // the line after the folder and its backslash
  bool deeper = false;
};

LineOutcome UninstallLineMatcher::Match(const Text& line, const DataFileFacts& facts) {
  LineOutcome outcome;
  auto& items = context_.items.upgrade_files;
  // Items are tried in definition order. A KEEP does not stop the loop, so several items can put
  // KEEP lines before one line, but the first item that removes the line ends the search.
  for (size_t i = 0; i < items.size(); ++i) {
    definition::UpgradeFileItem& item = items[i];
    const Text source = WithoutRecursive(item.source);
    if (!text::EqualsNoCase(source, WithoutRecursive(item.target)) ||
        item.mode == kUpgradeForcedTempFolder) {
      continue;
    }
    // An eligible item still at kUpgradeViaTempFolder becomes kUpgradeStaysInPlace as soon as it
    // is checked against any line, whether or not that line matches.
    if (item.mode == kUpgradeViaTempFolder) item.mode = kUpgradeStaysInPlace;
    Candidate c{line,  facts,  item, i, outcome, source, FolderOf(source), LastComponentOf(source),
                false, Text(), false};
    c.recursive_wildcard = IsRecursive(item.source) && HasWildcard(c.pattern);
    if (MatchItem(c)) {
      outcome.removed = true;
      break;
    }
  }
  return outcome;
}

// True when the line leaves the old data.
bool UninstallLineMatcher::MatchItem(Candidate& c) {
  if (text::EqualsNoCase(c.line, c.source)) return MatchExact(c);
  // Short of an exact match, the line must lie in the item's folder with at least two characters
  // after the backslash: folder C:\App and line C:\App\a.dll give rest "a.dll". A rest holding
  // another backslash is deeper and counts only for recursive pattern items.
  const size_t folder_length = c.folder.size();
  if (!text::StartsWithNoCase(c.line, c.folder) || c.line.size() <= folder_length + 2 ||
      c.line[folder_length] != u'\\') {
    return false;
  }
  c.rest = c.line.substr(folder_length + 1);
  c.deeper = text::Contains(c.rest, u"\\");
  if (c.deeper && !c.recursive_wildcard) return false;
  // When neither side is a pattern, the line names another file and stays. A line pattern against
  // a plain item can only add a KEEP, never remove the line.
  const bool item_wild = HasWildcard(c.pattern), line_wild = HasWildcard(c.rest);
  if (item_wild && !line_wild) return MatchListedFile(c);
  if (line_wild && !item_wild) {
    if (!c.deeper) MatchItemPattern(c);
    return false;
  }
  return item_wild && line_wild && MatchBothPatterns(c);
}

bool UninstallLineMatcher::MatchExact(Candidate& c) {
  // Example: for the item C:\App\a.dll to itself, the line C:\App\a.dll in any case is removed,
  // unless the old set's backups name the lowered path. In that case the item goes to the temp
  // folder and the line stays.
  if (InBackups(c, text::ToLower(c.source), OverwriteMatch::kExact)) {
    context_.log.LogEvent(
        u"An exact match was found on the following line but it was also found in an "
        u"overwritefilebackups entry so we will forego kvxun upgrade processing: " +
        c.line);
    c.item.mode = kUpgradeForcedTempFolder;
    return false;
  }
  takeover_.push_back(c.line);
  c.item.mode = kUpgradeViaUninstallData;
  context_.log.LogEvent(u"Removed line (exact match): " + c.line);
  return true;
}

// The item names a pattern, the line one file: the line goes when the
// pattern matches that file now.
bool UninstallLineMatcher::MatchListedFile(Candidate& c) {
  constexpr char16_t kVariant[] = u"upgrade *.something processing";
  // The files the pattern matches now are listed on first use for this item and reused for every
  // later line and data file. The first entry equal to the line decides, and true comes back only
  // when Remove accepted it.
  for (const auto& file : ListingFor(c.index, c.folder, c.pattern, c.recursive_wildcard)) {
    if (!text::EqualsNoCase(file, c.line)) continue;
    Remove(c, kVariant, InBackups(c, text::ToLower(file), OverwriteMatch::kExact));
    return c.item.mode == kUpgradeViaUninstallData;
  }
  return false;
}

// The line names a pattern that covers the item's file: a KEEP line protects it.
void UninstallLineMatcher::MatchItemPattern(Candidate& c) {
  // A rest "app*.dll" has its star at 3, and "app" must occur somewhere in the item's file name; a
  // rest starting with "*." skips this test. Example: item C:\App\core.dll and line C:\App\*.dll
  // give ".dll", which core.dll contains, so KEEP:C:\App\core.dll goes before the line and the
  // line stays.
  const size_t star = c.rest.find(kWildcard);
  if (star > 0 && !text::ContainsNoCase(c.pattern, c.rest.substr(0, star))) return;
  const Text extension = ExtensionPart(c.rest);
  Text variant;
  if (extension == u".*") {
    variant = u"kvxun *.something processingA";
  } else if (text::ContainsNoCase(c.pattern, extension)) {
    variant = u"kvxun *.something processingB";
  } else {
    return;
  }
  AddKeep(c, c.source, variant, InBackups(c, text::ToLower(c.source), OverwriteMatch::kExact));
}

// Both name patterns: the line goes when the item's pattern covers all of
// it, otherwise a KEEP line for the item's pattern protects the item's files.
bool UninstallLineMatcher::MatchBothPatterns(Candidate& c) {
  // For a deeper line the name is its last component, so the KEEP path uses the line's own
  // subfolder: line C:\App\sub\*.* and item pattern *.dll give KEEP:C:\App\sub\*.dll.
  const Text line_name = LastComponentOf(c.line);
  if (!HasWildcard(line_name)) return false;
  const Text line_extension = ExtensionPart(line_name), item_extension = ExtensionPart(c.pattern);
  const Text line_prefix = PrefixPart(line_name), item_prefix = PrefixPart(c.pattern);
  // The item's pattern is narrower when it has a prefix that the line's lacks or differs from.
  // Item log*.txt against line *.txt gets a KEEP, while item *.txt against line log*.txt removes
  // the line.
  const bool narrower_prefix = !item_prefix.empty() && item_prefix != line_prefix;
  const OverwriteMatch scope =
      c.recursive_wildcard ? OverwriteMatch::kContains : OverwriteMatch::kFolder;
  const Text line_folder = FolderOf(c.line);
  auto keep = [&](TextView variant) {
    AddKeep(c, line_folder + u"\\" + c.pattern, variant,
            InBackups(c, text::ToLower(line_folder), scope));
    return false;
  };
  auto remove = [&](TextView variant) {
    Remove(c, variant, InBackups(c, text::ToLower(c.folder), scope), true);
    return c.item.mode == kUpgradeViaUninstallData;
  };
  // An item extension other than ".*" acts only on a line with the same extension, or with ".*",
  // which gets no more than a KEEP. An item extension of ".*" removes or keeps whatever the line's
  // extension is.
  if (item_extension != u".*") {
    if (line_extension != item_extension) {
      return line_extension == u".*" && keep(u"both upgrade/kvxun *.something processingC");
    }
    if (narrower_prefix) return keep(u"both upgrade/kvxun *.something processingB");
    return remove(u"both upgrade/kvxun *.something processingB");
  }
  if (narrower_prefix) return keep(u"both upgrade/kvxun *.something processingA");
  return remove(u"both upgrade/kvxun *.something processingA");
}

void UninstallLineMatcher::Remove(Candidate& c, TextView variant, bool in_backups,
                                  bool affected_wording) {
  // A refusal leaves the line in the old data and sends the item to the temp folder;
  // affected_wording only chooses the log text.
  const Text via = u"(via " + Text(variant) + u")";
  if (in_backups) {
    context_.log.LogEvent(u"A match was found " + via +
                          (affected_wording ? kRefusedByAffectedBackup : kRefusedByBackup) +
                          c.line);
    c.item.mode = kUpgradeForcedTempFolder;
    return;
  }
  takeover_.push_back(c.line);
  c.item.mode = kUpgradeViaUninstallData;
  context_.log.LogEvent(u"Removed line " + via + u": " + c.line);
}

void UninstallLineMatcher::AddKeep(Candidate& c, const Text& path, TextView variant,
                                   bool in_backups) {
  const Text via = u"(via " + Text(variant) + u")";
  // The version test comes before the backup test, so an older uninstaller forces the temp folder
  // even where the backups would not have refused.
  if (!KeepLinesUnderstood(c.facts)) {
    context_.log.LogEvent(
        u"Needed to add a KEEP directive " + via +
        u", but the Uninstaller version associated with the kvxun file was not v8.2 or greater "
        u"(detected version: " +
        text::FromInt(c.facts.uninstaller_major) + u"." + text::FromInt(c.facts.uninstaller_minor) +
        u"), thus processing mode for the following upgrade item was set to 2 for temp method "
        u"processing later: " +
        c.item.source + u"<TO>" + c.item.target);
    c.item.mode = kUpgradeForcedTempFolder;
    return;
  }
  if (in_backups) {
    context_.log.LogEvent(u"A match was found " + via + kRefusedByAffectedBackup + c.line);
    c.item.mode = kUpgradeForcedTempFolder;
    return;
  }
  // The data copy gets "KEEP:" plus the path, while the takeover list gets the bare path.
  c.outcome.lines_before.push_back(u"KEEP:" + path);
  takeover_.push_back(path);
  c.item.mode = kUpgradeViaUninstallData;
  context_.log.LogEvent(u"Added line " + via + u": KEEP:" + path);
}

bool UninstallLineMatcher::InBackups(const Candidate& c, const Text& text, OverwriteMatch mode) {
  // With no set number found above the files section, the backups are never consulted and nothing
  // is refused.
  return !c.facts.set_number.empty() &&
         InOverwriteBackups(context_, c.facts.set_number, text, mode);
}

const std::vector<Text>& UninstallLineMatcher::ListingFor(size_t item_index, const Text& folder,
                                                          const Text& pattern, bool recursive) {
  // Keyed by item index alone, since an item's folder and pattern never change. std::map keeps the
  // returned reference valid when later items are added.
  auto found = listings_.find(item_index);
  if (found == listings_.end()) {
    found = listings_.emplace(item_index, ListMatching(context_, folder, pattern, recursive, false))
                .first;
  }
  return found->second;
}

}  // namespace kvx::install::upgrade
