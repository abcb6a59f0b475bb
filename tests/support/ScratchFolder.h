#pragma once
// A fresh, empty folder for one test, removed with everything in it at the end; and the
// whole-file reads and writes that tests use to set up inputs and look at outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// The bytes of the file at path; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Writes bytes as the whole file at path; throws std::runtime_error when it cannot.
void WriteBytes(const std::string& path, const std::string& bytes);
// Whether something (a file, a folder, a link, even a dangling one) has this name.
bool PathExists(const std::string& path);
// The names in folder, sorted; empty when it cannot be listed.
std::vector<std::string> ListNames(const std::string& folder);
// The bytes of a UTF-8 text file as the programs write it: EF BB BF, then each line and CR LF.
std::string Utf8File(const std::vector<std::string>& lines);

// A folder made with mkdtemp under the system's temporary folder. With kEnter it is the
// current folder and holds "tmp", which is TMPDIR, while it lives; both are restored after.
class ScratchFolder {
 public:
  enum Mode { kStayOutside, kEnter };
  explicit ScratchFolder(Mode mode = kStayOutside, const std::string& prefix = "yotest");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Root() const { return root_; }  // absolute, no trailing "/"
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const { return ReadBytes(Path(name)); }
  bool Exists(const std::string& name) const { return PathExists(Path(name)); }
  // The names in the folder, sorted ("tmp" among them when entered).
  std::vector<std::string> Names() const { return ListNames(root_); }

 private:
  std::string root_;
  std::optional<std::filesystem::path> previousDir_;
  std::optional<std::string> previousTmpdir_;
  bool hadTmpdir_ = false;
};

// A GoogleTest fixture whose every test runs inside its own entered ScratchFolder.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override { folder_.emplace(ScratchFolder::kEnter); }
  void TearDown() override { folder_.reset(); }
  std::string Root() const { return folder_->Root(); }
  std::string Path(const std::string& name) const { return folder_->Path(name); }
  std::string Write(const std::string& name, const std::string& bytes) const { return folder_->Write(name, bytes); }
  std::string Read(const std::string& name) const { return folder_->Read(name); }
  bool Exists(const std::string& name) const { return folder_->Exists(name); }
  std::vector<std::string> Names() const { return folder_->Names(); }

 private:
  std::optional<ScratchFolder> folder_;
};

}  // namespace test_support
