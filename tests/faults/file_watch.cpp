/*
 * Follows reads and closes of files through inotify. Each class opens its own descriptor in the
 * constructor, adds a single watch and closes the descriptor in the destructor. The kernel queues
 * events from construction on, so a watch has to exist before the event it is meant to catch.
 * Reading an event removes it from the queue, which is why the query methods keep what they learnt
 * in member flags. ReadAndClosed returns at once, while WaitForClose sleeps in poll up to a
 * deadline.
 */
#include "file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

ReadAndClosedWatch::ReadAndClosedWatch(const std::filesystem::path& file)
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (inotify_ < 0) throw std::runtime_error("inotify_init1 failed");
  if (inotify_add_watch(inotify_, file.c_str(), IN_ACCESS | IN_CLOSE_NOWRITE) < 0) {
    // The destructor does not run when a constructor throws, so the descriptor would leak without
    // this close.
    close(inotify_);
    throw std::runtime_error("inotify_add_watch failed on " + file.string());
  }
}

ReadAndClosedWatch::~ReadAndClosedWatch() { close(inotify_); }

bool ReadAndClosedWatch::ReadAndClosed() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t count = read(inotify_, buffer, sizeof buffer);
    // On the non-blocking descriptor a drained queue gives -1 instead of a wait.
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

WrittenAndClosedWatch::WrittenAndClosedWatch(const std::filesystem::path& folder, std::string name)
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
  if (inotify_ < 0) throw std::runtime_error("inotify_init1 failed");
  if (inotify_add_watch(inotify_, folder.c_str(), IN_CLOSE_WRITE) < 0) {
    close(inotify_);
    throw std::runtime_error("inotify_add_watch failed on " + folder.string());
  }
}

WrittenAndClosedWatch::~WrittenAndClosedWatch() { close(inotify_); }

bool WrittenAndClosedWatch::WaitForClose(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  alignas(inotify_event) char buffer[4096];
  // Once set, closed_ stays set, so a later call returns true without polling.
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // The time left is worked out anew each round, so events for other names cannot stretch the
    // wait.
    if (left.count() <= 0) break;
    pollfd ready{inotify_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t count = read(inotify_, buffer, sizeof buffer);
    for (ssize_t at = 0; at < count;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // The name follows the event, padded with NULs.
      if (event.len > 0 && name_ == buffer + at + sizeof(inotify_event)) {
        closed_ = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return closed_;
}
