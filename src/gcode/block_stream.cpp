#include "gcode/block_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "textfile/file_table.h"

namespace gcode {

namespace {

// The stream reads through a file table of its own, where the input is its
// only file.
constexpr FileNumber kStreamInput = 1;

// A batch holds up to this many lines, or bytes of lines: enough to keep
// the threads from waiting on each other often, and little enough to stay
// in the caches. Each hand-over that finds the other thread asleep wakes
// it, which on a virtual machine costs the waker some microseconds: 4096
// lines a batch took 8 % off a check of 5 million lines against 1024, and
// 8192 little more.
constexpr std::size_t kBatchLines = 4096;
constexpr std::size_t kBatchBytes = 256 * 1024;

// Two parsing threads where the machine has a processor for each thread of
// the busiest mode (the copy, the plan's two walks, the reading and the two
// parsings; its side question ends early), else one.
std::size_t ParsingThreads() {
  constexpr unsigned kProcessorsForTwo = 6;
  return std::thread::hardware_concurrency() >= kProcessorsForTwo ? 2 : 1;
}

// A batch for each parsing, one read into, one for each walk, and one between.
std::size_t BatchesFor(std::size_t parsingThreads, std::size_t walks) {
  return parsingThreads + walks + 2;
}

}  // namespace

BlockStream::BlockStream(FileSystem& fileSystem, std::string fileName, InputReadPlaces places,
                         std::size_t walks)
    : walkCount_(std::clamp<std::size_t>(walks, 1, kMostWalks)) {
  const std::size_t parsingThreads = ParsingThreads();
  batches_ = std::vector<Batch>(BatchesFor(parsingThreads, walkCount_));
  for (Batch& batch : batches_) {
    // A line of the file layer has at most 255 bytes; each copy is followed
    // by the room a reading past its end needs.
    batch.bytes.assign(kBatchBytes + 256 + kLineViewSlack, '\0');
    batch.lines.reserve(kBatchLines);
    empty_.push_back(&batch);
  }
  for (Walk& walk : walks_) {
    walk.stream_ = this;
    // Every line of a batch is followed by its room.
    walk.block_.readablePast = true;
  }
  for (std::size_t i = 0; i < parsingThreads; ++i) parsers_.emplace_back([this] { Parse(); });
  reader_ = std::thread([this, &fileSystem, fileName = std::move(fileName), places] {
    Read(fileSystem, fileName, places);
  });
}

BlockStream::~BlockStream() {
  Stop();
  if (reader_.joinable()) reader_.join();
  for (std::thread& parser : parsers_) parser.join();
}

void BlockStream::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  emptied_.notify_all();
  read_.notify_all();
  parsed_.notify_all();
}

BlockStream::Batch* BlockStream::TakeFirst(std::deque<Batch*>& queue,
                                           std::condition_variable& filled) {
  std::unique_lock<std::mutex> lock(mutex_);
  filled.wait(lock, [&] { return stopped_ || !queue.empty(); });
  if (stopped_) return nullptr;
  Batch* batch = queue.front();
  queue.pop_front();
  return batch;
}

void BlockStream::Pass(Batch* batch, std::deque<Batch*>& queue, std::condition_variable& filled,
                       bool wakeEvery) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue.push_back(batch);
  }
  if (wakeEvery) {
    filled.notify_all();
  } else {
    filled.notify_one();
  }
}

BlockStream::Batch* BlockStream::ReadBatch() {
  std::unique_lock<std::mutex> lock(mutex_);
  read_.wait(lock, [&] { return stopped_ || lastTaken_ || !readBatches_.empty(); });
  // The batches are taken in the order read, so none is left behind the last.
  if (stopped_ || lastTaken_) return nullptr;
  Batch* batch = readBatches_.front();
  readBatches_.pop_front();
  if (batch->last) {
    lastTaken_ = true;
    read_.notify_all();  // the other parsings end
  }
  return batch;
}

BlockStream::Batch* BlockStream::EmptyBatch() {
  Batch* batch = TakeFirst(empty_, emptied_);
  if (batch == nullptr) return nullptr;
  batch->sequence = batchesRead_++;
  batch->used = 0;
  batch->words.clear();
  batch->lines.clear();
  batch->last = false;
  batch->failure = nullptr;
  batch->taken = 0;
  batch->released = 0;
  return batch;
}

