#include "windows/ConverterWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>

#include <memory>

#include "yo/Collation.h"
#include "windows/qt/FileDialogs.h"
#include "windows/qt/FormLook.h"
#include "windows/qt/QtText.h"
#include "windows/qt/RunGuard.h"
#include "windows/qt/WindowApp.h"
#include "windows/qt/WindowKeys.h"

namespace converter {

namespace {

const char16_t kDescription[] = YO_N(
    u"Program to read Kelmora's \"lemmas and forms\" file, kelmora.txt; and to output (1) a "
    u"file of forms and lemmas, kelmora_forms.txt; and (2) as for (1) except containing only "
    u"forms with the letter ё, kelmora_forms_e.txt.");

constexpr int kDesignHeight = 292;

// The titles of the three dialogs of a run.
const char16_t kDictionaryTitle[] = YO_N(u"File containing lemma & forms data");
const char16_t kFormsListTitle[] = YO_N(u"File to save form & lemmas data");
const char16_t kYoListTitle[] = YO_N(u"File to save form & lemmas data for words containing “ё”");

// The names the save dialogs propose: those the description gives.
const QString kFormsListName = QStringLiteral("kelmora_forms.txt");
const QString kYoListName = QStringLiteral("kelmora_forms_e.txt");

// pattern: the catalogue's line, with the path, the bytes and the lines for %1, %2 and %3.
QString FileLine(const std::string& path, uint64_t bytes, std::size_t lines, const QString& pattern) {
  const QLocale c = QLocale::c();
  return pattern.arg(QFile::decodeName(QByteArray::fromStdString(path)), c.toString(static_cast<qulonglong>(bytes)),
                     c.toString(static_cast<qulonglong>(lines)));
}

}  // namespace

QString SummaryText(const yo::ConvertResult& summary) {
  return windows::qt::TrQ("Written:\n") +
         FileLine(summary.formsListPath, summary.formsListBytes, summary.forms,
                  windows::qt::TrQ("%1 — %2 bytes, %3 forms")) +
         QLatin1Char('\n') +
         FileLine(summary.yoListPath, summary.yoListBytes, summary.yoForms,
                  windows::qt::TrQ("%1 — %2 bytes, %3 ё forms"));
}

ConverterWindow::ConverterWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  windows::qt::SetUpForm(*this, windows::qt::TrQIn("converter window", "Form1"), 554, kDesignHeight);

  descriptionLabel_ = new QLabel(windows::qt::ToQString(yo::Tr(kDescription)), this);
  descriptionLabel_->setObjectName(QStringLiteral("Label1"));
  descriptionLabel_->setGeometry(64, 40, 441, 41);
  descriptionLabel_->setWordWrap(true);
  descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  descriptionLabel_->setTextFormat(Qt::PlainText);
  windows::qt::FitToText(*descriptionLabel_);

  GoButton = windows::qt::MakeButton(this, "GoButton", windows::qt::TrQ("&Go"), 248, 104);
  QuitButton = windows::qt::MakeButton(this, "QuitButton", windows::qt::TrQ("&Quit"), 248, 152);
  setTabOrder(GoButton, QuitButton);

  Panel = new windows::qt::RunPanel(this);
  Panel->hide();  // the window keeps its designed size until a run starts

  // One save dialog serves both outputs, each proposing its own name.
  dictionaryDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  dictionaryDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  outputDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  outputDialog_->setObjectName(QStringLiteral("SaveDialog1"));

  connect(GoButton, &QPushButton::clicked, this, &ConverterWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &ConverterWindow::QuitButtonClick);
  windows::qt::SetUpWindowKeys(
      *this, *GoButton, [this] { return Running(); }, [this] { QuitButtonClick(); });
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::GoButtonClick() {
  if (Running()) return;
  GoButton->setEnabled(false);  // for good: each start of the program allows one run
  QuitButton->setEnabled(false);
  windows::qt::ShowRunPanel(*this, *Panel, kDesignHeight);
  saveAsks_ = 0;
  yo::ConvertResult summary;
  const windows::qt::RunResult result = Panel->Run([this, &summary](platform::RunProgress& progress) {
    // A cancelled dialog ends the run before anything is written in its name.
    const std::optional<std::string> dictionary = AskOpenFile(yo::Tr(kDictionaryTitle));
    if (!dictionary) return false;
    yo::ConvertRequest request;
    request.dictionaryPath = *dictionary;
    request.chooseFormsList = [this] { return AskSaveFile(yo::Tr(kFormsListTitle)); };
    request.chooseYoList = [this] { return AskSaveFile(yo::Tr(kYoListTitle)); };

    summary = yo::ConvertDictionary(request, progress);
    return summary.finished;
  });
  if (result.end == windows::qt::RunEnd::Finished) {
    QuitButton->setText(windows::qt::TrQ("&Finished"));
    Panel->SummaryLabel->setText(SummaryText(summary));
  }
  QuitButton->setEnabled(true);
  QuitButton->setFocus(Qt::OtherFocusReason);
  if (windows::qt::EndProgramIfAsked(result)) return;
  if (quitAfterRun_) QCoreApplication::quit();
}

void ConverterWindow::QuitButtonClick() { QCoreApplication::quit(); }

void ConverterWindow::closeEvent(QCloseEvent* event) {
  windows::qt::CloseOrCancelRun(this, event, *Panel, quitAfterRun_);
}

void ConverterWindow::keyPressEvent(QKeyEvent* event) {
  if (!windows::qt::PressGoOnEnter(event, *GoButton)) QWidget::keyPressEvent(event);
}

std::optional<std::string> ConverterWindow::AskOpenFile(const std::u16string& title) {
  return windows::qt::OnWindowThread(this, [&] { return windows::qt::AskFileName(*dictionaryDialog_, title); });
}

std::optional<std::string> ConverterWindow::AskSaveFile(const std::u16string& title) {
  // The forms list is asked for first, then the ё-form list.
  const QString proposed = saveAsks_++ == 0 ? kFormsListName : kYoListName;
  return windows::qt::OnWindowThread(this, [&] { return windows::qt::AskFileName(*outputDialog_, title, proposed); });
}

int RunWindowApp(int& argc, char** argv) {
  return windows::qt::RunMainWindowWithin(yo::StartCollation, yo::StopCollation, argc, argv,
                                          [] { return std::make_unique<ConverterWindow>(); });
}

}  // namespace converter
