// The waits for keys on a real standard input: a pipe, and a pseudo-terminal
// standing in for the user's terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "console/key.h"
#include "console/signals.h"
#include "console/terminal.h"
#include "console/terminal_key_source.h"
#include "run_control/stop_request.h"

namespace {

// Puts `fd` in the place of standard input for the test's lifetime.
class StandardInputReplaced {
 public:
  // The member is initialised before the body runs, so the real standard input is saved before
  // dup2 replaces it. The caller still owns fd and may close it afterwards, since descriptor 0 is
  // a duplicate of its own.
  explicit StandardInputReplaced(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StandardInputReplaced() {
    // dup2 closes what descriptor 0 referred to, so this also releases the test's pipe or
    // terminal.
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// Standard input is the read end of a pipe and the test holds the write end. While that end is
// open and nothing is sent, a read blocks, which is how these tests get a wait without input.
class PipedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The requests are global state: one left over from an earlier test would end the first wait
    // here.
    stop_request::ClearStopRequests();
    ASSERT_EQ(pipe(ends_), 0);
    // After this, descriptor 0 refers to the read end too, so the original descriptor can be
    // closed and standard input is the only reader.
    replaced_.emplace(ends_[0]);
    close(ends_[0]);
  }
  void TearDown() override {
    // CloseWriteEnd() leaves -1 here, so the descriptor is not closed a second time.
    if (ends_[1] >= 0) close(ends_[1]);
    replaced_.reset();
    stop_request::ClearStopRequests();
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // With the last write end closed, a reader first gets the bytes still in the pipe and then the
  // end of input.
  void CloseWriteEnd() {
    close(ends_[1]);
    ends_[1] = -1;
  }
  // The count returned by ReadStandardInput becomes the length of the string, so the end of input
  // comes back as "". At most 64 bytes are taken in one call.
  std::string Read(const std::function<void()>& redraw = [] {}) {
    char buffer[64];
    return std::string(buffer, ReadStandardInput(buffer, sizeof buffer, redraw));
  }

  int ends_[2] = {-1, -1};
  std::optional<StandardInputReplaced> replaced_;
};

TEST_F(PipedInput, DeliversTheBytesThenTheEnd) {
  Send("a.nc\r\n");
  CloseWriteEnd();
  EXPECT_EQ(Read(), "a.nc\r\n");
  EXPECT_EQ(Read(), "");
}

TEST_F(PipedInput, AnEarlierTerminationRequestEndsTheWaitAtOnce) {
  // The pipe is empty and its write end open, so a wait that overlooked the earlier request would
  // block for good.
  stop_request::RequestTermination(SIGHUP);
  try {
    Read();
    FAIL() << "the wait returned";
  } catch (const RunHalted& halt) {
    EXPECT_EQ(halt.exitStatus(), 128 + SIGHUP);
  }
}

// The signal may come before the wait begins or during it: either way the
// wait ends, it never sleeps until a key that does not come.
TEST_F(PipedInput, ATerminationSignalEndsAWaitWithNoInput) {
  signals::SignalWatch watch;
  // pthread_kill aims the signal at the thread that waits. Sent to the whole process, it could be
  // handled on another thread and leave the blocked read undisturbed.
  const pthread_t waiter = pthread_self();
  std::thread sender([waiter] { pthread_kill(waiter, SIGTERM); });
  try {
    Read();
    FAIL() << "the wait returned";
  } catch (const RunHalted& halt) {
    EXPECT_EQ(halt.exitStatus(), 128 + SIGTERM);
  }
  sender.join();
}

TEST_F(PipedInput, ARedrawRequestIsDoneAndTheWaitGoesOn) {
  signals::SignalWatch watch;
  int redraws = 0;
  // The redraw itself brings the byte that ends the wait.
  const auto redraw = [this, &redraws] {
    ++redraws;
    Send("x");
  };
  const pthread_t waiter = pthread_self();
  std::thread sender([waiter] { pthread_kill(waiter, SIGWINCH); });
  EXPECT_EQ(Read(redraw), "x");
  sender.join();
  EXPECT_EQ(redraws, 1);
}

TEST_F(PipedInput, TheBreakSignalOnlySetsBreakPending) {
  signals::SignalWatch watch;
  // raise() returns only after the handler has run on this thread, so the flags can be checked at
  // once. The break is still pending during the Read below, which nevertheless delivers its byte.
  raise(SIGINT);
  EXPECT_EQ(stop_request::breakPending, 1);
  EXPECT_EQ(stop_request::terminationSignal, 0);
  Send("k");
  EXPECT_EQ(Read(), "k");
}

// A pseudo-terminal as standard input: the keys as a terminal sends them.
class TerminalInput : public ::testing::Test {
 protected:
  void SetUp() override {
    stop_request::ClearStopRequests();
    // The test writes to the master side what a user would type. O_NOCTTY keeps the test process
    // from taking the pseudo-terminal as its controlling terminal, and grantpt and unlockpt must
    // both come before the slave side is opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    replaced_.emplace(slave);
    close(slave);
    ASSERT_TRUE(terminal::InputIsTerminal());
    // These are the modes before any RawMode, kept to compare with those it restores.
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &found_), 0);
  }
  void TearDown() override {
    replaced_.reset();
    if (master_ >= 0) close(master_);
    stop_request::ClearStopRequests();
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Closing the master is what a vanished terminal looks like to the slave side; -1 tells
  // TearDown() that it is done.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  int master_ = -1;
  struct termios found_ {};
  std::optional<StandardInputReplaced> replaced_;
};

TEST_F(TerminalInput, RawModeTakesKeysSinglyWithoutEchoAndRestoresTheModes) {
  {
    // The inner block ends RawMode's life, so the modes read after it are the restored ones.
    terminal::RawMode rawMode;
    struct termios raw {};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &raw), 0);
    EXPECT_EQ(raw.c_lflag & ECHO, 0u) << "echo";
    EXPECT_EQ(raw.c_lflag & ICANON, 0u) << "line editing";
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl-C must still raise SIGINT";
    EXPECT_NE(raw.c_lflag & NOFLSH, 0u) << "Ctrl-C must not flush typed keys";
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u) << "Enter must arrive as CR";
    EXPECT_EQ(raw.c_iflag & IXON, 0u) << "Ctrl-S must not stop the output";
    // A read then returns as soon as one byte is there.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
  }
  struct termios after {};
  ASSERT_EQ(tcgetattr(STDIN_FILENO, &after), 0);
  EXPECT_EQ(after.c_lflag, found_.c_lflag);
  EXPECT_EQ(after.c_iflag, found_.c_iflag);
  EXPECT_EQ(after.c_oflag, found_.c_oflag);
  EXPECT_EQ(after.c_cflag, found_.c_cflag);
  EXPECT_EQ(0, std::memcmp(after.c_cc, found_.c_cc, sizeof after.c_cc));
}

