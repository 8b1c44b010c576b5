#include "restart_check/safe_place_stream.h"

namespace {

// A chunk holds the places among the lines of one batch of the block stream,
// the lines the walk has at hand: one is walked into, one searched, and two
// lie between.
constexpr std::size_t kChunks = 4;

}  // namespace

SafePlaceStream::SafePlaceStream(gcode::BlockStream& blocks, gcode::BlockStream::Walk& walk,
                                 const SafeCutSetup& setup)
    : blocks_(blocks), walk_(setup), chunks_(kChunks) {
  for (Chunk& chunk : chunks_) empty_.push_back(&chunk);
  // Handed out first: a chunk of no lines, which sends the search to the
  // walk's first.
  current_ = empty_.front();
  empty_.pop_front();
  walker_ = std::thread([this, &walk] { Walk(walk); });
}

SafePlaceStream::~SafePlaceStream() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  emptied_.notify_all();
  // The walk may wait for lines the search's walk no longer gives back.
  blocks_.Stop();
  walker_.join();
}

SafePlaceStream::Chunk* SafePlaceStream::EmptyChunk() {
  std::unique_lock<std::mutex> lock(mutex_);
  emptied_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
  if (stopped_) return nullptr;
  Chunk* chunk = empty_.front();
  empty_.pop_front();
  lock.unlock();
  chunk->placesUsed = 0;
  chunk->last = false;
  chunk->failure = nullptr;
  return chunk;
}

void SafePlaceStream::PassFull(Chunk* chunk) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(chunk);
  }
  walked_.notify_one();
}

void SafePlaceStream::Walk(gcode::BlockStream::Walk& walk) {
  Chunk* chunk = EmptyChunk();
  if (chunk == nullptr) return;
  std::uint64_t number = 0;
  chunk->lastLine = number;
  LineView view;
  const gcode::Block* block = nullptr;
  try {
    walk.KeepLineViews(walk_.LineViews());
    while (walk.Next(view, block)) {
      if (chunk->placesUsed == chunk->places.size()) chunk->places.emplace_back();
      if (walk_.Line(view, *block, chunk->places[chunk->placesUsed])) ++chunk->placesUsed;
      chunk->lastLine = ++number;
      // The search may wait for these lines, and the stream's reading for
      // the search: they are passed on before the walk waits for more.
      if (walk.LastLineAtHand()) {
        PassFull(chunk);
        chunk = EmptyChunk();
        if (chunk == nullptr) return;
        chunk->lastLine = number;
      }
    }
  } catch (...) {
    chunk->failure = std::current_exception();
    chunk->last = true;
    PassFull(chunk);
    // The stream gives a batch back once every walk is done with it: the
    // search goes on to the failure's line.
    try {
      while (walk.Next(view, block)) {
      }
    } catch (...) {
    }
    return;
  }
  chunk->last = true;
  PassFull(chunk);
}

void SafePlaceStream::NextChunk() {
  std::unique_lock<std::mutex> lock(mutex_);
  empty_.push_back(current_);
  emptied_.notify_one();
  walked_.wait(lock, [this] { return !full_.empty(); });
  current_ = full_.front();
  full_.pop_front();
  nextPlace_ = 0;
}

const CandidatePlace* SafePlaceStream::PastTheEnd() const {
  if (current_->failure) std::rethrow_exception(current_->failure);
  return nullptr;
}
