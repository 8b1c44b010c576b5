// Sees, from outside the run, that the run has read a file to its end and
// closed it: the pre-scan is over, and the copy pass has not opened the
// input yet while the run waits for the limit. Linux inotify, so that a
// row can change the input at exactly that point without timing guesses.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

class ReadAndClosedWatch {
 public:
  // Watches `file`, which must exist.
  explicit ReadAndClosedWatch(const std::filesystem::path& file);
  ~ReadAndClosedWatch();
  ReadAndClosedWatch(const ReadAndClosedWatch&) = delete;
  ReadAndClosedWatch& operator=(const ReadAndClosedWatch&) = delete;

  // True once the file has been read and then closed without writing, by
  // anyone, since the watch began; does not wait.
  bool ReadAndClosed();

 private:
  int inotify_;
  bool read_ = false;
  bool closedAfterRead_ = false;
};

// Sees, from outside the run, that a file of a folder was closed after
// writing: a part is complete on disk. Linux inotify, so that a row can act
// the moment the run has gone past that part.
class WrittenAndClosedWatch {
 public:
  // Watches `folder` for its file `name`, which need not exist yet.
  WrittenAndClosedWatch(const std::filesystem::path& folder, std::string name);
  ~WrittenAndClosedWatch();
  WrittenAndClosedWatch(const WrittenAndClosedWatch&) = delete;
  WrittenAndClosedWatch& operator=(const WrittenAndClosedWatch&) = delete;

  // Waits until the file has been closed after writing since the watch
  // began, at most `limit`; true when it has.
  bool WaitForClose(std::chrono::milliseconds limit);

 private:
  int inotify_;
  std::string name_;
  bool closed_ = false;
};
