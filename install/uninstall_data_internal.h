// Section builders of the uninstall data file, shared by its source files.
#pragma once

#include <vector>

#include "install/uninstall_data.h"

namespace kvx::install::uninstall_data {

using Lines = std::vector<Text>;

// Where the section builders put the data file's lines, in order.
class LineSink {
 public:
  virtual void Add(TextView line) = 0;
  template <class Iterator>
  void AddAll(Iterator first, Iterator last) {
    for (; first != last; ++first) Add(*first);
  }

 protected:
  ~LineSink() = default;
};

// The lines kept as a list, for callers that read or edit them.
class LineList final : public LineSink {
 public:
  void Add(TextView line) override { lines.emplace_back(line); }
  Lines lines;
};

void AddHeader(const EngineContext& context, LineSink& lines);
void AddProgramInfo(const EngineContext& context, LineSink& lines);
void AddMiscellaneous(const EngineContext& context, LineSink& lines);
void AddFiles(EngineContext& context, LineSink& lines);
void AddRegistryAndRest(const EngineContext& context, LineSink& lines);

// Every line of a text file in its detected encoding; raises FileError.
Lines ReadTextLines(EngineContext& context, TextView path,
                    fileio::TextEncoding* encoding = nullptr);
Text JoinLines(const Lines& lines);  // each line followed by CR LF

// key + "1" when on, key + "0" when off.
inline Text Flag(TextView key, bool on) { return Text(key) + (on ? u"1" : u"0"); }

}  // namespace kvx::install::uninstall_data
