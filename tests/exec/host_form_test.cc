// The host form of commands, run through /bin/sh on files with names that
// a shell would otherwise read as code: every macro must reach the command
// as exactly the file's name or path, byte for byte, and nothing else may
// run.
#include <sys/stat.h>

#include <filesystem>

#include "exec/host_names.h"
#include "exec/macros.h"
#include "exec/run_command.h"
#include "support/environment.h"
#include "tests/exec/exec_fixture.h"

namespace exec::testing {
namespace {

const char* const kStrangeNames[] = {
    "a b.txt",
    "it's.txt",
    "q\"uote.txt",
    "$(touch pwned1).txt",
    "`touch pwned2`.txt",
    "semi;colon&amp|pipe.txt",
    "new\nline.txt",
    "-rf.txt",
    "\xff\xfe bad.txt",
    "back\\slash.txt",
    "dollar$HOME.txt",
    "star*?.txt",
    "tab\there.txt",
    "paren(s).txt",
    "'; touch pwned3; '.txt",
    "dots.in.name.tar",
};

class HostFormTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    for (const char* name : kStrangeNames) tmp.write_file(std::string("c/") + name, "x");
    read_window();
  }

  filewin::FileEntry& entry_at(const std::string& name) {
    return current().entries[index_of_host(name)];
  }

  // Runs the prototype for the entry (made the cursor entry) and gives the
  // arguments it recorded.
  std::vector<std::string> run_for(const std::string& name, const char* prototype) {
    current().cursor = static_cast<std::uint16_t>(index_of_host(name));
    std::filesystem::remove(tmp / "log");
    Expansion e = expand_command(prototype, current().entries[current().cursor]);
    EXPECT_FALSE(e.dos_text.empty()) << prototype;
    dos::ChildOutcome outcome = run_segment(e);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exit_code, 0) << e.host.text;
    return arguments(log());
  }

  void expect_nothing_else_ran() {
    for (const char* trace : {"pwned1", "pwned2", "pwned3"}) {
      EXPECT_FALSE(std::filesystem::exists(root + "/" + trace)) << trace;
      EXPECT_FALSE(std::filesystem::exists(tmp / trace)) << trace;
    }
  }
};

TEST_F(HostFormTest, EveryMacroGivesTheHostNameOrPathAsOneArgument) {
  for (const char* name : kStrangeNames) {
    const std::string safe = option_safe(name);
    const std::string stem = option_safe(without_extension(name));
    std::vector<std::string> got =
        run_for(name, "printf '%s\\0' $c $t $f $xc $xt \"$c\" '$c' x$c\"y\" $p/. > \"$$FMLOG\"");
    std::vector<std::string> expected = {
        safe,       safe, root + "/" + name, stem, stem, safe, safe, std::string("x") + name + "y",
        root + "/."};
    EXPECT_EQ(got, expected) << name;
  }
  expect_nothing_else_ran();
}

TEST_F(HostFormTest, ValuesStayWholeInsideCommandSubstitutions) {
  for (const char* name : {"a b.txt", "semi;colon&amp|pipe.txt", "`touch pwned2`.txt", "it's.txt",
                           "'; touch pwned3; '.txt"}) {
    std::vector<std::string> got = run_for(
        name,
        "printf '%s\\0' \"$$(printf %s $c)\" \"`printf %s $c`\" $$(printf %s. $c) > \"$$FMLOG\"");
    const std::string safe = option_safe(name);
    ASSERT_GE(got.size(), 2u) << name;
    EXPECT_EQ(got[0], safe) << name;
    EXPECT_EQ(got[1], safe) << name;
  }
  expect_nothing_else_ran();
}

TEST_F(HostFormTest, ALeadingDashNeverBecomesAnOption) {
  // rm given the name as an option would refuse or remove more.
  current().cursor = static_cast<std::uint16_t>(index_of_host("-rf.txt"));
  Expansion e = expand_command("rm $c", entry_at("-rf.txt"));
  ASSERT_FALSE(e.dos_text.empty());
  EXPECT_TRUE(run_segment(e).started);
  EXPECT_FALSE(std::filesystem::exists(root + "/-rf.txt"));
  EXPECT_TRUE(std::filesystem::exists(root + "/a b.txt"));
}

// A prototype written as for DOS: the backslash after $p (or $f) is the
// separator of the host path, in the root and below it, quoted or not.
TEST_F(HostFormTest, ABackslashAfterAPathMacroSeparatesTheHostPath) {
  tmp.write_file("c/SUB/inner.txt", "i");
  for (const char* dos_dir : {"C:\\", "C:\\SUB"}) {
    SCOPED_TRACE(dos_dir);
    read_window(dos_dir);
    const std::string dir = std::filesystem::canonical(root + (dos_dir[3] ? "/SUB" : "")).string();
    const std::string name = dos_dir[3] ? "inner.txt" : "a b.txt";
    std::vector<std::string> got = run_for(
        name, "printf '%s\\0' $p\\$c $p\\TMP \"$p\\$c\" '$p\\TMP' $p\\ $f\\.. $p/$c > \"$$FMLOG\"");
    const std::vector<std::string> expected = {
        dir + "/" + name,         dir + "/TMP",    dir + "/" + name, dir + "/TMP", dir + "/",
        dir + "/" + name + "/..", dir + "/" + name};
    EXPECT_EQ(got, expected);
  }
}

