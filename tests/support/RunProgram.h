#pragma once
// Runs one of the real programs in batch mode in a folder of its own, as a user would, and
// gives back what it left: exit status, standard output and error, and the files.
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace test_support {

// A fresh scratch folder for one run: work/ is the current folder of the run, tmp/ its TMPDIR
// (where yofind keeps its temporary word file). Removed with everything in it at the end.
class CaseFolder {
 public:
  CaseFolder();
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const std::string& Work() const { return work_; }  // absolute, no trailing "/"
  const std::string& Tmp() const { return tmp_; }
  // Holds work/, tmp/ and what the run printed (run.stdout.txt, run.stderr.txt and those of runs started by name).
  const std::string& Root() const { return folder_.Root(); }
  std::string Path(const std::string& name) const { return work_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names in work/, sorted.
  std::vector<std::string> Names() const;
  // Names in work/ that look like a temporary file of a write that was not finished.
  std::vector<std::string> LeftoverPartFiles() const;

 private:
  ScratchFolder folder_;
  std::string work_;
  std::string tmp_;
};

struct RunResult {
  int status = -1;     // the exit status; -1 if the program did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string stdOut;  // as bytes
  std::string stdErr;  // as UTF-8 bytes
};

// Runs program with args in folder.Work(), TMPDIR set to folder.Tmp(), standard input from
// /dev/null. fileSizeLimit > 0 caps every file the program writes at that many bytes, as a
// full disk would: a write beyond it fails with EFBIG. memoryLimit > 0 caps the program's
// address space at that many bytes, as a machine short of memory would.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const CaseFolder& folder,
                     rlim_t fileSizeLimit = 0, rlim_t memoryLimit = 0);

// The same in two halves, for runs that go on side by side or are signalled meanwhile:
// StartProgram returns the process id of the run, whose standard output and error go to
// <outputs>.stdout.txt and <outputs>.stderr.txt in folder.Root() (one name per run of the
// folder); WaitForProgram waits for it to end and gives back what it left. The run starts
// with SIGINT, SIGTERM, SIGHUP and SIGPIPE at their defaults, whatever the test was started
// with.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const CaseFolder& folder,
                   const std::string& outputs, rlim_t fileSizeLimit = 0, rlim_t memoryLimit = 0);
RunResult WaitForProgram(pid_t pid, const CaseFolder& folder, const std::string& outputs);
// Waits until the run stops itself (SIGSTOP, as tests/support/StopAtWrite.cpp has it do) or
// ends; true when it stopped, and then it stays stopped until it gets SIGCONT. When it
// ended, WaitForProgram cannot wait for it any more.
bool WaitUntilStopped(pid_t pid);

}  // namespace test_support
