// The converter's window, driven as a user would: its buttons clicked, its dialogs and
// message boxes answered, and the files of a run checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QtTest/QTest>

#include "Fixtures.h"
#include "ModalDriver.h"
#include "WindowTestSupport.h"
#include "lexpand/ConverterWindow.h"

namespace windows_test {
namespace {

using lexpand::ConverterWindow;

class LexpandWindow : public testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder.Path(QStringLiteral("kelmora.txt")), kDictionary);
    form.show();
  }
  QString Path(const char* name) const { return folder.Path(QString::fromUtf8(name)); }
  void ClickGo() { QTest::mouseClick(form.GoButton, Qt::LeftButton); }

  WorkFolder folder;
  ConverterWindow form;
};

TEST_F(LexpandWindow, HasTheControlsOfItsDesignInReadyState) {
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form.size(), QSize(554, 292));
  EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.font().pixelSize(), 11);

  // The window's parts, found by their object names.
  const auto* description = form.findChild<QLabel*>(QStringLiteral("Label1"));
  auto* dictionaryDialog = form.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
  auto* outputDialog = form.findChild<QFileDialog*>(QStringLiteral("SaveDialog1"));
  ASSERT_NE(description, nullptr);
  ASSERT_NE(dictionaryDialog, nullptr);
  ASSERT_NE(outputDialog, nullptr);

  ExpectLabelGeometry(*description, QRect(64, 40, 441, 41));
  EXPECT_EQ(description->text(),
            QStringLiteral("Program to read Kelmora's \"lemmas and forms\" file, kelmora.txt; "
                           "and to output (1) a file of forms and lemmas, kelmora_forms.txt; "
                           "and (2) as for (1) except containing only forms with the letter ё, "
                           "kelmora_forms_e.txt."));

  EXPECT_EQ(form.GoButton->geometry(), QRect(248, 104, 75, 25));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("Go"));
  EXPECT_TRUE(form.GoButton->isEnabled());
  EXPECT_EQ(form.QuitButton->geometry(), QRect(248, 152, 75, 25));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("Quit"));
  EXPECT_FALSE(form.QuitButton->isEnabled());
  form.QuitButton->setEnabled(true);  // a disabled button is no tab stop
  EXPECT_EQ(NextTabStop(form.GoButton), form.QuitButton);
  form.QuitButton->setEnabled(false);

  EXPECT_EQ(dictionaryDialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(outputDialog->acceptMode(), QFileDialog::AcceptSave);
  for (QFileDialog* dialog : {dictionaryDialog, outputDialog}) {
    EXPECT_EQ(dialog->defaultSuffix(), QString());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
  }
}

TEST_F(LexpandWindow, AFullRunWritesBothListsAndEndsFinished) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      Message(QStringLiteral("About to sort 3")),
                      Message(QStringLiteral("Sorting done")),
                      FileDialog(kSaveFormsTitle, Path("kelmora_forms.txt")),
                      FileDialog(kSaveYoTitle, Path("kelmora_forms_e.txt"))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ASSERT_EQ(driver.seen().size(), 5u);
  EXPECT_EQ(driver.seen()[0].filledIn, QString()) << "the open dialog starts empty";
  EXPECT_EQ(driver.seen()[3].filledIn, QString()) << "the save dialog starts empty";
  EXPECT_TRUE(driver.seen()[4].filledIn.endsWith(QStringLiteral("kelmora_forms.txt")))
      << "the second save starts with the forms list's name: " << Report(driver);

  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("kelmora_forms.txt")), Utf8File(kFormsList));
  EXPECT_EQ(ReadBytes(Path("kelmora_forms_e.txt")), Utf8File(kYoList));
  // The work files stay in the working folder.
  EXPECT_TRUE(Exists(QStringLiteral("workfile1.txt")));
  EXPECT_TRUE(Exists(QStringLiteral("workfile2.txt")));

  // "Go" is gone for good: a click on it shows nothing and changes nothing.
  ModalDriver none({});
  ClickGo();
  EXPECT_TRUE(none.seen().empty()) << Report(none);
  ExpectFinished(form);

  // "Finished" ends the program.
  EXPECT_EQ(RunMessageLoop([&] { QTest::mouseClick(form.QuitButton, Qt::LeftButton); }), 0);
}

TEST_F(LexpandWindow, TheSameNameForBothOutputsEndsWithTheYoFormList) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("kelmora.txt")),
                      Message(QStringLiteral("About to sort 3")),
                      Message(QStringLiteral("Sorting done")),
                      FileDialog(kSaveFormsTitle, Path("out.txt")),
                      FileDialog(kSaveYoTitle, kKeepFilledIn), ReplaceQuestion()});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectFinished(form);
  EXPECT_EQ(ReadBytes(Path("out.txt")), Utf8File(kYoList));
}

TEST_F(LexpandWindow, AMissingDictionaryStopsTheRunBeforeAnyFileIsWritten) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, Path("nothing.txt")),
                      Error(QStringLiteral("File does not exist."))});
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files), QStringList{"kelmora.txt"});
}

// Which of the three dialogs the user cancels.
class LexpandCancel : public LexpandWindow, public testing::WithParamInterface<int> {};

TEST_P(LexpandCancel, ACancelledDialogStopsTheRunAndWritesOverNothingUnchosen) {
  const int cancelled = GetParam();
  WriteBytes(Path("forms.txt"), "old forms");
  WriteBytes(Path("yo.txt"), "old yo");
  std::deque<Step> steps{FileDialog(kOpenDictionaryTitle,
                                    cancelled == 0 ? std::nullopt
                                                   : std::optional<QString>(Path("kelmora.txt")))};
  if (cancelled >= 1) {
    steps.push_back(Message(QStringLiteral("About to sort 3")));
    steps.push_back(Message(QStringLiteral("Sorting done")));
    if (cancelled == 1) {
      steps.push_back(FileDialog(kSaveFormsTitle, std::nullopt));
    } else {
      steps.push_back(FileDialog(kSaveFormsTitle, Path("forms.txt")));
      steps.push_back(ReplaceQuestion());
      steps.push_back(FileDialog(kSaveYoTitle, std::nullopt));  // it offers forms.txt
    }
  }
  ModalDriver driver(steps);
  ClickGo();
  ExpectAllAsExpected(driver);
  ExpectStopped(form);
  EXPECT_EQ(ReadBytes(Path("forms.txt")), cancelled == 2 ? Utf8File(kFormsList) : "old forms");
  EXPECT_EQ(ReadBytes(Path("yo.txt")), "old yo");
  if (cancelled == 0) {
    EXPECT_FALSE(Exists(QStringLiteral("workfile1.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LexpandCancel, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0   ? "Open"
                                              : info.param == 1 ? "SaveForms"
                                                                : "SaveYoForms");
                         });

TEST_F(LexpandWindow, ClosingTheWindowEndsTheProgramWhenReady) {
  EXPECT_EQ(RunMessageLoop([&] { form.close(); }), 0);
}

TEST_F(LexpandWindow, ClosingTheWindowEndsTheProgramWhenStopped) {
  ModalDriver driver({FileDialog(kOpenDictionaryTitle, std::nullopt)});
  ClickGo();
  ExpectStopped(form);
  EXPECT_EQ(RunMessageLoop([&] { form.close(); }), 0);
}

}  // namespace
}  // namespace windows_test