BlockStream::Batch* BlockStream::FullBatch(Walk& walk) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (walk.current_ != nullptr) {
    if (++walk.current_->released == walkCount_) {
      empty_.push_back(walk.current_);
      emptied_.notify_one();
    }
    walk.current_ = nullptr;
  }
  const auto next = [this, &walk] {
    return std::find_if(full_.begin(), full_.end(), [&walk](const Batch* batch) {
      return batch->sequence == walk.nextSequence_;
    });
  };
  parsed_.wait(lock, [&] { return stopped_ || next() != full_.end(); });
  if (stopped_) return nullptr;
  const auto found = next();
  Batch* batch = *found;
  if (++batch->taken == walkCount_) full_.erase(found);
  ++walk.nextSequence_;
  return batch;
}

void BlockStream::Read(FileSystem& fileSystem, const std::string& fileName,
                       InputReadPlaces places) {
  Batch* batch = EmptyBatch();
  if (batch == nullptr) return;
  try {
    FileTable files(fileSystem);
    files.OpenInput(kStreamInput, fileName, places.open);
    while (true) {
      const LineViewOrEnd next =
          files.ReadTextLineViewUnlessAtEnd(kStreamInput, places.endTest, places.read);
      if (next.AtEnd()) break;
      const std::string_view bytes = next.Line().Bytes();
      if (batch->lines.size() == kBatchLines || batch->used + bytes.size() > kBatchBytes) {
        Pass(batch, readBatches_, read_);
        batch = EmptyBatch();
        if (batch == nullptr) return;
      }
      std::memcpy(batch->bytes.data() + batch->used, bytes.data(), bytes.size());
      const bool cutPiece = files.LastLineIsCutPiece(kStreamInput, places.read);
      // Made where it lies: a line put together on the stack first is read
      // back whole over the smaller writes that made it, and waits for them.
      Batch::Line& line = batch->lines.emplace_back();
      line.offset = static_cast<std::uint32_t>(batch->used);
      line.size = static_cast<std::uint8_t>(bytes.size());
      line.cutPiece = cutPiece;
      batch->used += bytes.size();
    }
    files.CloseFile(kStreamInput, places.open);
    batch->last = true;
  } catch (...) {
    batch->failure = std::current_exception();
    batch->last = true;
  }
  Pass(batch, readBatches_, read_);
}

void BlockStream::Parse() {
  Block block;
  while (Batch* batch = ReadBatch()) {
    for (Batch::Line& line : batch->lines) {
      // Each line is followed in the batch by the room a reading past it needs.
      const char* const bytes = batch->bytes.data() + line.offset;
      ReadBlockReadingPast(LineView(std::string_view(bytes, line.size)), block);
      line.wordsFrom = static_cast<std::uint32_t>(batch->words.size());
      line.letters = block.letters;
      line.repeated = block.repeated;
      line.firstWord = block.firstWord;
      line.wordCount = static_cast<std::uint8_t>(block.wordCount);
      line.blockDelete = block.blockDelete;
      line.programLine = block.programLine;
      line.unreadText = block.unreadText;
      line.wordsOnly = block.wordsOnly;
      // The texts view the line where it lies in the batch.
      batch->words.insert(batch->words.end(), block.readWords.begin(),
                          block.readWords.begin() + static_cast<std::ptrdiff_t>(block.wordCount));
    }
    // Each walk waits for a batch of its own, which may be this one.
    Pass(batch, full_, parsed_, walkCount_ > 1);
  }
}

bool BlockStream::Walk::NextBatch() {
  do {
    if (current_ != nullptr) {
      if (current_->failure) std::rethrow_exception(current_->failure);
      if (current_->last) return false;
      // The lines handed out lie in the batch that is given back now.
      if (keeper_ != nullptr) keeper_->ViewsDue();
    }
    current_ = stream_->FullBatch(*this);
    nextLine_ = 0;
    lineCount_ = 0;
    if (current_ == nullptr) return false;
    lineCount_ = current_->lines.size();
  } while (lineCount_ == 0);
  return true;
}

}  // namespace gcode
