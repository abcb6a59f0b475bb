// The Qt layer of the platform: message boxes, the error box, the throttled event pump, the
// guard around a run and the file dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFileDialog>
#include <QMessageBox>
#include <QFile>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <clocale>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "windows/qt/FileDialogs.h"
#include "windows/qt/FormLook.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/RunGuard.h"
#include "windows/qt/WindowApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/qt/ModalDriver.h"
#include "tests/support/qt/QtTests.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

TEST(MessageBoxes, ShowMessageShowsAModalBoxWithTheTextAsItIsAndOneOkButton) {
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
  bool modal = false;
  ModalDriver driver({Message(QStringLiteral("<b>Lemma</b> & \"x\" — ё"))});
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      buttons = box->standardButtons();
      format = box->textFormat();
      modal = box->isModal();
    }
  });
  look.start(1);
  platform::ShowMessage(std::u16string(u"<b>Lemma</b> & \"x\" — ё"));
  look.stop();
  ASSERT_TRUE(driver.done()) << driver.report().toStdString();
  EXPECT_TRUE(driver.seen().at(0).asExpected) << driver.report().toStdString();
  EXPECT_EQ(buttons, QMessageBox::Ok);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_TRUE(modal);
}

TEST(MessageBoxes, ErrorBoxCarriesTheErrorSignAndTheMessage) {
  ModalDriver driver({Error(QStringLiteral("File does not exist."))});
  windows::qt::ShowErrorBox(u"File does not exist.");
  ASSERT_EQ(driver.seen().size(), 1u);
  EXPECT_EQ(driver.seen()[0].kind, ModalKind::ErrorBox);
  EXPECT_TRUE(driver.seen()[0].asExpected) << driver.report().toStdString();
}

struct GuardCase {
  const char* name;
  std::function<bool()> run;
  windows::qt::RunEnd end;
  int exitCode;
  std::optional<Step> box;  // the box the user sees, if any
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class RunGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(RunGuardTest, SortsOutHowTheRunEndedAndShowsWhatTheUserMustSee) {
  const GuardCase& c = GetParam();
  std::deque<Step> steps;
  if (c.box) steps.push_back(*c.box);
  ModalDriver driver(steps);
  const windows::qt::RunResult result = windows::qt::GuardedRun(c.run);
  EXPECT_EQ(result.end, c.end);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_TRUE(driver.done()) << driver.report().toStdString();
  ASSERT_EQ(driver.seen().size(), c.box ? 1u : 0u) << driver.report().toStdString();
  if (c.box) {
    EXPECT_TRUE(driver.seen()[0].asExpected) << driver.report().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunGuardTest,
    testing::Values(GuardCase{"Finished", [] { return true; }, windows::qt::RunEnd::Finished, 0, {}},
                    GuardCase{"Cancelled", [] { return false; }, windows::qt::RunEnd::Stopped, 0, {}},
                    GuardCase{"RunError", []() -> bool { throw platform::RunError("File does not exist."); },
                              windows::qt::RunEnd::Stopped, 0, Error(QStringLiteral("File does not exist."))},
                    GuardCase{"IoError",
                              []() -> bool { throw platform::IoError("Cannot open x: No such file or directory"); },
                              windows::qt::RunEnd::Stopped, 0,
                              Error(QStringLiteral("Cannot open x: No such file or directory"))},
                    GuardCase{"Refusal",
                              []() -> bool {
                                throw platform::EndProgramError("File workfile0.txt already exists. Not overwritten.");
                              },
                              windows::qt::RunEnd::EndProgram, 0,
                              Error(QStringLiteral("File workfile0.txt already exists. Not overwritten."))},
                    GuardCase{"Halted", []() -> bool { throw yo::Halted(); }, windows::qt::RunEnd::EndProgram, 1, {}},
                    GuardCase{"OtherError", []() -> bool { throw std::runtime_error("out of range"); },
                              windows::qt::RunEnd::Stopped, 0, Error(QStringLiteral("out of range"))}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(RunGuard, EndingTheProgramEndsTheMessageLoopWithTheExitCode) {
  const int status = RunMessageLoop([] { windows::qt::EndProgramIfAsked({windows::qt::RunEnd::EndProgram, 7}); });
  EXPECT_EQ(status, 7);
}

TEST(FileDialogs, ConfirmedNameIsReturnedAndFilledInNextTimeCancelGivesNothing) {
  const ScratchFolder folder;
  QWidget parent;
  QFileDialog* dialog = windows::qt::MakeFileDialog(&parent, QFileDialog::AcceptSave);
  const QString first = QString::fromStdString(folder.Path("first.txt"));
  {
    ModalDriver driver({FileDialog(QStringLiteral("Save one"), first)});
    EXPECT_EQ(windows::qt::AskFileName(*dialog, u"Save one"), first.toStdString());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_TRUE(driver.seen()[0].asExpected) << driver.report().toStdString();
    EXPECT_EQ(driver.seen()[0].filledIn, QString()) << "nothing confirmed yet";
  }
  {
    ModalDriver driver({FileDialog(QStringLiteral("Save two"), std::nullopt)});
    EXPECT_EQ(windows::qt::AskFileName(*dialog, u"Save two"), std::nullopt);
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].filledIn, QStringLiteral("first.txt"));
  }
  {
    // A cancel confirms nothing: the last confirmed name is still the one filled in.
    ModalDriver driver({FileDialog(QStringLiteral("Save three"), kKeepFilledIn)});
    EXPECT_EQ(windows::qt::AskFileName(*dialog, u"Save three"), first.toStdString());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].filledIn, QStringLiteral("first.txt"));
  }
}

