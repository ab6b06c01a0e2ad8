// The behaviour every dos::Drive must show, as one parameterised suite.
//
// The tests live in drive_contract_test.cc.  A drive kind joins by
// instantiating the suite with a maker that builds a fresh, empty, ready
// drive whose backing store lives in the scratch directory it is given,
// and a function that takes that medium away (the drive is then "not
// ready": a host directory removed, an image file moved, say):
//
//   INSTANTIATE_TEST_SUITE_P(MyDrive, DriveContract,
//                            ::testing::Values(DriveMaker{"MyDrive", make_my_drive,
//                                                         take_my_medium_away}));
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/drive.h"
#include "support/temp_dir.h"

namespace test {

struct DriveMaker {
  std::string name;
  std::function<std::unique_ptr<dos::Drive>(const TempDir& scratch)> make;
  std::function<void(const TempDir& scratch)> take_medium_away;
};

inline void PrintTo(const DriveMaker& maker, std::ostream* out) { *out << maker.name; }

inline std::string drive_maker_name(const ::testing::TestParamInfo<DriveMaker>& info) {
  return info.param.name;
}

class DriveContract : public ::testing::TestWithParam<DriveMaker> {
 protected:
  void SetUp() override { drive_ = GetParam().make(scratch_); }

  // Creates `path` holding `content`; fails the test on any error.
  void put(const std::string& path, const std::string& content);
  // The whole content of `path`, or "<error N>".
  std::string get(const std::string& path);

  TempDir scratch_;
  std::unique_ptr<dos::Drive> drive_;
};

}  // namespace test
