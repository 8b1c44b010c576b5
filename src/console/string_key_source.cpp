/*
 * Serves keys from one byte buffer, either given whole or refilled by a reader once its bytes are
 * used up.
 */
#include "console/string_key_source.h"

#include <utility>

namespace {
constexpr std::size_t kReadChunk = 4096;
}  // namespace

StringKeySource::StringKeySource(std::string bytes) : pending_(std::move(bytes)) {}

StringKeySource::StringKeySource(ByteReader reader) : reader_(std::move(reader)) {}

bool StringKeySource::FetchBytes() {
  if (!reader_) return false;
  pending_.resize(kReadChunk);
  next_ = 0;
  const std::size_t count = reader_(pending_.data(), pending_.size());
  pending_.resize(count < kReadChunk ? count : kReadChunk);
  // Once the reader has given 0 it is never called again.
  if (count == 0) reader_ = nullptr;
  return count != 0;
}

Key StringKeySource::ReadKey() {
  for (;;) {
    if (next_ == pending_.size() && !FetchBytes()) {
      previousWasCr_ = false;
      return kKeyEnter;
    }
    const char byte = pending_[next_++];
    const bool skipLf = previousWasCr_ && byte == '\n';
    // In CR LF LF the skipped LF clears this, so the second LF is a key.
    previousWasCr_ = byte == '\r';
    if (!skipLf) return KeyFromByte(static_cast<unsigned char>(byte));
  }
}

void StringKeySource::DiscardArrivedKeys() {
  // previousWasCr_ stays set, so an LF not yet read still joins its CR.
  pending_.clear();
  next_ = 0;
}
