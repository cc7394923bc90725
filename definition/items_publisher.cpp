// <PUBLISHERINFO> and <DISTRIBUTION>: texts for the Add/Remove Programs entry
// and the wizard.
#include "definition/item_parser.h"

namespace kvx::definition {
namespace {

// The builder's new-definition template carries these placeholders; left
// unchanged they mean "not given".
constexpr text::TextView kTemplatePublishers[] = {u"SOMEBODY", u"MY COMPANY"};
constexpr text::TextView kTemplateUrls[] = {u"www.yourcompany.example",
                                            u"support.yourcompany.example"};

text::Text PublisherValue(text::Text value) {
  const text::Text upper = text::ToUpper(text::Trim(value));
  for (const auto name : kTemplatePublishers) {
    if (upper == name) return {};
  }
  return value;
}

text::Text UrlValue(text::Text value) {
  const text::Text lower = text::ToLower(value);
  for (const auto url : kTemplateUrls) {
    if (text::Contains(lower, url)) return {};
  }
  return value;
}

}  // namespace

void ParsePublisherInfoSection(SectionLines lines, PublisherTexts& texts) {
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    if (auto value = line.ValueOf(u"PUBLISHER:")) texts.PUBLISHER = PublisherValue(*value);
    if (auto value = line.ValueOf(u"PUBLISHERURL:")) texts.PUBLISHERURL = UrlValue(*value);
    if (auto value = line.ValueOf(u"SUPPORTURL:")) texts.SUPPORTURL = UrlValue(*value);
  }
}

void ParseDistributionSection(SectionLines lines, PublisherTexts& texts) {
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    if (auto value = line.ValueOf(u"COMPANYNAME:")) texts.COMPANYNAME = *value;
    if (auto value = line.ValueOf(u"COMMENTS:")) texts.COMMENTS = *value;
  }
}

}  // namespace kvx::definition
