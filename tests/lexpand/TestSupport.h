#pragma once
// The converter tests' former scratch fixture and file helpers, kept only for the two test
// files that still use them (BatchTest.cpp, WriteBehindTest.cpp) until they move to
// tests/support; every other test uses test_support::InScratchFolder, ReadBytes and
// WriteBytes and tests/lexpand/LexpandTestSupport.h directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/lexpand/LexpandTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace lexpand_test {

using test_support::ReadBytes;
using test_support::WriteBytes;

// Runs each test in a fresh empty folder (with no tmp/ in it, unlike InScratchFolder),
// which is the current folder while the test runs; dir_ is its path.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace();
    dir_ = folder_->Root();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    folder_.reset();
  }
  std::string Path(const std::string& name) const { return folder_->Path(name); }
  std::filesystem::path dir_;

 private:
  std::optional<test_support::ScratchFolder> folder_;
  std::filesystem::path previous_;
};

}  // namespace lexpand_test
