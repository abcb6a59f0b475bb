#include "yofind/Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <stdexcept>

#include "collation/Sort.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FormLook.h"
#include "platform/qt/RunGuard.h"
#include "platform/qt/WindowApp.h"
#include "yofind/Run.h"
#include "yofind/Utils.h"

namespace yofind {

TForm1* Form1 = nullptr;

namespace {

const char16_t kLabel1Caption[] =
    u"Program to read a Russian text and find wordforms containing the letter \"e\", for which "
    u"kelmora_forms_e has a matching word with \"ё\".   If the text is in xxxx.txt , the output "
    u"will be in xxxx_hits.txt .";

const char16_t kLabel2Caption[] =
    u"If this box is checked, a word containing a hyphen will be treated as separate words.  "
    u"Recommended to leave checked, unless the text already has such words split (either by a "
    u"space or by a plus sign, eg. по-+моему, что+-нибудь).";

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

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  platform::qt::SetUpForm(*this, QStringLiteral("Form1"), 554, 292);

  GoButton = platform::qt::MakeButton(this, "GoButton", QStringLiteral("Go"), 224, 168);
  QuitButton = platform::qt::MakeButton(this, "QuitButton", QStringLiteral("Quit"), 224, 208);
  OpenDialog1 = platform::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  Label1 = MakeLabel(this, "Label1", kLabel1Caption, 78, 40, 393, 39);
  SplitCheckBox = new QCheckBox(QStringLiteral("  Split word at hyphen"), this);
  SplitCheckBox->setObjectName(QStringLiteral("SplitCheckBox"));
  SplitCheckBox->setGeometry(200, 85, 129, 20);
  SplitCheckBox->setChecked(true);
  platform::qt::FitToText(*SplitCheckBox);
  Label2 = MakeLabel(this, "Label2", kLabel2Caption, 80, 111, 391, 39);
  setTabOrder(GoButton, QuitButton);
  setTabOrder(QuitButton, SplitCheckBox);

  connect(GoButton, &QPushButton::clicked, this, &TForm1::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &TForm1::QuitButtonClick);
  connect(SplitCheckBox, &QCheckBox::clicked, this, &TForm1::SplitCheckBoxClick);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormActivate() { Utils::SplitAtHyphen = SplitCheckBox->isChecked(); }

void TForm1::SplitCheckBoxClick() { Utils::SplitAtHyphen = SplitCheckBox->isChecked(); }

void TForm1::QuitButtonClick() { QCoreApplication::quit(); }

void TForm1::GoButtonClick() {
  QuitButton->setEnabled(false);
  GoButton->setEnabled(false);  // for good: each start of the program allows one run
  Running = true;
  const platform::qt::RunResult result =
      platform::qt::GuardedRun([this] { return RunCheck(*this); });
  Running = false;
  if (result.end == platform::qt::RunEnd::Finished) {
    QuitButton->setText(QStringLiteral("Finished"));
    QuitButton->setEnabled(true);
  }
  if (platform::qt::EndProgramIfAsked(result)) return;
  if (ClosedDuringRun) QCoreApplication::quit();
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  if (Running)
    ClosedDuringRun = true;  // GoButtonClick ends the program when the run is over
  else
    QCoreApplication::quit();
}

std::optional<std::string> TForm1::AskOpenFile(const std::u16string& title) {
  return platform::qt::AskFileName(*OpenDialog1, title);
}

std::optional<std::string> TForm1::AskSaveFile(const std::u16string&) {
  // The check writes its hits file next to the text, under a name it makes itself.
  throw std::logic_error("The checker has no file-save dialog.");
}

int RunWindowApp(int& argc, char** argv) {
  return platform::qt::RunMainWindowWithin(Sort::StartCollation, Sort::StopCollation, argc, argv, [] {
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    return form;
  });
}

}  // namespace yofind
