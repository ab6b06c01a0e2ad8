/*
 * Turns help sources into one byte string, or into a list of errors with no bytes. Lines are first
 * gathered into topics, their text encoded as it is read; then each topic is trimmed and measured,
 * references are followed from the first topic, and the bytes are laid out only if nothing was
 * refused. These steps share the topic list and the index of names, and the checks wait until
 * every source is parsed, because a reference may name a topic defined later or in another source.
 */
#include "help/tool/help_compiler.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "help/help_file.h"
#include "platform/dos_case.h"

namespace help {

namespace {

// The name is borrowed from the HelpSource being read, so the sources must outlive every Where
// made from them.
struct Where {
  const std::string* file = nullptr;
  int line = 0;
};

struct Reference {
  std::string target;
  std::string label;
  Where where;
};

struct Topic {
  std::string id;
  std::string title;
  Where where;
  std::vector<Reference> references;
  std::vector<std::string> lines;  // as encoded, 02h for the braces
  // Parallel to lines: entry i tells where lines[i] was written, so both must grow and shrink
  // together.
  std::vector<Where> line_places;
};

// Good for one run: the result is moved out at the end, and the topics and the index are not
// cleared.
class Compiler {
 public:
  CompiledHelp run(const std::vector<HelpSource>& sources) {
    for (const HelpSource& source : sources) parse(source);
    // Added only when nothing else was reported: if the sole topic line was refused, its own error
    // already explains the empty list.
    if (topics_.empty() && result_.errors.empty()) result_.errors.push_back("no topics");
    for (Topic& topic : topics_) finish(topic);
    check_reachable();
    result_.topics = static_cast<int>(topics_.size());
    if (result_.errors.empty()) write();
    return std::move(result_);
  }

 private:
  void error(const Where& where, const std::string& what) {
    result_.errors.push_back(*where.file + ":" + std::to_string(where.line) + ": " + what);
  }

  // Works whether char is signed or not: a byte from 80h up is either negative, so below 20h, or
  // above 7Eh. Tabs are refused as well.
  static bool printable(std::string_view text) {
    for (char c : text)
      if (c < 0x20 || c > 0x7E) return false;
    return true;
  }

  // Cuts the next word off the front of rest together with the spaces around it: "  KEYS Key list"
  // gives "KEYS" and leaves "Key list". An empty result means no word was left. The result is a
  // view into the caller's text.
  static std::string_view word(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
      rest = {};
      return {};
    }
    rest.remove_prefix(start);
    std::size_t end = rest.find(' ');
    std::string_view w = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    std::size_t more = rest.find_first_not_of(' ');
    rest.remove_prefix(more == std::string_view::npos ? rest.size() : more);
    return w;
  }

  static bool valid_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
  }

