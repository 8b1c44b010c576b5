/*
 * Joins lines into CR LF texts, splits and counts them again, and describes where two texts
 * differ. The functions keep no state and work on bytes, so a UTF-8 letter counts as several.
 */
#include "support/text_lines.h"

// An empty list gives no bytes at all, while one empty line gives a bare CR LF.
std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a further LF, `end` is npos and substr takes the whole rest. "a\n\nb" gives "a", ""
    // and "b"; a CR before the LF stays in the line.
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

int CountCrLfLines(std::string_view text) {
  int count = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The test for 0 must come before text[end - 1], which would otherwise index before the start.
    // "a\r\nb\r\n" gives 2, "\n" gives -1 and an empty text 0.
    if (end == std::string_view::npos || end == 0 || text[end - 1] != '\r') return -1;
    ++count;
    text.remove_prefix(end + 1);
  }
  return count;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string BytesMismatch(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "";
  std::size_t first = 0;
  // Stops at the end of the shorter text: for "abc" and "abcd" the first difference is at byte 3.
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
    ++first;
  }
  auto excerpt = [&](const std::string& bytes) {
    std::string shown;
    // Shows up to 20 bytes before the difference and 40 from it on: for byte 100, bytes 80 to 139.
    // The comparison with 20 keeps the unsigned subtraction from wrapping.
    for (std::size_t i = first < 20 ? 0 : first - 20; i < bytes.size() && i < first + 40; ++i) {
      // As a signed char, a byte above 127 would give a negative index into kHex.
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 32 && c < 127) {
        shown += static_cast<char>(c);
      } else {
        static const char kHex[] = "0123456789abcdef";
        shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
      }
    }
    return shown;
  };
  return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) +
         " were expected, first difference at byte " + std::to_string(first) +
         ":\n    got      ..." + excerpt(actual) + "\n    expected ..." + excerpt(expected);
}
