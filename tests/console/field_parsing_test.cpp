/*
 * Types a whole line into a ScreenConsole and then takes it apart with field reads. Each read
 * starts where the one before stopped and consumes its separator, so the order of reads matters
 * and fieldsLeft() shows what the next one will see. The tables pair typed lines with the field or
 * number expected and, in some, with the rest of the line.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/screen_console.h"
#include "console/string_key_source.h"

namespace {

// A console on which `typed` has just been entered as one line.
struct EnteredLine {
  // The added "\r" is the Enter that ends the entry. The body runs after the members are built, in
  // the order they are declared, so screen and keys must stay above console, which is built from
  // them.
  explicit EnteredLine(const std::string& typed) : keys(typed + "\r") {
    console.InputLine("", false, true);
  }
  ScreenModel screen{80};
  StringKeySource keys;
  ScreenConsole console{screen, keys};
};

TEST(ReadTextField, TakesOneFieldOfTheTypedLine) {
  struct Row {
    std::string typed, field, left;
  };
  const Row rows[] = {
      {"part.nc", "part.nc", ""},
      {"  part.nc", "part.nc", ""},    // leading blanks are dropped
      {"part.nc  ", "part.nc  ", ""},  // trailing blanks stay
      {"a b ,c", "a b ", "c"},         // up to the comma, which is consumed
      {"  a,b,c", "a", "b,c"},
      {",x", "", "x"},
      {"\"with, comma\"  ,rest", "with, comma", "rest"},
      {"\"no closing, quote", "no closing, quote", ""},
      {"  \"\"", "", ""},
      {"\"ab\"  cd", "ab", "cd"},  // after the closing quote only blanks are skipped
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const Row& r : rows) {
    EnteredLine line(r.typed);
    EXPECT_EQ(line.console.ReadTextField(), r.field) << "typed [" << r.typed << "]";
    EXPECT_EQ(line.console.fieldsLeft(), r.left) << "typed [" << r.typed << "]";
  }
}

TEST(ReadTextField, SuccessiveFieldsFollowTheCommas) {
  // The second field loses its leading blank but keeps the one before the comma. The fourth read
  // finds nothing left and gives an empty field.
  EnteredLine line("one, two ,\"three\"");
  EXPECT_EQ(line.console.ReadTextField(), "one");
  EXPECT_EQ(line.console.ReadTextField(), "two ");
  EXPECT_EQ(line.console.ReadTextField(), "three");
  EXPECT_EQ(line.console.ReadTextField(), "");
}

TEST(ReadNumberField, TakesTheNumberAtTheStartOfTheField) {
  struct Row {
    std::string typed;
    Extended value;
  };
  // 7.9 has no exact binary form, so its literal carries the L suffix: rounded to double first, it
  // could differ from the value read. -2.5 is exact either way.
  const Row rows[] = {
      {"100", 100}, {"   100", 100}, {"12abc", 12}, {"1,2", 1},    {"abc", 0},
      {"", 0},      {"-2.5", -2.5},  {"7.9", 7.9L}, {"1E3", 1000},
  };
  for (const Row& r : rows) {
    EnteredLine line(r.typed);
    EXPECT_EQ(line.console.ReadNumberField(), r.value) << "typed [" << r.typed << "]";
  }
}

TEST(ReadNumberField, ConsumesTheBlanksAndOneCommaAfterTheNumber) {
  struct Row {
    std::string typed, left;
  };
  // In " 12 , 34" the blank before the comma, the comma and the blank after it all go, leaving
  // "34". In "5 ,,6" one comma goes and the other stays, so the next field is empty.
  const Row rows[] = {
      {" 12 , 34", "34"},
      {"12abc", "abc"},
      {"5 ,,6", ",6"},
      {"5  ", ""},
  };
  for (const Row& r : rows) {
    EnteredLine line(r.typed);
    line.console.ReadNumberField();
    EXPECT_EQ(line.console.fieldsLeft(), r.left) << "typed [" << r.typed << "]";
  }
}

}  // namespace
