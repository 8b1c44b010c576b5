// The lines of an input and their blocks, read and parsed ahead of the
// walk that applies them, on threads of their own, so that a walk over a
// long program takes about as long as the slowest of them rather than all.
// Parsing costs about as much as the walk itself, so on a machine with
// processors to spare two threads parse, each a batch of lines at a time.
// The lines are handed out in order, each as the file layer reads it, with
// its block as ReadBlock reads it, to each of the walks over the stream; a
// failure of the reading is raised where it happened, after the lines
// before it.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gcode/block_reader.h"
#include "run_control/cache_line.h"
#include "run_control/run_time_error.h"
#include "textfile/line_view.h"

class FileSystem;

namespace gcode {

// Where a reading of the input fails: at its opening (and closing), at its
// test for the end, at a read.
struct InputReadPlaces {
  FailPlace open;
  FailPlace endTest;
  FailPlace read;
};

class BlockStream {
  struct Batch;

 public:
  // A walk over the stream's lines: each walk of a stream is handed every
  // line, in order, on a thread of its own.
  class Walk {
   public:
    Walk() = default;  // the stream makes its own
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // The next line into `line` and its block, read as ReadBlock reads it,
    // into `block`; false at the input's end, or once the stream is stopped.
    // The line stays valid until the walk tells the keeper (KeepLineViews)
    // that the room of its lines is due, the block until the next call.
    // Raises what the reading raised once the lines before it are handed
    // out.
    bool Next(LineView& line, const Block*& block);
    // Whether the line Next gave last is a 255-byte piece of a longer line
    // of the file, which the next line goes on with
    // (FileTable::LastLineIsCutPiece).
    bool LastLineIsCutPiece() const { return lastLineIsCutPiece_; }
    // Whether the line Next gave last is the last of those at hand: the
    // next call may wait for the reading.
    bool LastLineAtHand() const { return nextLine_ == lineCount_; }

    // Told before the room of the lines handed out so far is reused.
    void KeepLineViews(LineViewKeeper& keeper) { keeper_ = &keeper; }

   private:
    friend class BlockStream;

    // Makes the next batch with lines the walk's; false at the input's end.
    bool NextBatch();
    // Gives the walk line `at` of its batch, and its block in block_, a
    // block of the walk's own whose words are the batch's.
    void GiveLine(std::size_t at, LineView& line);

    BlockStream* stream_ = nullptr;
    // The walk's own, apart from what the reading and the other walks write.
    alignas(kCacheLineBytes) Batch* current_ = nullptr;
    std::uint64_t nextSequence_ = 0;  // of the batch the walk takes next
    Block block_;
    std::size_t nextLine_ = 0;
    std::size_t lineCount_ = 0;  // of the batch
    LineViewKeeper* keeper_ = nullptr;
    bool lastLineIsCutPiece_ = false;
  };

  // The most walks a stream has.
  static constexpr std::size_t kMostWalks = 2;

  // Starts reading `fileName` through `fileSystem`, which must outlive the
  // stream and may be used by other threads at the same time, for `walks`
  // walks (1 to kMostWalks), each of which is handed every line.
  BlockStream(FileSystem& fileSystem, std::string fileName, InputReadPlaces places,
              std::size_t walks = 1);
  BlockStream(const BlockStream&) = delete;
  BlockStream& operator=(const BlockStream&) = delete;
  // Stops the reading and the parsing, if they still run, and waits for
  // them. No walk may wait for lines any more.
  ~BlockStream();

  // Walk `index`, from 0.
  Walk& WalkNumber(std::size_t index) { return walks_[index]; }

  // The first walk's.
  bool Next(LineView& line, const Block*& block) { return walks_[0].Next(line, block); }
  bool LastLineIsCutPiece() const { return walks_[0].LastLineIsCutPiece(); }
  void KeepLineViews(LineViewKeeper& keeper) { walks_[0].KeepLineViews(keeper); }

  // Stops the reading and the parsing: a walk that waits for lines, or
  // comes to wait for them, gets none. A walk's batches are given back
  // only once every walk has handed out their lines, so a walk that ends
  // before the others stops the stream, or they would wait for it.
  void Stop();

