#include "restart_check/picture_file.h"

#include <optional>

#include "restart_check/check_fail_places.h"
#include "run_control/run_time_error.h"
#include "split/split_state.h"
#include "textfile/device_names.h"
#include "textfile/failure_numbers.h"
#include "textfile/file_system.h"
#include "textfile/file_table.h"

namespace {

// The file number of the work file, beside the input's.
constexpr FileNumber kPictureFile = 3;

// The longest name the file table takes whole.
constexpr std::size_t kLongestName = 255;

// The identity of the file a name leads to, when it can be opened at all.
std::optional<FileIdentity> IdentityOf(FileSystem& fileSystem, const std::string& name) {
  const SystemResult opened = fileSystem.OpenForReading(name.c_str());
  if (opened.Failed()) return std::nullopt;
  FileIdentity identity;
  const bool known = !fileSystem.Identify(opened.value, identity).Failed();
  fileSystem.Close(opened.value);
  return known ? std::optional<FileIdentity>(identity) : std::nullopt;
}

}  // namespace

std::string PictureWorkName(std::string_view picturePath) {
  // "/" and "\" end a folder on Windows, and so does the ":" of a drive;
  // on POSIX a name split there still names a file in the same folder.
  const std::size_t folderEnd = picturePath.find_last_of("/\\:");
  const std::size_t nameFrom = folderEnd == std::string_view::npos ? 0 : folderEnd + 1;
  std::string work(picturePath.substr(0, nameFrom));
  work += ".ncsplit~";
  work += picturePath.substr(nameFrom);
  if (work.size() > kLongestName) work.resize(kLongestName);
  return work;
}

void WritePictureFile(const std::string& inputName, const std::string& picturePath,
                      std::string_view svg, FileSystem& fileSystem) {
  FileTable files(fileSystem);
  files.OpenInput(kInputFile, inputName, fail_place::kPictureInputOpen);
  // A device name is no file to rename over: "NULL:" keeps nothing and the
  // others are refused (57), as the file table opens them.
  if (DeviceForName(picturePath) != Device::kNone) {
    files.OpenOutput(kPictureFile, picturePath, fail_place::kPictureOpen);
    files.WriteText(kPictureFile, svg, fail_place::kPictureWrite);
    files.CloseFile(kPictureFile, fail_place::kPictureClose);
    return;
  }
  // The new name would drop the program itself, which the table cannot see
  // as it sees a part opened over its input.
  const std::optional<FileIdentity> input = IdentityOf(fileSystem, inputName);
  const std::optional<FileIdentity> old = IdentityOf(fileSystem, picturePath);
  if (input && old && input->SameFileAs(*old)) {
    RaiseRunTimeError(error::kFileAlreadyOpen, fail_place::kPictureOpen);
  }
  const std::string work = PictureWorkName(picturePath);
  bool made = false;
  try {
    files.OpenOutput(kPictureFile, work, fail_place::kPictureOpen);
    made = true;
    files.WriteText(kPictureFile, svg, fail_place::kPictureWrite);
    files.CloseFile(kPictureFile, fail_place::kPictureClose);
    const SystemResult replaced = fileSystem.RenameReplacing(work.c_str(), picturePath.c_str());
    if (replaced.Failed()) {
      RaiseRunTimeError(ErrorNumberForFailure(replaced.failure), fail_place::kPictureReplace);
    }
  } catch (...) {
    // Only a work file this run opened is removed: a name it could not
    // open (one that leads to the input, say) is not the run's to remove.
    (void)files.CloseAll();
    if (made) fileSystem.RemoveFile(work.c_str());
    throw;
  }
}
