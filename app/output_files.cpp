#include "app/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/prefs.h"

namespace hokm {

OutputCheck CheckOutputFile(std::string_view option, const std::string& path,
                            const std::string& dataDir, OutputWrite how) {
  const std::string name = std::string(option) + " " + path;
  const std::string tmp = path + ".tmp";
  // The temporary file is written first, so a link by that name could reach the store too.
  if (IsPrefsFile(dataDir, path) || (how == OutputWrite::Replaced && IsPrefsFile(dataDir, tmp)))
    return {2, name + " would overwrite the stores of " + dataDir};
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return {1, "cannot write " + name + ": it is a folder"};
  if (how == OutputWrite::Stream) return {};
  // A rename over a device or a pipe would replace it (as root, /dev/full itself) with a file.
  if (exists && !S_ISREG(st.st_mode)) return {1, "cannot write " + name + ": not a regular file"};
  // Non-blocking: a pipe by the temporary name must not hold the start.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return {1, "cannot write " + tmp + " (for " + name + "): " + std::strerror(errno)};
  struct stat tst {};
  const bool regular = ::fstat(fd, &tst) == 0 && S_ISREG(tst.st_mode);
  ::close(fd);
  if (!regular) return {1, "cannot write " + tmp + " (for " + name + "): not a regular file"};
  ::unlink(tmp.c_str());
  return {};
}

}  // namespace hokm
