// File services for planning a split without writing it: the input is read
// through the real services, while every file opened for writing is only
// recorded, never created, emptied or written. What the split would have
// written into each part is kept as counts, plus the part's first lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "textfile/file_system.h"

// One part as the split would have written it.
struct RecordedPart {
  std::string name;
  std::uint64_t bytes = 0;  // the part's exact size
  std::uint64_t lines = 0;  // its line ends (a line never holds a CR)
  std::string firstLines;   // its first kRecordedLines lines, with their line ends
};

class RecordingFileSystem : public FileSystem {
 public:
  // The lines kept of each part: the restart header, of nine lines, or of
  // sixteen where it rebuilds the state at the cut.
  static constexpr std::size_t kRecordedLines = 16;

  // Called with the part before, and its index, each time a part after the
  // first is opened: the part before is then complete, trailer included.
  using PartFollowed = std::function<void(const RecordedPart& part, std::size_t index)>;

  // Reads and looks up files through `base`.
  explicit RecordingFileSystem(FileSystem& base, PartFollowed partFollowed = {})
      : base_(base), partFollowed_(std::move(partFollowed)) {}

  // The parts in the order they were opened for writing.
  const std::vector<RecordedPart>& Parts() const { return parts_; }

  SystemResult OpenForReading(const char* name) override;
  // Creates nothing. A name that exists and is no directory is opened for
  // writing, without a byte written, and identified (so the split still sees
  // when a part would be its own input, and a link is refused as the split
  // refuses it); a directory fails as opening it for writing would.
  SystemResult OpenForWriting(const char* name) override;
  SystemResult Identify(FileHandle handle, FileIdentity& identity) override;
  SystemResult Truncate(FileHandle handle, std::uint64_t length) override;
  SystemResult Read(FileHandle handle, char* buffer, std::size_t size) override;
  SystemResult Write(FileHandle handle, const char* bytes, std::size_t size) override;
  SystemResult Close(FileHandle handle) override;
  SystemResult KindOfPath(const char* path, FileKind& kind) override;
  // Move and remove nothing: they fail as for a directory.
  SystemResult RenameReplacing(const char* from, const char* to) override;
  SystemResult RemoveFile(const char* name) override;

 private:
  // Handles of recorded parts lie above every handle the system gives out
  // here; part i has kFirstPartHandle + i.
  static constexpr FileHandle kFirstPartHandle = 1 << 30;

  struct OpenPart {
    std::size_t index;      // in parts_
    FileIdentity identity;  // of the existing file, or one of its own
  };

  OpenPart* Find(FileHandle handle);

  FileSystem& base_;
  PartFollowed partFollowed_;
  std::vector<RecordedPart> parts_;
  std::vector<OpenPart> open_;
};
