// Every macro over the hostile-names directory (support/hostile_names.h),
// run through bash and through dash: whatever bytes a name holds, each
// macro reaches the command as exactly that name or path, in every
// quoting a prototype may put it in, and nothing else runs.
#include <filesystem>
#include <string>
#include <vector>

#include "exec/macros.h"
#include "exec/run_command.h"
#include "support/environment.h"
#include "support/hostile_names.h"
#include "tests/exec/exec_fixture.h"

namespace exec::testing {
namespace {

namespace fs = std::filesystem;

// What a program given the name as a word of its own must see: no leading
// "-" it could take for an option.
std::string as_word(const std::string& name) { return name[0] == '-' ? "./" + name : name; }

// The name without its last extension; a leading "." starts none.
std::string stem(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// What $(...) gives back for the text: its trailing newlines dropped.
std::string substituted(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class HostileMacrosTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    dir = fs::canonical(tmp.make_dir("c/H")).string();
    ASSERT_TRUE(::test::make_hostile_directory(dir, made));
    ASSERT_TRUE(dos::dos().change_directory("C:\\H").ok());
    open_window("C:\\H", 0x77, 2000);
    filewin::read_directory();
  }

  std::string dir;
  ::test::HostileFixture made;
};

TEST_F(HostileMacrosTest, EveryMacroGivesEveryNameWholeUnderBashAndDash) {
  // Outside quotes, inside both kinds of quotes, inside a word, after the
  // path macros' separators, inside both forms of command substitution,
  // after a $'...' string (bash's escapes, dash's "$" and a plain '...'),
  // and quoted inside backquotes within double quotes ("`... \"$c\"`").
  // (Four commands, as the DOS form of one holds at most 150 characters.)
  const char* const prototypes[] = {
      "printf '%s\\0' $c $t $f $xc $xt >>\"$$FMLOG\"",
      "printf '%s\\0' \"$c\" '$c' x$c\"y\" $p/$c $p\\$c >>\"$$FMLOG\"",
      "printf '%s\\0' \"$$(printf %s $c)\" \"`printf %s $c`\" $$'x'$c >>\"$$FMLOG\"",
      "printf '%s\\0' \"`printf %s \\\"$c\\\"`\" >>\"$$FMLOG\"",
  };
  std::vector<std::string> names = made.files;
  names.insert(names.end(), made.links.begin(), made.links.end());
  names.insert(names.end(), made.dangling.begin(), made.dangling.end());
  for (const char* interpreter : {"/bin/bash", "/bin/dash"}) {
    SCOPED_TRACE(interpreter);
    ::test::set_variable(&platform::Environment::comspec, interpreter);
    const bool bash = std::string(interpreter) == "/bin/bash";
    for (const std::string& name : names) {
      if (name.find('/') != std::string::npos) continue;  // inside the directory below
      SCOPED_TRACE(::testing::PrintToString(name));
      current().cursor = static_cast<std::uint16_t>(index_of_host(name));
      fs::remove(tmp / "log");
      for (const char* prototype : prototypes) {
        const Expansion e = expand_command(prototype, current().entries[current().cursor]);
        ASSERT_FALSE(e.dos_text.empty()) << prototype;
        const dos::ChildOutcome outcome = run_segment(e);
        ASSERT_TRUE(outcome.started);
        ASSERT_EQ(outcome.exit_code, 0) << e.host.text;
      }
      const std::string path = dir + "/" + name;
      const std::string word = as_word(name), stem_word = as_word(stem(name));
      // What each of the three commands recorded, in order.
      std::vector<std::string> expected = {word, word, path, stem_word, stem_word};
      expected.insert(expected.end(), {word, word, "x" + name + "y", path, path});
      expected.insert(expected.end(),
                      {substituted(word), substituted(word), (bash ? "x" : "$x") + name});
      expected.push_back(substituted(word));
      EXPECT_EQ(arguments(log()), expected);
    }
  }
  // "$(touch pwned)" and "`touch pwned`.txt" ran nothing.
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  EXPECT_FALSE(fs::exists(root + "/pwned"));
}

}  // namespace
}  // namespace exec::testing
