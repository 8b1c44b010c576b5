// Sees, from outside the run, that the run has read a file to its end and
// closed it: the pre-scan is over, and the copy pass has not opened the
// input yet while the run waits for the limit. Linux inotify, so that a
// row can change the input at exactly that point without timing guesses.
#pragma once

#include <filesystem>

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
