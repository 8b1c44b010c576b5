// The cuts a plan tells from its own thread, as the copy asks for them: in
// order, each header with its cut, the plan's failure where the plan ended
// without telling what was asked, and a plan still reading stopped once the
// copy no longer waits for it.
#include "split/planned_cuts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

PolicyHeader HeaderNamed(const std::string& line) {
  PolicyHeader header;
  header.lines = {line};
  return header;
}

TEST(PlannedCutsTest, TheCopyTakesEachCutAsThePlanTellsIt) {
  PlannedCuts cuts;
  cuts.Start([&cuts] {
    // Slower than the copy, so that the copy waits at its lines.
    for (std::uint64_t line : {3, 7, 8}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      cuts.Add(line, line == 7 ? std::optional<PolicyHeader>() : HeaderNamed(std::to_string(line)));
    }
    cuts.Finish(10, {2});
  });
  std::string cutAfter;
  for (std::uint64_t line = 1; line <= 10; ++line) cutAfter += cuts.CutAfter(line) ? '1' : '0';
  EXPECT_EQ(cutAfter, "0010001100");
  ASSERT_NE(cuts.HeaderOf(0), nullptr);
  EXPECT_EQ(cuts.HeaderOf(0)->lines[0], "3");
  EXPECT_EQ(cuts.HeaderOf(1), nullptr);  // the fixed header
  EXPECT_EQ(cuts.HeaderOf(2)->lines[0], "8");
  EXPECT_EQ(cuts.HeaderOf(3), nullptr);  // no such cut
  EXPECT_EQ(cuts.PartsCutAtTheLimit(), (std::vector<std::size_t>{2}));
  EXPECT_EQ(cuts.CutLines(), (std::vector<std::uint64_t>{3, 7, 8}));
  EXPECT_EQ(cuts.LinesRead(), std::optional<std::uint64_t>(10));
  // A line the plan did not read: the input grew under the copy.
  EXPECT_THROW(cuts.CutAfter(11), InputChanged);
}

TEST(PlannedCutsTest, APlanThatFailsGivesItsCutsFirstThenItsFailure) {
  PlannedCuts cuts;
  cuts.Start([&cuts] {
    cuts.Add(4);
    throw std::runtime_error("the plan could not read line 9");
  });
  for (std::uint64_t line = 1; line <= 4; ++line) EXPECT_EQ(cuts.CutAfter(line), line == 4);
  EXPECT_THROW(cuts.CutAfter(5), std::runtime_error);
  EXPECT_THROW(cuts.PartsCutAtTheLimit(), std::runtime_error);
}

// Whether the copy looks before or after the plan has ended with its
// failure, the cuts told before it answer the lines they decide.
TEST(PlannedCutsTest, ThePlansFailureComesAtTheSameLineWhateverTheTiming) {
  for (int round = 0; round < 200; ++round) {
    PlannedCuts cuts;
    std::promise<void> told;
    std::future<void> toldFuture = told.get_future();
    cuts.Start([&cuts, &told] {
      cuts.Add(4);
      told.set_value();
      throw std::runtime_error("the plan could not read line 9");
    });
    toldFuture.wait();
    for (std::uint64_t line = 1; line <= 4; ++line) {
      ASSERT_EQ(cuts.CutAfter(line), line == 4) << "round " << round;
    }
    ASSERT_THROW(cuts.CutAfter(5), std::runtime_error) << "round " << round;
    ASSERT_THROW(cuts.CutLines(), std::runtime_error) << "round " << round;
  }
}

TEST(PlannedCutsTest, APlanThatEndsAtItsLastPartCutsNoMore) {
  PlannedCuts cuts;
  cuts.Start([&cuts] {
    cuts.Add(2);
    cuts.Finish(std::nullopt, {});
  });
  EXPECT_FALSE(cuts.CutAfter(1));
  EXPECT_TRUE(cuts.CutAfter(2));
  // The plan stopped reading: no line is beyond what it read.
  for (std::uint64_t line = 3; line < 1000; ++line) EXPECT_FALSE(cuts.CutAfter(line));
}

TEST(PlannedCutsTest, ACopyThatEndsFirstStopsThePlan) {
  std::atomic<bool> stopped{false};
  {
    PlannedCuts cuts;
    cuts.Start([&cuts, &stopped] {
      try {
        for (std::uint64_t line = 1;; ++line) {
          cuts.StopIfAsked();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          cuts.Add(line * 10);
        }
      } catch (const PlannedCuts::Stopped&) {
        stopped = true;
        throw;
      }
    });
    EXPECT_TRUE(cuts.CutAfter(10));
  }  // the copy is done: leaving waits for the plan, which stops
  EXPECT_TRUE(stopped);
}

TEST(PlannedCutsTest, APlanNeverStartedGivesNoCut) {
  PlannedCuts cuts;
  EXPECT_FALSE(cuts.CutAfter(1));
  EXPECT_EQ(cuts.HeaderOf(0), nullptr);
}

// The answer of a question asked beside the plan: nothing while it runs,
// "yes" when it fails.
TEST(SideQuestionTest, AnswersOnceItsThreadIsDone) {
  std::atomic<bool> go{false};
  SideQuestion no([&go] {
    while (!go) std::this_thread::yield();
    return false;
  });
  EXPECT_EQ(no.AnswerIfKnown(), std::nullopt);
  go = true;
  EXPECT_FALSE(no.Answer());
  EXPECT_EQ(no.AnswerIfKnown(), std::optional<bool>(false));
  SideQuestion failing([]() -> bool { throw std::runtime_error("unreadable"); });
  EXPECT_TRUE(failing.Answer());
}

}  // namespace
