// Where the keys of line input come from: the terminal, or a byte stream when
// standard input is not a terminal. Keys typed ahead (the command-line
// arguments) come before anything the source itself delivers.
#pragma once

#include <deque>
#include <string_view>

#include "console/key.h"

class KeySource {
 public:
  virtual ~KeySource() = default;

  // The next key, waiting for it: the keys typed ahead first, then those of
  // the source.
  Key NextKey() {
    if (!typedAhead_.empty()) {
      const Key key = typedAhead_.front();
      typedAhead_.pop_front();
      return key;
    }
    return ReadKey();
  }

  // Empties the keyboard queue: the keys typed ahead and every key that has
  // arrived but not been taken. Keys that arrive later are delivered.
  void DiscardWaitingKeys() {
    typedAhead_.clear();
    DiscardArrivedKeys();
  }

  // Puts the keys of `bytes` (KeyFromByte, one key per byte) behind those
  // already typed ahead and before every key of the source.
  void TypeAhead(std::string_view bytes) {
    for (const char byte : bytes)
      typedAhead_.push_back(KeyFromByte(static_cast<unsigned char>(byte)));
  }

  // TypeAhead of `line` followed by Enter.
  void TypeAheadLine(std::string_view line) {
    TypeAhead(line);
    typedAhead_.push_back(kKeyEnter);
  }

 protected:
  // The next key of the source itself, waiting for it.
  virtual Key ReadKey() = 0;
  // Drops the keys that have arrived and not been taken yet.
  virtual void DiscardArrivedKeys() = 0;

 private:
  std::deque<Key> typedAhead_;
};
