#include "console/terminal_key_source.h"

#include <array>
#include <utility>

#include "console/key_decoder.h"
#include "console/signals.h"
#include "console/terminal.h"
#include "run_control/stop_request.h"

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
// A terminal sends a key's sequence in one burst; only a slow line splits
// it, and a lone Escape is answered this much later, which nobody notices.
constexpr int kEscapeSequenceWaitMilliseconds = 100;
constexpr int kWaitWithoutLimit = -1;

// Waits for standard input, acting on the signal requests that interrupt
// the wait: a termination ends it (RunHalted), a redraw is done and the
// wait goes on. kTimedOut only for a limited wait.
terminal::InputWait WaitActingOnSignals(int timeoutMilliseconds,
                                        const std::function<void()>& redraw) {
  for (;;) {
    stop_request::ThrowIfTerminationRequested();
    if (signals::TakeRedrawRequest()) redraw();
    const terminal::InputWait wait = terminal::WaitForInput(timeoutMilliseconds);
    if (wait != terminal::InputWait::kInterrupted) return wait;
  }
}

}  // namespace

TerminalKeySource::TerminalKeySource(std::function<void()> redraw) : redraw_(std::move(redraw)) {}

void TerminalKeySource::DecodePending(bool moreBytesMayFollow) {
  const DecodedKeys decoded = DecodeKeys(pending_, moreBytesMayFollow);
  keys_.insert(keys_.end(), decoded.keys.begin(), decoded.keys.end());
  pending_.erase(0, decoded.taken);
}

Key TerminalKeySource::ReadKey() {
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return kKeyEndOfInput;

    // Bytes still pending are the start of an escape sequence.
    const bool sequenceStarted = !pending_.empty();
    const terminal::InputWait wait = WaitActingOnSignals(
        sequenceStarted ? kEscapeSequenceWaitMilliseconds : kWaitWithoutLimit, redraw_);
    if (wait == terminal::InputWait::kTimedOut) {
      DecodePending(false);
      continue;
    }
    std::array<char, 256> bytes;
    const std::optional<std::size_t> count = terminal::ReadInput(bytes.data(), bytes.size());
    if (!count) continue;
    if (*count == 0) {
      ended_ = true;
      DecodePending(false);
      continue;
    }
    pending_.append(bytes.data(), *count);
    DecodePending(true);
  }
}

void TerminalKeySource::DiscardArrivedKeys() {
  keys_.clear();
  pending_.clear();
  terminal::DiscardTypedInput();
}

std::size_t ReadStandardInput(char* buffer, std::size_t capacity,
                              const std::function<void()>& redraw) {
  for (;;) {
    if (WaitActingOnSignals(kWaitWithoutLimit, redraw) != terminal::InputWait::kReady) continue;
    if (const std::optional<std::size_t> count = terminal::ReadInput(buffer, capacity)) {
      return *count;
    }
  }
}
