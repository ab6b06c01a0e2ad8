// Write Setup To Disk after changes made through the setup screens: the
// settings file is the 2464-byte record with exactly the changed bytes
// changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/environment.h"
#include "tests/setup/setup_fixture.h"

namespace setup::testing {
namespace {

const std::string kEsc = "\x1b";

class WriteSetupTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    const app::Settings defaults = app::settings_defaults();
    defaults_ = std::string(reinterpret_cast<const char*>(&defaults), sizeof defaults);
    ::test::set_variable(&platform::Environment::fmfiles, tmp.make_dir("cfg"));
    tmp.write_file("cfg/FM.CFG", defaults_);
    app::settings() = defaults;
  }
  void run(int first, std::initializer_list<std::string> keys) {
    ui::test::feed_reset();
    run_menu(first, keys);
  }
  std::string defaults_;
};

TEST_F(WriteSetupTest, TheFileChangesInExactlyTheBytesThatWereChanged) {
  questions().answer = 'N';  // nothing is written before Write Setup To Disk
  // # Files per Window: 2515 (0x09D3 at offset 22).
  run('o', {"s", "f", "2515\r", kEsc});
  // Point and Go entry 2: "C" -> offset 102 + 66 = 168; prototype at 180.
  run(ui::kKeyAltA + ('P' - 'A'), {"2\r", "C\r", "cc !\r", "y\r", "\r", "\r"});
  // Copy Options > Overwrite Check off (offset 28).
  run('o', {"s", "t", "o", kEsc, kEsc, kEsc});
  // The editor hook "vi" at offset 2382.
  run('o', {"s", "h", "e", "vi\r"});
  EXPECT_EQ(offers(), 3);  // the toggle asks nothing
  ASSERT_EQ(tmp.read_file("cfg/FM.CFG"), defaults_);

  run('o', {"s", "w"});
  const std::string file = tmp.read_file("cfg/FM.CFG");
  ASSERT_EQ(file.size(), app::kSettingsSize);
  std::vector<std::size_t> changed;
  for (std::size_t k = 0; k < file.size(); ++k)
    if (file[k] != defaults_[k]) changed.push_back(k);
  const std::vector<std::size_t> expected = {22,  23,  28,  168, 180,  181,
                                             182, 183, 231, 232, 2382, 2383};
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(static_cast<std::uint8_t>(file[22]), 0xD3);
  EXPECT_EQ(static_cast<std::uint8_t>(file[23]), 0x09);
  EXPECT_EQ(file.substr(180, 5), std::string("cc !\0", 5));
  EXPECT_EQ(file[231], 1);  // defined
  EXPECT_EQ(file[232], 1);  // PAUSE
  EXPECT_EQ(file[233], 0);  // READ
  EXPECT_EQ(std::memcmp(file.data(), &app::settings(), app::kSettingsSize), 0);
}

}  // namespace
}  // namespace setup::testing
