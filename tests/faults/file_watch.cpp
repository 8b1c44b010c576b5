#include "file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

ReadAndClosedWatch::ReadAndClosedWatch(const std::filesystem::path& file)
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (inotify_ < 0) throw std::runtime_error("inotify_init1 failed");
  if (inotify_add_watch(inotify_, file.c_str(), IN_ACCESS | IN_CLOSE_NOWRITE) < 0) {
    close(inotify_);
    throw std::runtime_error("inotify_add_watch failed on " + file.string());
  }
}

ReadAndClosedWatch::~ReadAndClosedWatch() { close(inotify_); }

bool ReadAndClosedWatch::ReadAndClosed() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t count = read(inotify_, buffer, sizeof buffer);
    if (count <= 0) break;
    for (ssize_t at = 0; at < count;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // A close before any read (a look at the file that reads nothing) is
      // not the end of the pre-scan.
      if (event.mask & IN_ACCESS) read_ = true;
      if ((event.mask & IN_CLOSE_NOWRITE) && read_) closedAfterRead_ = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return closedAfterRead_;
}
