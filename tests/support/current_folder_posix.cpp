// The current folder on POSIX, given back through an open handle on the
// folder that was current before.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

CurrentFolder::CurrentFolder(const fs::path& folder)
    : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0) throw std::system_error(errno, std::generic_category(), "open .");
  if (chdir(folder.c_str()) != 0) {
    const int failure = errno;
    close(previous_);
    throw std::system_error(failure, std::generic_category(), "chdir " + folder.string());
  }
}

CurrentFolder::~CurrentFolder() {
  // Nothing better to do in a destructor than to stay where we are.
  if (fchdir(previous_) != 0) std::perror("fchdir back");
  close(previous_);
}
