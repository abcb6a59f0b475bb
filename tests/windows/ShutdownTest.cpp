// A whole program in a child process, from the start of the collation service to the exit:
// StartCollation, the application, the window, one full run answered as a user would, "Finished",
// the window and the application destroyed, StopCollation (ICU's u_cleanup), the exit with the
// static clean-up of Qt, which links the same ICU. The child must exit with status 0 and print
// no report of a sanitizer (in a build with YO_SANITIZE=ON every use of freed memory, leak or
// undefined behaviour is reported).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "ChildRuns.h"
#include "Fixtures.h"
#include "WindowTestSupport.h"

namespace windows_test {
namespace {

struct ChildResult {
  bool finished = false;
  int exitCode = -1;
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  QString output;
};

ChildResult RunChildProcess(const char* which, const WorkFolder& folder) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(which));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("TMPDIR"), folder.Path(QStringLiteral("tmp")));
  child.setProcessEnvironment(environment);
  child.setWorkingDirectory(folder.dir.path());
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), QStringList());
  ChildResult result;
  result.finished = child.waitForFinished(180000);
  if (!result.finished) child.kill(), child.waitForFinished();
  result.exitCode = child.exitCode();
  result.exitStatus = child.exitStatus();
  result.output = QString::fromUtf8(child.readAll());
  return result;
}

// The marks that AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer print.
bool HasSanitizerReport(const QString& output) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                           "runtime error:", "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"})
    if (output.contains(QString::fromLatin1(mark))) return true;
  return false;
}

void ExpectCleanExit(const ChildResult& child) {
  const std::string output = child.output.toStdString();
  ASSERT_TRUE(child.finished) << output;
  EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode, 0) << output;
  EXPECT_TRUE(child.output.contains(QString::fromLatin1(kChildRunOk))) << output;
  EXPECT_FALSE(HasSanitizerReport(child.output)) << output;
}

TEST(ShutDown, LexpandStartsRunsAndQuitsCleanlyAroundIcuCleanUp) {
  WorkFolder folder;
  WriteBytes(folder.Path(QStringLiteral("kelmora.txt")), kDictionary);
  const ChildResult child = RunChildProcess(kChildLexpand, folder);
  ExpectCleanExit(child);
  EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("kelmora_forms.txt"))), Utf8File(kFormsList));
  EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("yo_forms.txt"))), Utf8File(kYoList));
}

TEST(ShutDown, YofindStartsRunsAndQuitsCleanlyAroundIcuCleanUp) {
  WorkFolder folder;
  ASSERT_FALSE(folder.dir.path().contains(QLatin1Char('.')));
  WriteBytes(folder.Path(QStringLiteral("story.txt")), kText);
  WriteBytes(folder.Path(QStringLiteral("kelmora_forms_e.txt")), Utf8File(kYoList));
  const ChildResult child = RunChildProcess(kChildYofind, folder);
  ExpectCleanExit(child);
  EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("story_hits.txt"))),
            ExpectedHits(folder.Path(QStringLiteral("story")).toStdString()));
}

}  // namespace
}  // namespace windows_test
