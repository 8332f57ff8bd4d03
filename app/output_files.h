#pragma once
// Files the command line names for output. Checked before a run starts: none may be one of the
// store's files (a dump or a record written over them would lose everything saved), and one
// that cannot be written is said at once instead of failing quietly later.
#include <string>
#include <string_view>

namespace hokm {

enum class OutputWrite {
  Stream,    // opened once and written in place (a record): a pipe or a device will do
  Replaced,  // written beside as PATH.tmp and renamed over PATH (the screen dump)
};

struct OutputCheck {
  int exitCode = 0;   // 0: fine; 2: a store file (a usage error); 1: cannot be written
  std::string error;  // one line, without the program's name
};

OutputCheck CheckOutputFile(std::string_view option, const std::string& path,
                            const std::string& dataDir, OutputWrite how);

}  // namespace hokm
