// What a program holds that the walk of its state does not model: the G and
// M codes outside the table of codes, the addresses of no meaning to it, and
// the lines whose text is not words at all ("G 91", "g91"). The walk takes
// each as changing nothing; the run finding unread-codes says so, naming
// each with the first line that holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gcode/block_reader.h"
#include "restart_check/check_report.h"

class UnreadCodes {
 public:
  // The unread words of `block`, read from input line `line`.
  void NoteWords(const gcode::Block& block, std::uint64_t line);
  // A line whose bytes are not all words, comments and blanks.
  void NoteText(std::string_view text, std::uint64_t line);

  // The warning unread-codes, or nothing when the program holds none.
  std::optional<Finding> TakeFinding() const;

 private:
  struct Item {
    std::string name;  // "G43", "M98", "H"
    std::uint64_t line;
  };
  // Enough to show what a program holds; more are counted, not named.
  static constexpr std::size_t kMaxNamed = 24;

  std::vector<Item> items_;  // in the order they first came
  bool moreItems_ = false;   // others came after the list was full
  std::uint64_t textLines_ = 0;
  std::uint64_t firstTextLine_ = 0;
  std::string firstText_;
};
