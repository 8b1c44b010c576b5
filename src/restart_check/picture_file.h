// The file of the check's picture. It is written under a name of its own in
// the picture's folder and then given the picture's name in one step, so
// that the name holds the old picture or the whole new one, never a part of
// either: a run broken off while writing leaves the old picture as it was.
#pragma once

#include <string>
#include <string_view>

class FileSystem;

// The name the picture is written under before it takes its own: in the
// same folder, ".ncsplit~" before the file's name, cut to the 255 bytes a
// name holds.
std::string PictureWorkName(std::string_view picturePath);

// Writes `svg` to `picturePath` through `fileSystem`, in place of any file
// of that name; a device name ("NULL:") is opened as the device. `inputName` is the program read
// (as the split reads it): a picture that would take its place is refused with error 55 and nothing
// is written. Raises the errors of opening, writing and closing the file
// (76 for a folder that does not exist) at the picture's places, and of
// giving it its name at kPictureReplace; the work file is removed whenever
// the picture does not take its name.
void WritePictureFile(const std::string& inputName, const std::string& picturePath,
                      std::string_view svg, FileSystem& fileSystem);
