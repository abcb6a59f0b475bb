#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

CaseFolder::CaseFolder() : folder_(ScratchFolder::kStayOutside, "hostile") {
  work_ = folder_.Path("work");
  tmp_ = folder_.Path("tmp");
  fs::create_directory(work_);
  fs::create_directory(tmp_);
}

void CaseFolder::Write(const std::string& name, const std::string& bytes) const { WriteBytes(Path(name), bytes); }

std::string CaseFolder::Read(const std::string& name) const { return ReadBytes(Path(name)); }

bool CaseFolder::Exists(const std::string& name) const { return PathExists(Path(name)); }

std::vector<std::string> CaseFolder::Names() const { return ListNames(work_); }

std::vector<std::string> CaseFolder::LeftoverPartFiles() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".part") != std::string::npos) found.push_back(name);
  }
  return found;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const CaseFolder& folder,
                   const std::string& outputs, rlim_t fileSizeLimit, rlim_t memoryLimit) {
  const std::string outPath = folder.Root() + "/" + outputs + ".stdout.txt";
  const std::string errPath = folder.Root() + "/" + outputs + ".stderr.txt";
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.Work().c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("TMPDIR", folder.Tmp().c_str(), 1);
    // A test started in the background may have these ignored, which a program keeps.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    if (fileSizeLimit > 0) {
      // Without this the first write beyond the limit would kill the program (SIGXFSZ);
      // ignored, it fails with EFBIG as a write to a full disk fails with ENOSPC.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (memoryLimit > 0) {
      const rlimit limit{memoryLimit, memoryLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

RunResult WaitForProgram(pid_t pid, const CaseFolder& folder, const std::string& outputs) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  RunResult result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.stdOut = ReadBytes(folder.Root() + "/" + outputs + ".stdout.txt");
  result.stdErr = ReadBytes(folder.Root() + "/" + outputs + ".stderr.txt");
  return result;
}

bool WaitUntilStopped(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, WUNTRACED) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  return WIFSTOPPED(status);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const CaseFolder& folder,
                     rlim_t fileSizeLimit, rlim_t memoryLimit) {
  return WaitForProgram(StartProgram(program, args, folder, "run", fileSizeLimit, memoryLimit), folder, "run");
}

}  // namespace test_support