TEST_F(TerminalInput, DecodesTypedKeysAndTellsALoneEscapeByItsSilence) {
  terminal::RawMode rawMode;
  TerminalKeySource keys([] {});
  // The last ESC could be the start of a sequence such as the Left arrow before it. Only when no
  // byte follows for a while can NextKey() give it as Escape.
  Type("a\x1b[D\x7f\r\x1b");
  EXPECT_EQ(keys.NextKey(), 'a');
  EXPECT_EQ(keys.NextKey(), kKeyLeft);
  EXPECT_EQ(keys.NextKey(), kKeyBackspace);
  EXPECT_EQ(keys.NextKey(), kKeyEnter);
  EXPECT_EQ(keys.NextKey(), kKeyEscape);
}

TEST_F(TerminalInput, TypedAheadKeysComeFirstAndABreakDiscardsTheWaitingOnes) {
  terminal::RawMode rawMode;
  TerminalKeySource keys([] {});
  keys.TypeAheadLine("7");
  // Both bytes are sent together, so when 'b' is taken 'c' may already be in the key source or
  // still in the terminal. The discard has to drop it in either place, or 'c' would come before
  // 'd'.
  Type("bc");
  EXPECT_EQ(keys.NextKey(), '7');
  EXPECT_EQ(keys.NextKey(), kKeyEnter);
  EXPECT_EQ(keys.NextKey(), 'b');
  keys.DiscardWaitingKeys();
  Type("d");
  EXPECT_EQ(keys.NextKey(), 'd');
}

TEST_F(TerminalInput, ATerminalThatIsGoneEndsEveryEntry) {
  terminal::RawMode rawMode;
  TerminalKeySource keys([] {});
  Type("z");
  EXPECT_EQ(keys.NextKey(), 'z');
  HangUp();
  EXPECT_EQ(keys.NextKey(), kKeyEndOfInput);
  // The second read checks that the end is lasting and that asking again does not block.
  EXPECT_EQ(keys.NextKey(), kKeyEndOfInput);
}

TEST_F(TerminalInput, ATerminationSignalEndsTheKeyWait) {
  terminal::RawMode rawMode;
  signals::SignalWatch watch;
  TerminalKeySource keys([] {});
  const pthread_t waiter = pthread_self();
  std::thread sender([waiter] { pthread_kill(waiter, SIGQUIT); });
  try {
    keys.NextKey();
    FAIL() << "a key arrived";
  } catch (const RunHalted& halt) {
    EXPECT_EQ(halt.exitStatus(), 128 + SIGQUIT);
  }
  sender.join();
}

}  // namespace