  void parse(const HelpSource& source) {
    std::string_view text = source.text;
    Where where{&source.name, 0};
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A newline that ends the text starts no further line: "a\nb\n" counts as two.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++where.line;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      parse_line(line, where);
    }
  }

  void parse_line(std::string_view line, const Where& where) {
    if (!printable(line)) {
      error(where, "only printable ASCII characters can be shown");
      return;
    }
    if (line.starts_with("@#")) return;
    // The bare word is matched too, so that it gets the message about the name; "@topics" matches
    // neither form and ends as an unknown directive.
    if (line.starts_with("@topic ") || line == "@topic") {
      std::string_view rest = line.substr(6);
      std::string_view id = word(rest);
      if (!valid_id(id)) return error(where, "a topic needs a name of letters, digits, - and _");
      if (rest.empty()) return error(where, "topic " + std::string(id) + " has no title");
      if (index_.count(std::string(id)))
        return error(where, "topic " + std::string(id) + " is defined twice");
      // One column beside the title is counted in, so 75 characters is the longest title accepted.
      if (1 + rest.size() > kHelpTitleWidth)
        return error(where, "the title is wider than the status line");
      // A position and not a pointer, since topics_ may move its elements as it grows. A refused
      // topic gets no entry, and the lines after it join the topic before.
      index_[std::string(id)] = topics_.size();
      topics_.push_back(Topic{std::string(id), std::string(rest), where, {}, {}, {}});
      return;
    }
    if (line.starts_with("@ref ") || line == "@ref") {
      if (topics_.empty()) return error(where, "a reference outside a topic");
      std::string_view rest = line.substr(4);
      std::string_view target = word(rest);
      std::string_view label = word(rest);
      if (target.empty() || label.empty() || !rest.empty())
        return error(where, "a reference is @ref TOPIC Label, the label one word");
      topics_.back().references.push_back(Reference{std::string(target), std::string(label), where});
      return;
    }
    if (line.starts_with("@") && !line.starts_with("@@"))
      return error(where, "unknown directive " + std::string(word(line)));
    if (line.starts_with("@@")) line.remove_prefix(1);
    // Blank lines may stand before the first topic; there is nothing yet to attach them to.
    if (topics_.empty()) {
      if (!line.empty()) error(where, "text outside a topic");
      return;
    }
    std::string encoded;
    if (!encode(line, where, encoded)) return;
    topics_.back().lines.push_back(std::move(encoded));
    topics_.back().line_places.push_back(where);
  }

  // Counts bytes and columns separately, because a highlight switch takes a byte but no column:
  // "{{a}} {F1}" becomes 8 bytes that show as 6 columns. On false the error is already reported
  // and the line must not be stored.
  bool encode(std::string_view line, const Where& where, std::string& out) {
    bool lit = false;
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      // Doubled braces are tested first, so they stand for themselves inside a highlighted passage
      // too.
      if ((c == '{' || c == '}') && i + 1 < line.size() && line[i + 1] == c) {
        out.push_back(c);
        ++width;
        ++i;
      } else if (c == '{' || c == '}') {
        // Equal means a { while highlighting is on or a } while it is off, the two cases that
        // cannot be balanced.
        if (lit == (c == '{')) {
          error(where, c == '{' ? "{ inside a highlighted passage" : "} without {");
          return false;
        }
        lit = !lit;
        out.push_back(static_cast<char>(kHighlightSwitch));
      } else {
        out.push_back(c);
        ++width;
      }
    }
    if (lit) {
      error(where, "{ without }");
      return false;
    }
    // The extra byte is the newline that write() puts after the line.
    if (out.size() + 1 > static_cast<std::size_t>(kHelpLineLimit)) {
      error(where, "the line takes more than " + std::to_string(kHelpLineLimit) +
                       " bytes with its highlighting");
      return false;
    }
    if (width > kHelpTextWidth) {
      error(where, "the line is " + std::to_string(width) + " characters wide, more than " +
                       std::to_string(kHelpTextWidth));
      return false;
    }
    return true;
  }

  // Trims the blank lines at both ends before counting, so they use up none of the rows; blank
  // lines in between do count. Errors are gathered without stopping, so one run reports as many as
  // it can.
  void finish(Topic& topic) {
    while (!topic.lines.empty() && topic.lines.back().empty()) {
      topic.lines.pop_back();
      topic.line_places.pop_back();
    }
    std::size_t first = 0;
    while (first < topic.lines.size() && topic.lines[first].empty()) ++first;
    topic.lines.erase(topic.lines.begin(), topic.lines.begin() + static_cast<long>(first));
    topic.line_places.erase(topic.line_places.begin(),
                            topic.line_places.begin() + static_cast<long>(first));
    if (topic.lines.size() > kHelpTextRows)
      error(topic.line_places[kHelpTextRows],
            "topic " + topic.id + " has " + std::to_string(topic.lines.size()) +
                " lines of text, more than the " + std::to_string(kHelpTextRows) + " that fit");
    if (topic.references.size() > kMaxTopicReferences)
      error(topic.references[kMaxTopicReferences].where, "more than " +
                std::to_string(kMaxTopicReferences) + " references in topic " + topic.id);

    if (header(topic).size() > static_cast<std::size_t>(kHelpLineLimit))
      error(topic.where, "the header line of topic " + topic.id + " is too long");
    for (const Reference& reference : topic.references)
      if (label_line(reference).size() > static_cast<std::size_t>(kHelpLineLimit))
        error(reference.where, "the label line is too long");

    // The address tells the first topic from the others, which works because topics_ no longer
    // grows here. Its bar has no "Prev".
    const bool top = &topic == &topics_.front();
    std::map<char, std::string> hot;
    if (!top) hot['P'] = "Prev";
    hot['Q'] = "Quit";
    // One column of margin and "Quit", then each further entry with two columns of spacing: a
    // later topic with the single reference "Keys" needs 1 + 4 + 6 + 6 = 17.
    int width = 1 + 4 + (top ? 0 : 6);
    for (const Reference& reference : topic.references) {
      if (!index_.count(reference.target))
        error(reference.where, "reference to the unknown topic " + reference.target);
      char letter = dos::to_upper(reference.label[0]);
      // emplace keeps the entry that came first, so the message can name both; a label "Quick"
      // meets "Quit" here.
      auto [it, fresh] = hot.emplace(letter, reference.label);
      if (!fresh)
        error(reference.where, "the entries " + it->second + " and " + reference.label +
                                   " share the hot letter " + std::string(1, letter));
      width += static_cast<int>(reference.label.size()) + 2;
    }
    if (width > kHelpBarWidth)
      error(topic.where, "the menu bar of topic " + topic.id + " is " + std::to_string(width) +
                             " columns wide, more than " + std::to_string(kHelpBarWidth));
  }

  // Walks the references from topic 0 with a list of topics still to visit. A topic is queued only
  // when first seen, so references in a circle end the walk. Unknown targets are passed over, as
  // finish() has reported them.
  void check_reachable() {
    if (topics_.empty()) return;
    std::set<std::size_t> seen{0};
    std::vector<std::size_t> todo{0};
    while (!todo.empty()) {
      std::size_t at = todo.back();
      todo.pop_back();
      for (const Reference& reference : topics_[at].references) {
        auto found = index_.find(reference.target);
        if (found != index_.end() && seen.insert(found->second).second) todo.push_back(found->second);
      }
    }
    for (std::size_t i = 0; i < topics_.size(); ++i)
      if (!seen.count(i)) error(topics_[i].where, "no reference leads to topic " + topics_[i].id);
  }

  static std::string header(const Topic& topic) { return "#" + topic.id + " " + topic.title + "\n"; }
  static std::string label_line(const Reference& r) { return r.label + " " + r.target + "\n"; }

  // Must count exactly the bytes write() puts out: two for the counts of references and lines,
  // four for each offset, and a newline per line. A difference would shift every later topic away
  // from its offset.
  static std::size_t record_size(const Topic& topic) {
    std::size_t size = header(topic).size() + 2;
    for (const Reference& r : topic.references) size += 4 + label_line(r).size();
    for (const std::string& line : topic.lines) size += line.size() + 1;
    return size;
  }

  // Works in two passes, since a reference may point forward: all offsets are summed up first,
  // then the records are written in the same order.
  void write() {
    std::vector<std::uint32_t> offsets;
    std::uint64_t at = 0;
    for (const Topic& topic : topics_) {
      offsets.push_back(static_cast<std::uint32_t>(at));
      at += record_size(topic);
    }
    std::string& out = result_.bytes;
    out.reserve(at);
    for (const Topic& topic : topics_) {
      out += header(topic);
      out.push_back(static_cast<char>(topic.references.size()));
      for (const Reference& r : topic.references) {
        // at() finds every target, because an unknown one would have been an error and write()
        // runs only without errors.
        std::uint32_t offset = offsets[index_.at(r.target)];
        // The low byte goes first: offset 0x1234 is stored as 34h 12h 00h 00h.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(offset >> shift));
        out += label_line(r);
      }
      out.push_back(static_cast<char>(topic.lines.size()));
      for (const std::string& line : topic.lines) out += line + "\n";
    }
  }

  std::vector<Topic> topics_;
  std::map<std::string, std::size_t> index_;
  CompiledHelp result_;
};

}  // namespace

CompiledHelp compile_help(const std::vector<HelpSource>& sources) { return Compiler().run(sources); }

}  // namespace help
