#pragma once
// What the window tests share: a private working folder per test, small file helpers, the
// checks of a window's state; and, from tests/support/qt, the modal driver and the message
// loop run with a guard against a run that never ends.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "ModalDriver.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/qt/QtTests.h"
#include "yo/Translate.h"

namespace windows_test {

// A fresh scratch folder that is the process's working folder while the test runs, with its
// own TMPDIR inside, so that work files of parallel or earlier tests never meet.
struct WorkFolder {
  WorkFolder();

  // The full path of name inside the folder.
  QString Path(const QString& name) const { return dir.filePath(name); }

  test_support::ScratchFolder scratch;
  QDir dir;  // the same folder, as Qt names it
};

// The settings both programs remember between starts taken away, so that a window made after
// it starts as at the first start of the program (the settings folder is the test run's own).
struct FirstStart {
  FirstStart();
};

void WriteBytes(const QString& path, const std::string& bytes);
// The bytes of the file at path, or "<missing>" when there is none.
std::string ReadBytes(const QString& path);
bool Exists(const QString& path);

// The bytes of a UTF-8 text file as the programs write it: the mark, then each line and CR LF.
using test_support::Utf8File;

// A word-wrapped label at its designed place and width; its height is the designed one, or
// more where the font in use needs more lines than Tahoma.
void ExpectLabelGeometry(const QLabel& label, const QRect& designed);
// A check box at its designed place and height; wider only where its caption needs it.
void ExpectCheckBoxGeometry(const QCheckBox& checkBox, const QRect& designed);

// The widget that Tab moves the focus to from widget.
QWidget* NextTabStop(QWidget* widget);

using test_support::kLoopHung;
using test_support::RunMessageLoop;

// What the driver saw, for a failure message.
inline std::string Report(const ModalDriver& driver) { return driver.report().toStdString(); }

// Every step came, in order, as expected.
inline void ExpectAllAsExpected(const ModalDriver& driver) {
  EXPECT_TRUE(driver.done()) << Report(driver);
  for (const Seen& seen : driver.seen()) EXPECT_TRUE(seen.asExpected) << Report(driver);
}

// After a run that ended in an error or was cancelled: "Go" is there for the next run,
// "Quit" to end the program, and no run is working.
template <class Form>
void ExpectStopped(const Form& form) {
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.QuitButton->isEnabled());
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Quit"));
  EXPECT_FALSE(form.Running());
  EXPECT_FALSE(form.Panel->CancelButton->isEnabled());
}

// After a finished run: Go is there for the next run, "Finished" ends the program.
template <class Form>
void ExpectFinished(const Form& form) {
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_TRUE(form.QuitButton->isEnabled());
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Finished"));
  EXPECT_FALSE(form.Running());
}

// The messages in Russian from the build tree's catalogue while it lives; then the test
// process's locale as it was.
class RussianMessages {
 public:
  RussianMessages() : messages_(std::setlocale(LC_MESSAGES, nullptr)), characters_(std::setlocale(LC_CTYPE, nullptr)) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LANGUAGE");
    ::setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    yo::StartTranslations(YO_LOCALE_BUILD_DIR);
    chosen_ = std::setlocale(LC_MESSAGES, nullptr);
  }
  ~RussianMessages() {
    ::unsetenv("LC_MESSAGES");
    std::setlocale(LC_MESSAGES, messages_.c_str());
    std::setlocale(LC_CTYPE, characters_.c_str());
  }
  RussianMessages(const RussianMessages&) = delete;
  RussianMessages& operator=(const RussianMessages&) = delete;
  bool Chosen() const { return chosen_ == "ru_RU.UTF-8"; }

 private:
  std::string messages_;
  std::string characters_;
  std::string chosen_;
};

}  // namespace windows_test
