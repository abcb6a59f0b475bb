/*
 * Builds the window and wires its two buttons, so that one click on "Go" carries out a whole
 * conversion. The click handler passes the window itself to RunConversion as its file dialogs, and
 * the run's questions come back through AskOpenFile once and AskSaveFile up to twice. RunWindowApp
 * supplies the application and the collation service around the window.
 */
#include "lexpand/ConverterWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <memory>

#include "collation/Collation.h"
#include "lexpand/Run.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/FormLook.h"
#include "platform/qt/RunGuard.h"
#include "platform/qt/WindowApp.h"

namespace lexpand {


namespace {

const char16_t kDescription[] =
    u"Program to read Kelmora's \"lemmas and forms\" file, kelmora.txt; and to output (1) a "
    u"file of forms and lemmas, kelmora_forms.txt; and (2) as for (1) except containing only "
    u"forms with the letter ё, kelmora_forms_e.txt.";

}  // namespace

ConverterWindow::ConverterWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  platform::qt::SetUpForm(*this, QStringLiteral("Form1"), 554, 292);

  // Being a child of the window, the label is deleted by Qt along with it, so the destructor needs
  // no code for it.
  descriptionLabel_ = new QLabel(QString::fromUtf16(kDescription), this);
  descriptionLabel_->setObjectName(QStringLiteral("Label1"));
  descriptionLabel_->setGeometry(64, 40, 441, 41);
  descriptionLabel_->setWordWrap(true);
  descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Without this, Qt would guess from the content whether the text is rich text.
  descriptionLabel_->setTextFormat(Qt::PlainText);
  platform::qt::FitToText(*descriptionLabel_);

  GoButton = platform::qt::MakeButton(this, "GoButton", QStringLiteral("Go"), 248, 104);
  QuitButton = platform::qt::MakeButton(this, "QuitButton", QStringLiteral("Quit"), 248, 152);
  QuitButton->setEnabled(false);
  setTabOrder(GoButton, QuitButton);

  // One save dialog serves both outputs, so the second opens with the forms list's name.
  dictionaryDialog_ = platform::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  dictionaryDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  outputDialog_ = platform::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  outputDialog_->setObjectName(QStringLiteral("SaveDialog1"));

  connect(GoButton, &QPushButton::clicked, this, &ConverterWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &ConverterWindow::QuitButtonClick);
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::GoButtonClick() {
  GoButton->setEnabled(false);  // for good: each start of the program allows one run
  const platform::qt::RunResult result =
      platform::qt::GuardedRun([this] { return RunConversion(*this); });
  // After any other end both buttons stay disabled, and closing the window still quits through
  // closeEvent.
  if (result.end == platform::qt::RunEnd::Finished) {
    QuitButton->setText(QStringLiteral("Finished"));
    QuitButton->setEnabled(true);
  }
  platform::qt::EndProgramIfAsked(result);
}

void ConverterWindow::QuitButtonClick() { QCoreApplication::quit(); }

void ConverterWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  QCoreApplication::quit();
}

std::optional<std::string> ConverterWindow::AskOpenFile(const std::u16string& title) {
  return platform::qt::AskFileName(*dictionaryDialog_, title);
}

// An empty result makes RunConversion return false. At the first question no forms list has been
// written yet; at the second the forms list is already complete and stays.
std::optional<std::string> ConverterWindow::AskSaveFile(const std::u16string& title) {
  return platform::qt::AskFileName(*outputDialog_, title);
}

int RunWindowApp(int& argc, char** argv) {
  // The window is made in a callback because a QWidget may only be constructed once the
  // QApplication exists.
  return platform::qt::RunMainWindowWithin(collation::StartCollation, collation::StopCollation, argc, argv, [] {
    return std::make_unique<ConverterWindow>();
  });
}

}  // namespace lexpand