TEST(FileDialogs, OpenDialogTakesATypedNameOfAFileThatDoesNotExist) {
  const ScratchFolder folder;
  QWidget parent;
  QFileDialog* dialog = windows::qt::MakeFileDialog(&parent, QFileDialog::AcceptOpen);
  const QString missing = QString::fromStdString(folder.Path("missing.txt"));
  ModalDriver driver({FileDialog(QStringLiteral("Open"), missing)});
  EXPECT_EQ(windows::qt::AskFileName(*dialog, u"Open"), missing.toStdString());
  EXPECT_TRUE(driver.done()) << driver.report().toStdString();
}

TEST(FormLook, AWrappedLabelGrowsDownToHoldAllItsLinesAndNeverShrinks) {
  QWidget form;
  windows::qt::SetUpForm(form, QStringLiteral("Form1"), 554, 292);
  QLabel roomy(QStringLiteral("Go"), &form);
  roomy.setWordWrap(true);
  roomy.setGeometry(10, 20, 300, 41);
  windows::qt::FitToText(roomy);
  EXPECT_EQ(roomy.geometry(), QRect(10, 20, 300, 41));

  QLabel crowded(QStringLiteral("word ").repeated(40), &form);
  crowded.setWordWrap(true);
  crowded.setGeometry(10, 20, 100, 13);
  windows::qt::FitToText(crowded);
  EXPECT_EQ(crowded.pos(), QPoint(10, 20));
  EXPECT_EQ(crowded.width(), 100);
  EXPECT_GT(crowded.height(), 13 * 5) << "forty words in 100 pixels take many lines";
  EXPECT_EQ(crowded.height(), crowded.heightForWidth(100));
}

TEST(FormLook, ACheckBoxWidensToShowItsWholeCaption) {
  QWidget form;
  windows::qt::SetUpForm(form, QStringLiteral("Form1"), 554, 292);
  QCheckBox box(QStringLiteral("  Split word at hyphen"), &form);
  box.setGeometry(200, 85, 20, 20);
  windows::qt::FitToText(box);
  EXPECT_EQ(box.pos(), QPoint(200, 85));
  EXPECT_EQ(box.height(), 20);
  EXPECT_EQ(box.width(), box.sizeHint().width());
  EXPECT_GT(box.width(), 20);
}

TEST(FormLook, MainWindowsAskForTahomaElevenPixelsHighOnTheButtonFaceColour) {
  QWidget form;
  windows::qt::SetUpForm(form, QStringLiteral("Form1"), 554, 292);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form.size(), QSize(554, 292));
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
}

}  // namespace

// Qt's own texts follow the desktop's language where Qt has a translation for it.
TEST(QtTranslation, LoadsQtsOwnTranslationForTheLocaleWhereThereIsOne) {
  QTranslator none;
  EXPECT_FALSE(windows::qt::LoadQtTranslation(none, QLocale::c())) << "Qt's texts are English already";
  const QString russian = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
  if (!QFile::exists(russian)) GTEST_SKIP() << "Qt's translations are not installed";
  QTranslator translator;
  ASSERT_TRUE(windows::qt::LoadQtTranslation(translator, QLocale(QLocale::Russian, QLocale::Russia)));
  const QString cancel = translator.translate("QPlatformTheme", "Cancel");
  EXPECT_FALSE(cancel.isEmpty());
  EXPECT_NE(cancel, QStringLiteral("Cancel"));
}

// A Russian user's locale, as QApplication sets it from the environment, gives "," as the
// decimal sign: the context model's figures ("0.5") would no longer read.
TEST(WindowApp, PreparingTheApplicationKeepsNumbersInTheCLocale) {
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr)
    FAIL() << "the system has no locale ru_RU.UTF-8: run scripts/make-locales";
  EXPECT_EQ(std::stod("0.5x", nullptr), 0.0);  // what the Russian locale reads: the fault
  windows::qt::PrepareApplication();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C");
  std::size_t used = 0;
  EXPECT_EQ(std::stod("0.5", &used), 0.5);
  EXPECT_EQ(used, 3u);
  std::setlocale(LC_NUMERIC, numeric.c_str());
}

}  // namespace test_support
