// Keys from a stream of bytes, as when standard input is not a terminal: each
// byte is one key by KeyFromByte, except that CR LF together is one Enter.
// At the end of the bytes every further key is Enter, so every entry that is
// still to come ends at once, empty.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "console/key_source.h"

class StringKeySource : public KeySource {
 public:
  // Fills `buffer` with up to `capacity` bytes, waiting for at least one;
  // gives how many, 0 at the end of the input. It may throw (RunHalted on a
  // termination request, say), which reaches the caller of NextKey.
  using ByteReader = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  // Keys from all of `bytes`.
  explicit StringKeySource(std::string bytes);
  // Keys from what `reader` delivers, read only when the keys are needed.
  explicit StringKeySource(ByteReader reader);

 protected:
  Key ReadKey() override;
  // Drops the bytes already read and not yet taken (all of a given string).
  void DiscardArrivedKeys() override;

 private:
  bool FetchBytes();

  ByteReader reader_;    // empty once the input has ended
  std::string pending_;  // bytes read, not yet taken, from position next_
  std::size_t next_ = 0;
  bool previousWasCr_ = false;  // an LF right after a CR belongs to that Enter
};
