// A host drive with a test's own files: every call goes to a HostDrive,
// and each file it opens or creates passes through wrap_file, where a test
// puts a WrappedFile of its own around it (one that fails or spoils some
// writes, say).  Every call of Drive is forwarded (they are all pure
// virtual, so one left out would not compile); the drive contract suite
// runs over this wrapper too.
#pragma once

#include <memory>
#include <string>

#include "platform/host_drive.h"

namespace test {

// Forwards every call to the file it wraps; tests override what they change.
class WrappedFile : public dos::DriveFile {
 public:
  explicit WrappedFile(std::unique_ptr<dos::DriveFile> file) : file_(std::move(file)) {}
  dos::DosResult<std::size_t> read(void* b, std::size_t n) override { return file_->read(b, n); }
  dos::DosResult<std::size_t> write(const void* b, std::size_t n) override {
    return file_->write(b, n);
  }
  dos::DosResult<std::uint64_t> seek(std::int64_t o, dos::SeekFrom f) override {
    return file_->seek(o, f);
  }
  dos::DosStatus get_date_time(dos::DosDate& d, dos::DosTime& t) override {
    return file_->get_date_time(d, t);
  }
  dos::DosStatus set_date_time(dos::DosDate d, dos::DosTime t) override {
    return file_->set_date_time(d, t);
  }
  dos::DosResult<dos::FileStamp> stamp() override { return file_->stamp(); }
  dos::DosStatus sync() override { return file_->sync(); }
  // Copying inside the medium would go round write(): refused.
  dos::DosResult<std::size_t> copy_to(dos::DriveFile&, std::size_t) override {
    return {0, dos::kErrInvalid};
  }
  dos::DosStatus close() override { return file_->close(); }

 private:
  // Private, so a derived class reaches the inner file through the base methods, such as
  // WrappedFile::write.
  std::unique_ptr<dos::DriveFile> file_;
};

class WrappedDrive : public dos::Drive {
 public:
  explicit WrappedDrive(std::string root) : drive_(std::move(root)) {}
  bool ready() override { return drive_.ready(); }
  dos::DosResult<std::vector<dos::DirEntry>> read_directory(std::string_view d) override {
    return drive_.read_directory(d);
  }
  dos::DosResult<std::unique_ptr<dos::DirListing>> list_directory(std::string_view d) override {
    return drive_.list_directory(d);
  }
  dos::DosResult<std::vector<dos::DirEntry>> read_subdirectories(
      std::string_view d, bool enter_pseudo, dos::DirectoryIdentity& identity) override {
    return drive_.read_subdirectories(d, enter_pseudo, identity);
  }
  dos::DosResult<dos::DirEntry> stat(std::string_view p) override { return drive_.stat(p); }
  std::string host_name(std::string_view p) override { return drive_.host_name(p); }
  bool keeps_host_names() override { return drive_.keeps_host_names(); }
  dos::DosResult<std::string> rename_host(std::string_view p, std::string_view h) override {
    return drive_.rename_host(p, h);
  }
  dos::DirectoryIdentity identity(std::string_view p) override { return drive_.identity(p); }
  dos::DosResult<std::unique_ptr<dos::DriveFile>> open(std::string_view p,
                                                       dos::OpenMode m) override {
    return wrapped(drive_.open(p, m));
  }
  dos::DosResult<std::unique_ptr<dos::DriveFile>> create(std::string_view p, std::uint8_t a,
                                                         dos::CreateMode m,
                                                         std::string_view h) override {
    return wrapped(drive_.create(p, a, m, h));
  }
  dos::DosStatus remove(std::string_view p) override { return drive_.remove(p); }
  dos::DosStatus rename(std::string_view f, std::string_view t, std::string_view h) override {
    return drive_.rename(f, t, h);
  }
  dos::DosStatus replace(std::string_view f, std::string_view t, std::string_view h) override {
    return drive_.replace(f, t, h);
  }
  dos::DosStatus make_directory(std::string_view p, std::string_view h) override {
    return drive_.make_directory(p, h);
  }
  dos::DosStatus remove_directory(std::string_view p) override {
    return drive_.remove_directory(p);
  }
  dos::DosStatus set_attributes(std::string_view p, std::uint8_t a) override {
    return drive_.set_attributes(p, a);
  }
  dos::DosResult<std::string> label() override { return drive_.label(); }
  dos::DosStatus set_label(std::string_view l) override { return drive_.set_label(l); }
  dos::DiskSpace space() override { return drive_.space(); }
  std::optional<std::string> host_path(std::string_view p) override {
    return drive_.host_path(p);
  }
  void hold_paths(bool on) override { drive_.hold_paths(on); }
  int mark_unfinished(std::string_view p) override { return drive_.mark_unfinished(p); }

 protected:
  // Receives ownership of each file that was opened or created and returns the one the caller will
  // use. An override moves it into its own WrappedFile and returns that; the default returns it
  // unwrapped. It gets neither path nor mode, so an override that depends on them has to note them
  // in open or create first.
  virtual std::unique_ptr<dos::DriveFile> wrap_file(std::unique_ptr<dos::DriveFile> file) {
    return file;
  }

 private:
  dos::DosResult<std::unique_ptr<dos::DriveFile>> wrapped(
      dos::DosResult<std::unique_ptr<dos::DriveFile>> opened) {
    // Only a successful result holds a file to wrap; a failed one goes back with its error
    // untouched and wrap_file is not called.
    if (opened.ok()) opened.value = wrap_file(std::move(opened.value));
    return opened;
  }
  dos::HostDrive drive_;
};

}  // namespace test