 private:
  // Lines in a row, their bytes one after another (each followed by room
  // the block reader may read past it) and their words. What the reading
  // and the parsing write here the walks read on other cores, a cache line
  // at a time: the batches lie apart, so that the writes to one are no
  // misses for a walk in the next. The words are kept as the walks read
  // them, whose texts view the batch's bytes: each walk would otherwise
  // make them again from a smaller form, at about a fifth of its time.
  struct alignas(kCacheLineBytes) Batch {
    struct Line {
      std::uint32_t offset;                    // of its bytes in `bytes`
      std::uint32_t wordsFrom;                 // the index of its first word in `words`
      std::uint32_t letters;                   // Block::letters
      std::uint32_t repeated;                  // Block::repeated
      std::array<std::uint8_t, 26> firstWord;  // Block::firstWord
      std::uint8_t size;                       // a line has at most 255 bytes
      std::uint8_t wordCount;                  // and so at most 128 words
      // As the block has them, each a byte of its own, which a walk copies
      // as it is.
      bool blockDelete;
      bool programLine;
      bool unreadText;
      bool wordsOnly;
      bool cutPiece;  // FileTable::LastLineIsCutPiece
    };
    std::vector<char> bytes;
    std::size_t used = 0;
    std::vector<Word> words;
    std::vector<Line> lines;
    std::uint64_t sequence = 0;  // of the batches the reading filled, from 0
    bool last = false;           // the input ends after these lines
    std::exception_ptr failure;  // raised after these lines
    // The walks that have taken it, once parsed, and that have handed out
    // its lines.
    std::size_t taken = 0;
    std::size_t released = 0;
  };

  // The reading: each line's bytes and its place in the file.
  void Read(FileSystem& fileSystem, const std::string& fileName, InputReadPlaces places);
  // The parsing: each line's block, read into its words, a batch at a time,
  // until the batch that ends the input is taken.
  void Parse();
  // The first batch of `queue`, waiting on `filled` for one; null once the
  // stream is stopped.
  Batch* TakeFirst(std::deque<Batch*>& queue, std::condition_variable& filled);
  // The parsing's next read batch; null once the stream is stopped or the
  // input's last batch has been taken by a parsing.
  Batch* ReadBatch();
  // Puts `batch` at the end of `queue`, and wakes a thread that waits on
  // `filled` for it, or with `wakeEvery` every one.
  void Pass(Batch* batch, std::deque<Batch*>& queue, std::condition_variable& filled,
            bool wakeEvery = false);
  // The reading's next empty batch, cleared; null once the stream is stopped.
  Batch* EmptyBatch();
  // Gives back the batch `walk` has handed out, and gives it its next full
  // batch, in the order read, whichever thread parsed it; null once the
  // stream is stopped.
  Batch* FullBatch(Walk& walk);

  // Each batch goes from the reading to the parsing to the walks, and back.
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable emptied_;  // the reading waits on it
  std::condition_variable read_;     // the parsing waits on it
  std::condition_variable parsed_;   // the walks wait on it
  std::deque<Batch*> empty_;
  std::deque<Batch*> readBatches_;
  std::deque<Batch*> full_;  // parsed, in the order the parsings ended
  std::vector<Batch> batches_;
  std::uint64_t batchesRead_ = 0;  // the reading's, numbering its batches
  bool lastTaken_ = false;         // the input's last batch is being parsed
  std::size_t walkCount_;

  std::array<Walk, kMostWalks> walks_;

  // Last: they start once the rest is made.
  std::vector<std::thread> parsers_;
  std::thread reader_;
};

inline bool BlockStream::Walk::Next(LineView& line, const Block*& block) {
  if (nextLine_ == lineCount_ && !NextBatch()) return false;
  GiveLine(nextLine_++, line);
  block = &block_;
  return true;
}

inline void BlockStream::Walk::GiveLine(std::size_t at, LineView& line) {
  const Batch::Line& from = current_->lines[at];
  line = LineView(std::string_view(current_->bytes.data() + from.offset, from.size));
  block_.words = current_->words.data() + from.wordsFrom;
  block_.firstWord = from.firstWord;
  block_.wordCount = from.wordCount;
  block_.letters = from.letters;
  block_.repeated = from.repeated;
  block_.blockDelete = from.blockDelete;
  block_.programLine = from.programLine;
  block_.unreadText = from.unreadText;
  block_.wordsOnly = from.wordsOnly;
  lastLineIsCutPiece_ = from.cutPiece;
}

}  // namespace gcode
