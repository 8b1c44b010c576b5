// Keys from standard input while the run waits for them, with the signal
// requests acted on during every wait: a termination request ends the wait
// with RunHalted(128 + signal), a redraw request draws the screen again.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "console/key_source.h"

// The keys of a terminal in raw mode, through the key decoder. A lone ESC is
// told from the start of a sequence by a short wait for the next byte. When
// the terminal is gone, every further key is kKeyEndOfInput.
class TerminalKeySource : public KeySource {
 public:
  // `redraw` draws the whole screen again (the process was continued, the
  // terminal was resized); it may do nothing when no screen is shown.
  explicit TerminalKeySource(std::function<void()> redraw);

 protected:
  Key ReadKey() override;
  // Drops the keys decoded and not taken, an unfinished sequence, and what
  // the terminal holds typed but not yet read.
  void DiscardArrivedKeys() override;

 private:
  void DecodePending(bool moreBytesMayFollow);

  std::function<void()> redraw_;
  std::string pending_;   // bytes read, not yet decoded: an unfinished sequence
  std::deque<Key> keys_;  // decoded, not yet taken
  bool ended_ = false;    // the terminal delivers nothing any more
};

// Fills `buffer` with up to `capacity` bytes of standard input, waiting for
// at least one as above; 0 at the input's end. RunHalted on a termination
// request. The byte reader of the keys of a piped standard input.
std::size_t ReadStandardInput(char* buffer, std::size_t capacity,
                              const std::function<void()>& redraw);
