// Reading the topic records of the help file.
//
// The file is a run of topic records addressed by byte offset; the record
// at offset 0 is the top topic.  A record is, in order:
//
//   header line      "#" ... blank ... title; the title is the text from
//                    the first blank to the end, the blank included
//   reference count  one byte N
//   N references     a 32-bit little-endian offset of the target topic,
//                    then a label line: the text before its first blank
//                    is the menu label (no blank, or nothing before it:
//                    no menu entry)
//   text line count  one byte M
//   M text lines     byte 02h switches highlighting on and off
//
// Lines end with a line feed and are read at most 79 bytes at a time, the
// line feed included; a longer line comes back in pieces, none of its
// bytes lost.  Every read stays inside the file: a damaged record gives an
// error, never more than the file holds.  The file is read through its DOS
// handle, as every file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle_reader.h"

namespace help {

inline constexpr int kHelpLineLimit = 79;      // bytes per read, line feed included
inline constexpr int kMaxTopicReferences = 17;  // menu entries a topic can have
inline constexpr std::uint8_t kHighlightSwitch = 0x02;

struct HelpReference {
  std::uint32_t offset = 0;
  std::string label;
};

struct HelpTopic {
  std::string status;                      // the title, its leading blank included
  std::vector<HelpReference> references;   // the entries, at most kMaxTopicReferences
  std::vector<std::string> lines;          // the text lines read
};

// Buffered reading of the help file by offset, through an open DOS handle
// (which stays the caller's to close), with a buffer of 4096 bytes when
// that much memory is free.
class HelpReader : public dos::HandleReader {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  explicit HelpReader(int handle) : dos::HandleReader(handle, kBufferSize) {}
};

// One line without its line feed; false when the file ends before a byte.
bool read_help_line(HelpReader& file, std::string& line);

// The topic at the offset, with at most `max_lines` text lines read.
// Nothing when the offset cannot be reached, the header line is missing,
// does not begin with "#" or holds no blank, the references are cut
// short, or a read fails.  A text shorter than its count ends early
// without an error.
std::optional<HelpTopic> read_help_topic(HelpReader& file, std::uint32_t offset, int max_lines);

}  // namespace help
