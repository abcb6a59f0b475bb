#include "yofind/CheckerWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>

#include <memory>
#include <stdexcept>
#include <string>

#include "collation/Collation.h"
#include "platform/Utf.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FormLook.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RunGuard.h"
#include "platform/qt/WindowApp.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "yofind/Check.h"
#include "yofind/DefaultYoList.h"
#include "yofind/ResultsWindow.h"

namespace yofind {


namespace {

const char16_t kDescription[] =
    u"Program to read a Russian text and find wordforms containing the letter \"e\", for which "
    u"kelmora_forms_e has a matching word with \"ё\".   If the text is in xxxx.txt , the output "
    u"will be in xxxx_hits.txt .";

// Asked when the text chosen is plainly not UTF-8: read it in the encoding the detector
// proposes, or as UTF-8 as always. Without a proposal there is nothing to offer.
std::string AskEncoding(const std::string& proposed) {
  if (proposed.empty()) return "UTF-8";
  const std::u16string text = u"The text does not look like UTF-8; it seems to be in " +
                              platform::Utf8ToUtf16(proposed) + u". Read it as " +
                              platform::Utf8ToUtf16(proposed) + u"?";
  // No parent, as the other boxes of a run: the box stays usable when the window has gone.
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                  platform::qt::ToQString(text), QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes ? proposed : "UTF-8";
}

const char16_t kSplitHint[] =
    u"If this box is checked, a word containing a hyphen will be treated as separate words.  "
    u"Recommended to leave checked, unless the text already has such words split (either by a "
    u"space or by a plus sign, eg. по-+моему, что+-нибудь).";

// How the corpus reading's hint names the plain reading in the window.
const char16_t kPlainReadingName[] = u"the box \"Plain text, no corpus mark-up\" ticked";

QLabel* MakeLabel(QWidget* form, const char* name, const char16_t* caption, int left, int top,
                  int width, int height) {
  auto* label = new QLabel(QString::fromUtf16(caption), form);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, height);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  platform::qt::FitToText(*label);
  return label;
}

}  // namespace

CheckerWindow::CheckerWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  platform::qt::SetUpForm(*this, QStringLiteral("Form1"), 554, 292);

  GoButton = platform::qt::MakeButton(this, "GoButton", QStringLiteral("Go"), 224, 168);
  QuitButton = platform::qt::MakeButton(this, "QuitButton", QStringLiteral("Quit"), 224, 208);
  textDialog_ = platform::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  textDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  descriptionLabel_ = MakeLabel(this, "Label1", kDescription, 78, 40, 393, 39);
  SplitCheckBox = new QCheckBox(QStringLiteral("  Split word at hyphen"), this);
  SplitCheckBox->setObjectName(QStringLiteral("SplitCheckBox"));
  SplitCheckBox->setGeometry(200, 85, 129, 20);
  SplitCheckBox->setChecked(true);
  platform::qt::FitToText(*SplitCheckBox);
  splitHintLabel_ = MakeLabel(this, "Label2", kSplitHint, 80, 111, 391, 39);
  PlainCheckBox = new QCheckBox(QStringLiteral("  Plain text, no corpus mark-up"), this);
  PlainCheckBox->setObjectName(QStringLiteral("PlainCheckBox"));
  PlainCheckBox->setGeometry(200, 250, 200, 20);
  platform::qt::FitToText(*PlainCheckBox);
  setTabOrder(GoButton, QuitButton);
  setTabOrder(QuitButton, SplitCheckBox);
  setTabOrder(SplitCheckBox, PlainCheckBox);

  connect(GoButton, &QPushButton::clicked, this, &CheckerWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &CheckerWindow::QuitButtonClick);
  connect(SplitCheckBox, &QCheckBox::clicked, this, &CheckerWindow::SplitCheckBoxClick);
}

CheckerWindow::~CheckerWindow() = default;

void CheckerWindow::WindowActivate() { splitAtHyphen_ = SplitCheckBox->isChecked(); }

void CheckerWindow::SplitCheckBoxClick() { splitAtHyphen_ = SplitCheckBox->isChecked(); }

void CheckerWindow::QuitButtonClick() { QCoreApplication::quit(); }

void CheckerWindow::GoButtonClick() {
  QuitButton->setEnabled(false);
  GoButton->setEnabled(false);  // for good: each start of the program allows one run
  running_ = true;
  const DefaultYoListChoice yoList = ChooseDefaultYoList();
  std::optional<CheckedText> checked;  // for the results window
  const platform::qt::RunResult result = platform::qt::GuardedRun([this, &yoList, &checked] {
    CheckOptions options;
    options.yoListPath = yoList.path;
    options.splitAtHyphen = &splitAtHyphen_;
    options.plainText = PlainCheckBox->isChecked();
    options.plainReadingName = kPlainReadingName;
    options.askEncoding = AskEncoding;
    Check check(options);
    if (!check.Run(*this)) return false;
    checked = CheckedTextOf(check, options);
    return true;
  });
  running_ = false;
  if (result.end == platform::qt::RunEnd::Finished) {
    QuitButton->setText(QStringLiteral("Finished"));
    QuitButton->setEnabled(true);
    if (yoList.installed)
      platform::ShowMessage(u"Finished with the default ё-form list " + platform::Utf8ToUtf16(yoList.path));
    if (checked && !closedDuringRun_) OpenResultsWindow(*this, *checked);
  }
  if (platform::qt::EndProgramIfAsked(result)) return;
  if (closedDuringRun_) QCoreApplication::quit();
}

bool CheckerWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) WindowActivate();
  return QWidget::event(event);
}

void CheckerWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (running_)
    closedDuringRun_ = true;  // GoButtonClick ends the program when the run is over
  else
    QCoreApplication::quit();
}

std::optional<std::string> CheckerWindow::AskOpenFile(const std::u16string& title) {
  return platform::qt::AskFileName(*textDialog_, title);
}

std::optional<std::string> CheckerWindow::AskSaveFile(const std::u16string&) {
  // The check writes its hits file next to the text, under a name it makes itself.
  throw std::logic_error("The checker has no file-save dialog.");
}

int RunWindowApp(int& argc, char** argv) {
  return platform::qt::RunMainWindowWithin(collation::StartCollation, collation::StopCollation, argc, argv, [] {
    return std::make_unique<CheckerWindow>();
  });
}

}  // namespace yofind
