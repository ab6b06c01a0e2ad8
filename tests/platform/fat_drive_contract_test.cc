// The drive contract for disk images of the three sizes users keep.
#include "platform/drive_contract.h"

#include <filesystem>

#include "platform/fat_drive.h"
#include "support/fat_images.h"

namespace test {
namespace {

// Bundles a name with two callbacks, one that builds an image and opens a drive on it, one that
// deletes that image. Both must use the same file name, and kind is captured by value because the
// callback runs after this function returns.
DriveMaker image_maker(FatImageKind kind) {
  return {fat_image_kind_name(kind),
          [kind](const TempDir& scratch) -> std::unique_ptr<dos::Drive> {
            return std::make_unique<dos::FatImageDrive>(make_fat_image(scratch, "disk.img", kind));
          },
          [](const TempDir& scratch) { std::filesystem::remove(scratch / "disk.img"); }};
}

// Runs the whole contract suite once for each image size.
INSTANTIATE_TEST_SUITE_P(FatImageDrive, DriveContract,
                         ::testing::Values(image_maker(FatImageKind::kFloppy360),
                                           image_maker(FatImageKind::kFloppy1440),
                                           image_maker(FatImageKind::kDisk32M)),
                         drive_maker_name);

}  // namespace
}  // namespace test