// "./" goes before a name that starts with "-" only where the name starts
// a word, which a program could take for an option; inside a word the name
// stays as it is.
TEST_F(HostFormTest, OnlyANameThatStartsAWordGetsADotSlash) {
  std::vector<std::string> got = run_for("-rf.txt",
                                         "printf '%s\\0' $c \"$c\" ''$xc NEW_$xc.bak x$c\"y\" "
                                         "--file=$c \"$$(printf %s $c)\" >\"$$FMLOG\"");
  const std::vector<std::string> expected = {
      "./-rf.txt", "./-rf.txt", "./-rf", "NEW_-rf.bak", "x-rf.txty", "--file=-rf.txt", "./-rf.txt"};
  EXPECT_EQ(got, expected);
}

// Inside `...` the shell takes a backslash away from \$, \`, \\ (and \"
// where the `...` is inside "...") before it reads the command inside: a
// \"$c\" there quotes the value, and a backslash typed right before a
// macro stays a literal backslash, as outside.  The value is one word
// either way.
TEST_F(HostFormTest, BackslashesInsideBackquotesAreReadAsTheShellReadsThem) {
  struct Case {
    const char* prototype;
    const char* before;  // what comes before the name in every argument
    int arguments;
  };
  const Case cases[] = {
      {R"(printf '%s\0' "`printf %s \"$c\"`" "`printf '%s\n' \"$c\"`" >"$$FMLOG")", "", 2},
      {R"(printf '%s\0' "`printf %s \$c`" "`printf %s "\$c"`" \$c >"$$FMLOG")", "\\", 3},
      {R"(printf '%s\0' "`printf %s \\$c`" "`printf %s '\$c'`" >"$$FMLOG")", "\\", 2},
      // \\ leaves a backslash for the command inside; the ` after it ends
      // the substitution all the same.
      {R"(printf '%s\0' "`printf %s \\`"$c >"$$FMLOG")", "\\", 1},
  };
  for (const char* interpreter : {"/bin/bash", "/bin/dash"}) {
    SCOPED_TRACE(interpreter);
    ::test::set_variable(&platform::Environment::comspec, interpreter);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.prototype);
      for (const char* name : kStrangeNames) {
        SCOPED_TRACE(::testing::PrintToString(name));
        // "./" only where the name starts the word.
        const std::string word = c.before + std::string(c.before[0] ? name : option_safe(name));
        EXPECT_EQ(run_for(name, c.prototype), std::vector<std::string>(c.arguments, word));
      }
    }
  }
  expect_nothing_else_ran();
}

// The first ` without a backslash ends a `...`, even where the command
// inside has a quote open (bash runs what it can of it): what follows is
// read outside it.
TEST_F(HostFormTest, TheFirstPlainBackquoteEndsTheSubstitution) {
  ::test::set_variable(&platform::Environment::comspec, "/bin/bash");
  for (const char* name : kStrangeNames) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(run_for(name, R"({ printf '%s\0' "`printf %s "x`" $c >"$$FMLOG"; } 2>/dev/null)"),
              (std::vector<std::string>{"", option_safe(name)}));
  }
  expect_nothing_else_ran();
}

// $'...' (typed $$'...') is a string with backslash escapes for bash: a
// quote escaped in it does not end it, so what follows is outside quotes
// and a value there is quoted as one word, never split or globbed.  Under
// a shell that reads $'...' as "$" and a plain '...' (dash), the same
// text is read the other way.
TEST_F(HostFormTest, DollarQuotesDoNotLetAValueBeSplitOrGlobbed) {
  tmp.write_file("c/a*b.txt", "x");
  tmp.write_file("c/a1b.txt", "x");
  tmp.write_file("c/a2b.txt", "x");
  read_window();
  struct Case {
    const char* interpreter;
    const char* prototype;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"/bin/bash", "printf '%s\\0' $$'\\'\"' $c >\"$$FMLOG\"", {"'\"", "a*b.txt"}},
      {"/bin/bash", "printf '%s\\0' $$'\\\\' $c \"$c\" >\"$$FMLOG\"", {"\\", "a*b.txt", "a*b.txt"}},
      {"/bin/bash", "printf '%s\\0' $$'x\\'y' \"$$'\" $c >\"$$FMLOG\"", {"x'y", "$'", "a*b.txt"}},
      {"/bin/sh", "printf '%s\\0' $$'\\' $c \"$c\" >\"$$FMLOG\"", {"$\\", "a*b.txt", "a*b.txt"}},
      {"/bin/sh", "printf '%s\\0' $$'a\\'\" $c\" >\"$$FMLOG\"", {"$a\\ a*b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interpreter) + ": " + c.prototype);
    ::test::set_variable(&platform::Environment::comspec, c.interpreter);
    EXPECT_EQ(run_for("a*b.txt", c.prototype), c.expected);
  }
}

TEST_F(HostFormTest, TheDosFormShowsTheNamesOfTheWindow) {
  const filewin::FileEntry& e = entry_at("a b.txt");
  current().cursor = static_cast<std::uint16_t>(index_of_host("a b.txt"));
  Expansion expansion = expand_command("type $c", e);
  EXPECT_EQ(expansion.dos_text, std::string("type ") + e.name);
  EXPECT_EQ(expansion.host.text, "type \"$FM_MACRO_1\"");
  ASSERT_EQ(expansion.host.values.size(), 1u);
  EXPECT_EQ(expansion.host.values[0].second, "a b.txt");
}

}  // namespace
}  // namespace exec::testing
