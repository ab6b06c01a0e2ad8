#include "help/help_file.h"

#include <array>

namespace help {

namespace {

bool read_byte(std::FILE* file, std::uint8_t& value) {
  int c = std::fgetc(file);
  if (c == EOF) return false;
  value = static_cast<std::uint8_t>(c);
  return true;
}

bool read_offset(std::FILE* file, std::uint32_t& offset) {
  std::array<unsigned char, 4> bytes{};
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  offset = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

}  // namespace

bool read_help_line(std::FILE* file, std::string& line) {
  line.clear();
  for (int count = 0; count < kHelpLineLimit; ++count) {
    int c = std::fgetc(file);
    if (c == EOF) return count > 0;
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

std::optional<HelpTopic> read_help_topic(std::FILE* file, std::uint32_t offset, int max_lines) {
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return std::nullopt;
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
    if (!read_offset(file, reference.offset) || !read_help_line(file, line)) return std::nullopt;
    blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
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

}  // namespace help
