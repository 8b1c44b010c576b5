/*
 * Gathers what the check cannot read while a program is passed, then words it as a single warning.
 * NoteWords keeps a bounded list of distinct names and NoteText a count with the first example;
 * TakeFinding joins the two and changes neither. Lines are expected in rising order, since the
 * first sighting is taken as the earliest.
 */
#include "restart_check/unread_codes.h"

#include <algorithm>

#include "gcode/modal_state.h"

namespace {

// The bytes of a line shown in the finding: its start, with each control
// byte in caret notation, so that the finding stays one line.
std::string Excerpt(std::string_view text) {
  // Counts bytes of the input, not of the result: a control byte takes two characters, so the
  // excerpt can be longer than 32.
  constexpr std::size_t kShown = 32;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    // Unsigned, or bytes from 0x80 up could be negative and pass for control bytes.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      // Flipping this bit gives the caret letter: a tab, 0x09, becomes I (0x49), and 0x7F becomes
      // a question mark (0x3F).
      out += static_cast<char>(byte ^ 0x40);
    } else {
      out += text[i];
    }
  }
  if (text.size() > kShown) out += "...";
  return out;
}

// Addresses other than G and M go by their letter alone, so H1 and H2 are one item; a G or M
// without a whole code keeps its text as written.
std::string NameOf(const gcode::Word& word) {
  if (word.letter != 'G' && word.letter != 'M') return std::string(1, word.letter);
  if (const std::optional<int> code = gcode::WholeCode(word.text)) {
    return gcode::CodeText(word.letter, *code);
  }
  return word.letter + std::string(word.text);
}

}  // namespace

void UnreadCodes::NoteWords(const gcode::Block& block, std::uint64_t line) {
  for (std::size_t i = 0; i < block.wordCount; ++i) {
    const gcode::Word& word = block.words[i];
    if (gcode::ModelsWord(word)) continue;
    const std::string name = NameOf(word);
    // Looked up before the list's size is tested, so a name already listed does not count as one
    // of the others.
    if (std::any_of(items_.begin(), items_.end(),
                    [&name](const Item& item) { return item.name == name; })) {
      continue;
    }
    if (items_.size() < kMaxNamed) {
      items_.push_back(Item{name, line});
    } else {
      moreItems_ = true;
    }
  }
}

void UnreadCodes::NoteText(std::string_view text, std::uint64_t line) {
  if (textLines_++ == 0) {
    firstTextLine_ = line;
    firstText_ = Excerpt(text);
  }
}

std::optional<Finding> UnreadCodes::TakeFinding() const {
  if (items_.empty() && textLines_ == 0) return std::nullopt;
  std::string message;
  // With no text lines the list cannot be empty here, so front() has an item.
  std::uint64_t first = textLines_ > 0 ? firstTextLine_ : items_.front().line;
  if (!items_.empty()) {
    message =
        "the check does not model these codes and addresses and takes them as changing"
        " nothing: ";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      message +=
          (i == 0 ? "" : ", ") + items_[i].name + " (line " + std::to_string(items_[i].line) + ")";
    }
    if (moreItems_) message += ", and others";
    first = std::min(first, items_.front().line);
  }
  if (textLines_ > 0) {
    message += message.empty() ? "" : "; ";
    message += std::to_string(textLines_) + (textLines_ == 1 ? " line holds" : " lines hold") +
               " text that is not words of a capital letter and its number, which the check"
               " does not read, first line " +
               std::to_string(firstTextLine_) + ": \"" + firstText_ + "\"";
  }
  return Finding{FindingLevel::kWarning, "unread-codes", first, std::move(message), "", ""};
}
