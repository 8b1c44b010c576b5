// The candidates of an input and their places, as SafePlaceWalk finds them,
// walked beside the search on a thread of its own, over a walk of the
// search's own block stream: the two are handed the same lines. The search
// asks after each line in turn, and waits for the walk to pass it; a
// failure of the walk is raised once the search asks after a line past it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "gcode/block_stream.h"
#include "restart_check/safe_place_walk.h"
#include "run_control/cache_line.h"

class SafePlaceStream {
 public:
  // Starts walking `walk` of `blocks`, which must outlive the stream, as
  // must `setup`.
  SafePlaceStream(gcode::BlockStream& blocks, gcode::BlockStream::Walk& walk,
                  const SafeCutSetup& setup);
  SafePlaceStream(const SafePlaceStream&) = delete;
  SafePlaceStream& operator=(const SafePlaceStream&) = delete;
  // Stops the walk, if it still runs, and `blocks` with it, and waits for
  // the walk.
  ~SafePlaceStream();

  // The place of input line `line` when it is a candidate, else null; the
  // lines are asked after in order, each once. A line past the end of the
  // input as the walk read it is none. The place stays valid until the
  // next call.
  const CandidatePlace* PlaceAt(std::uint64_t line) {
    while (line > current_->lastLine) {
      if (current_->last) return PastTheEnd();
      NextChunk();
    }
    if (nextPlace_ == current_->placesUsed || current_->places[nextPlace_].line != line) {
      return nullptr;
    }
    return &current_->places[nextPlace_++];
  }

 private:
  // The candidates among some lines walked, in order, and the last of the
  // lines; the room of those of earlier chunks is reused.
  struct alignas(kCacheLineBytes) Chunk {
    std::vector<CandidatePlace> places;
    std::size_t placesUsed = 0;
    std::uint64_t lastLine = 0;
    bool last = false;           // the input ends after these lines
    std::exception_ptr failure;  // raised after these lines
  };

  void Walk(gcode::BlockStream::Walk& walk);
  // The walk's next empty chunk, cleared; null once the stream is stopped.
  Chunk* EmptyChunk();
  void PassFull(Chunk* chunk);
  // Makes the walk's next chunk the search's.
  void NextChunk();
  // Raises the walk's failure, if any; else none is a candidate.
  const CandidatePlace* PastTheEnd() const;

  gcode::BlockStream& blocks_;
  SafePlaceWalk walk_;  // the walk's thread's own

  std::mutex mutex_;
  std::condition_variable emptied_;  // the walk waits on it
  std::condition_variable walked_;   // the search waits on it
  std::deque<Chunk*> empty_;
  std::deque<Chunk*> full_;
  std::vector<Chunk> chunks_;
  bool stopped_ = false;

  // The search's own, apart from what the walk writes.
  alignas(kCacheLineBytes) Chunk* current_;
  std::size_t nextPlace_ = 0;

  std::thread walker_;  // last: it starts once the rest is made
};
