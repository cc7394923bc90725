// Section builders of the uninstall data file, shared by its source files.
#pragma once

#include <vector>

#include "install/uninstall_data.h"

namespace kvx::install::uninstall_data {

using Lines = std::vector<Text>;

void AddHeader(const EngineContext& context, Lines& lines);
void AddProgramInfo(const EngineContext& context, Lines& lines);
void AddMiscellaneous(const EngineContext& context, Lines& lines);
void AddFiles(EngineContext& context, Lines& lines);
void AddRegistryAndRest(const EngineContext& context, Lines& lines);

// Every line of a text file in its detected encoding; raises FileError.
Lines ReadTextLines(EngineContext& context, TextView path,
                    fileio::TextEncoding* encoding = nullptr);
Text JoinLines(const Lines& lines);  // each line followed by CR LF

// key + "1" when on, key + "0" when off.
inline Text Flag(TextView key, bool on) { return Text(key) + (on ? u"1" : u"0"); }

}  // namespace kvx::install::uninstall_data
