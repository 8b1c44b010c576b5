// The current folder on Windows, given back by its path: a folder that is
// current somewhere cannot be removed or renamed there.
#include <filesystem>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

CurrentFolder::CurrentFolder(const fs::path& folder) : previousPath_(fs::current_path()) {
  fs::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
  // Nothing better to do in a destructor than to stay where we are.
  std::error_code ignored;
  fs::current_path(previousPath_, ignored);
}
