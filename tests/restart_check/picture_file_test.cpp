/*
 * Checks that a picture is written under a work name beside it and takes its own name only when
 * complete. A file system that forwards to the real one can be told to fail its writes, which
 * shows what a failed run leaves in the folder. The same object then writes normally, to show that
 * a failure does not hinder the next run.
 */
#include "restart_check/picture_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "check_folder.h"
#include "restart_check/check_fail_places.h"
#include "run_control/run_time_error.h"
#include "textfile/file_system.h"

namespace {

// The real file services, with every write failing once `failWrites` is
// set, and the names opened for writing noted.
class FailingWrites final : public FileSystem {
 public:
  bool failWrites = false;
  // Names are noted before the open is tried, so a refused open is listed too. The list is never
  // emptied and grows over later writes.
  std::vector<std::string> openedForWriting;

  SystemResult OpenForReading(const char* name) override { return real_.OpenForReading(name); }
  SystemResult OpenForWriting(const char* name) override {
    openedForWriting.emplace_back(name);
    return real_.OpenForWriting(name);
  }
  SystemResult Identify(FileHandle handle, FileIdentity& identity) override {
    return real_.Identify(handle, identity);
  }
  SystemResult Truncate(FileHandle handle, std::uint64_t length) override {
    return real_.Truncate(handle, length);
  }
  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override {
    return real_.Read(handle, buffer, size);
  }
  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override {
    // Only the write fails, and no byte reaches the disk. Opening, closing and removing stay real,
    // so the work file does get created and has to be removed again.
    if (failWrites) return SystemResult{0, EIO};
    return real_.Write(handle, bytes, size);
  }
  SystemResult Close(FileHandle handle) override { return real_.Close(handle); }
  SystemResult KindOfPath(const char* path, FileKind& kind) override {
    return real_.KindOfPath(path, kind);
  }
  SystemResult RenameReplacing(const char* from, const char* to) override {
    return real_.RenameReplacing(from, to);
  }
  SystemResult RemoveFile(const char* name) override { return real_.RemoveFile(name); }

 private:
  FileSystem& real_ = RealFileSystem();
};

TEST(PictureFileTest, TheWorkNameLiesInThePicturesFolderAndFitsTheNameLimit) {
  // The name is 251 + 4 = 255 characters long. With the 9 characters of the prefix it would be
  // 264, so the work name keeps the first 255 and loses the ending .svg.
  const std::string long255 = std::string(251, 'L') + ".svg";
  const struct {
    std::string picture;
    std::string work;
  } cases[] = {
      {"CUTS.SVG", ".ncsplit~CUTS.SVG"},
      {"out/CUTS.SVG", "out/.ncsplit~CUTS.SVG"},
      {"C:CUTS.SVG", "C:.ncsplit~CUTS.SVG"},
      {"C:\\out\\CUTS.SVG", "C:\\out\\.ncsplit~CUTS.SVG"},
      {long255, (".ncsplit~" + long255).substr(0, 255)},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(PictureWorkName(row.picture), row.work) << row.picture;
  }
}

TEST(PictureFileTest, AFailedWriteLeavesTheOldPictureAndNoWorkFile) {
  CheckFolder folder;
  folder.WriteFile("PROG.NC", "%1\r\n");
  folder.WriteFile("CUTS.SVG", "the old picture");
  FailingWrites files;
  files.failWrites = true;
  try {
    WritePictureFile("PROG.NC", "CUTS.SVG", "<svg/>", files);
    ADD_FAILURE() << "the write failed, the picture was not to be written";
  } catch (const RunTimeError& failure) {
    // The failure may be reported at any position from the write to the close, so the test accepts
    // the range and not one exact place.
    EXPECT_GE(failure.failPosition(), fail_place::kPictureWrite.value);
    EXPECT_LE(failure.failPosition(), fail_place::kPictureClose.value);
  }
  // The picture's own name was never opened to be written.
  EXPECT_EQ(files.openedForWriting, (std::vector<std::string>{".ncsplit~CUTS.SVG"}));
  // Two files mean that the work file is gone. The checks by index rely on the files being listed
  // in name order.
  const auto byName = folder.Files();
  ASSERT_EQ(byName.size(), 2u);
  EXPECT_EQ(byName[0], (std::pair<std::string, std::string>{"CUTS.SVG", "the old picture"}));
  EXPECT_EQ(byName[1].first, "PROG.NC");

  // The old picture is still there, so this write also shows that an existing picture is replaced,
  // again with no work file left over.
  files.failWrites = false;
  WritePictureFile("PROG.NC", "CUTS.SVG", "<svg/>", files);
  EXPECT_EQ(folder.Files()[0], (std::pair<std::string, std::string>{"CUTS.SVG", "<svg/>"}));
  EXPECT_EQ(folder.Files().size(), 2u);
}

}  // namespace
