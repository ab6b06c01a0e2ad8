/*
 * Turns the bytes at an offset of the help file into a topic: title, references and text lines.
 * The public read_help_topic wraps read_topic, which seeks and then reads the record strictly in
 * order, as each part starts where the last one ended. A bad header or cut references give no
 * topic, while a short text gives the lines there are, unless the reader reports a failure.
 */
#include "help/help_file.h"

#include <array>
#include <cstring>
#include <new>

#include "platform/dos.h"

namespace help {

namespace {

bool read_byte(HelpReader& file, std::uint8_t& value) {
  const int c = file.get();
  if (c < 0) return false;
  value = static_cast<std::uint8_t>(c);
  return true;
}

bool read_offset(HelpReader& file, std::uint32_t& offset) {
  std::array<unsigned char, 4> bytes{};
  if (!file.take(bytes.data(), bytes.size())) return false;
  // Each byte is widened to unsigned before its shift, as a top byte of 80h or more would not fit
  // a signed int. Bytes 10h 02h 00h 00h give 528.
  offset = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

std::optional<HelpTopic> read_topic(HelpReader& file, std::uint32_t offset, int max_lines) {
  if (!file.seek(offset)) return std::nullopt;
  std::string line;
  if (!read_help_line(file, line) || line.empty() || line[0] != '#') return std::nullopt;
  std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return std::nullopt;

  HelpTopic topic;
  topic.status = line.substr(blank);
  std::uint8_t count = 0;
  if (!read_byte(file, count)) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    HelpReference reference;
    // Offset and label are both consumed before an entry can be skipped, which keeps the next one
    // aligned.
    if (!read_offset(file, reference.offset) || !read_help_line(file, line)) return std::nullopt;
    blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
    // Surplus entries are still read through, because the text count follows the last of them.
    if (topic.references.size() >= kMaxTopicReferences) continue;
    reference.label = line.substr(0, blank);
    topic.references.push_back(std::move(reference));
  }

  std::uint8_t text_count = 0;
  if (!read_byte(file, text_count)) return topic;
  const int wanted = text_count < max_lines ? text_count : max_lines;
  for (int i = 0; i < wanted; ++i) {
    if (!read_help_line(file, line)) break;
    topic.lines.push_back(line);
  }
  return topic;
}

}  // namespace

bool read_help_line(HelpReader& file, std::string& line) {
  line.clear();
  // A line of exactly 79 characters fills the limit before its line feed, so the next call returns
  // an empty line.
  for (int count = 0; count < kHelpLineLimit; ++count) {
    const int c = file.get();
    if (c < 0) return count > 0;
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

std::optional<HelpTopic> read_help_topic(HelpReader& file, std::uint32_t offset, int max_lines) {
  std::optional<HelpTopic> topic = read_topic(file, offset, max_lines);
  // A topic cut short by a failing medium is not shown as if whole.
  if (file.failed()) return std::nullopt;
  return topic;
}

}  // namespace help
