#include "windows/CheckerWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QGuiApplication>
#include <QMessageBox>

#include <memory>
#include <stdexcept>
#include <string>

#include "yo/Collation.h"
#include "platform/Files.h"
#include "windows/qt/MessageBoxes.h"
#include "platform/Utf.h"
#include "windows/qt/FileDialogs.h"
#include "windows/qt/FormLook.h"
#include "windows/qt/QtText.h"
#include "windows/qt/RunGuard.h"
#include "windows/qt/WindowApp.h"
#include "windows/qt/WindowKeys.h"
#include "platform/Messages.h"
#include "platform/Utf.h"
#include "yo/Check.h"
#include "yo/Print.h"
#include "yo/DefaultYoList.h"
#include "windows/ResultsWindow.h"

namespace checker {
namespace {

// The run's progress and cancel, without its messages.
class QuietProgress final : public yo::Reporter {
 public:
  explicit QuietProgress(yo::Reporter& progress) : progress_(progress) {}
  void Message(const std::u16string&, std::string_view) override {}
  void BeginStage(yo::Stage stage, uint64_t total) override { progress_.BeginStage(stage, total); }
  void SetDone(uint64_t done) override { progress_.SetDone(done); }
  bool CancelRequested() const override { return progress_.CancelRequested(); }
  bool FollowsProgress() const override { return progress_.FollowsProgress(); }

 private:
  yo::Reporter& progress_;
};

const char16_t kDescription[] = YO_N(
    u"Program to read a Russian text and find wordforms containing the letter \"e\", for which "
    u"kelmora_forms_e has a matching word with \"ё\".   If the text is in xxxx.txt , the output "
    u"will be in xxxx_hits.txt .");

// Asked when the text chosen is plainly not UTF-8: read it in the encoding the detector
// proposes, or as UTF-8 as always. Without a proposal there is nothing to offer.
std::string AskEncoding(const std::string& proposed) {
  if (proposed.empty()) return "UTF-8";
  const std::u16string text =
      yo::Format(yo::Tr(u"The text does not look like UTF-8; it seems to be in {1}. Read it as {1}?"),
                 platform::Utf8ToUtf16(proposed));
  // No parent, as the other boxes of a run: the box stays usable when the window has gone.
  QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), windows::qt::ToQString(text),
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes ? proposed : "UTF-8";
}

const char16_t kSplitHint[] = YO_N(
    u"If this box is checked, a word containing a hyphen will be treated as separate words.  "
    u"Recommended to leave checked, unless the text already has such words split (either by a "
    u"space or by a plus sign, eg. по-+моему, что+-нибудь).");

const char16_t kNoYoList[] = YO_N(
    u"No ё-form list was found: there is no kelmora_forms_e.txt in the current folder, and no "
    u"list has been chosen. Choose one with \"ё-form list…\", or make one with lexpand from a "
    u"dictionary of lemmas and forms (lexpand writes kelmora_forms_e.txt).");

constexpr int kDesignHeight = 292;

// How the corpus reading's hint names the plain reading in the window.
const char16_t kPlainReadingName[] = YO_N(u"the box \"Plain text, no corpus mark-up\" ticked");

QLabel* MakeLabel(QWidget* form, const char* name, const char16_t* caption, int left, int top, int width, int height) {
  auto* label = new QLabel(QString::fromUtf16(caption), form);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, height);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  windows::qt::FitToText(*label);
  return label;
}

QString FromFilePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QSettings Settings() {
  return QSettings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
}

}  // namespace

std::optional<std::string> DefaultYoList(const std::function<std::optional<std::string>()>& installed) {
  const QString remembered = Settings().value(QString::fromLatin1(kYoListSetting)).toString();
  const yo::DefaultYoListChoice choice =
      yo::ChooseDefaultYoList(installed ? installed() : std::nullopt,
                              remembered.isEmpty() ? std::nullopt : std::optional(windows::qt::ToFilePath(remembered)));
  if (!choice.found) return std::nullopt;
  return choice.path;
}

CheckerWindow::CheckerWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  windows::qt::SetUpForm(*this, windows::qt::TrQIn("checker window", "Form1"), 554, kDesignHeight);

  GoButton = windows::qt::MakeButton(this, "GoButton", windows::qt::TrQ("&Go"), 224, 168);
  QuitButton = windows::qt::MakeButton(this, "QuitButton", windows::qt::TrQ("&Quit"), 224, 208);
  textDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  textDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  descriptionLabel_ = MakeLabel(this, "Label1", yo::Tr(kDescription).c_str(), 78, 40, 393, 39);
  SplitCheckBox = new QCheckBox(windows::qt::TrQ("  Split word at hyphen"), this);
  SplitCheckBox->setObjectName(QStringLiteral("SplitCheckBox"));
  SplitCheckBox->setGeometry(200, 85, 129, 20);
  SplitCheckBox->setChecked(true);
  windows::qt::FitToText(*SplitCheckBox);
  splitHintLabel_ = MakeLabel(this, "Label2", yo::Tr(kSplitHint).c_str(), 80, 111, 391, 39);
  PlainCheckBox = new QCheckBox(windows::qt::TrQ("  Plain text, no corpus mark-up"), this);
  PlainCheckBox->setObjectName(QStringLiteral("PlainCheckBox"));
  PlainCheckBox->setGeometry(200, 250, 200, 20);
  windows::qt::FitToText(*PlainCheckBox);

  YoListButton = new QPushButton(windows::qt::TrQ("ё-form &list…"), this);
  YoListButton->setObjectName(QStringLiteral("YoListButton"));
  YoListButton->setGeometry(312, 168, 100, 25);
  YoListLabel = new QLabel(this);
  YoListLabel->setObjectName(QStringLiteral("YoListLabel"));
  YoListLabel->setGeometry(312, 196, 226, 40);
  YoListLabel->setWordWrap(true);
  YoListLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  YoListLabel->setTextFormat(Qt::PlainText);
  yoListDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  yoListDialog_->setObjectName(QStringLiteral("YoListDialog"));

  setTabOrder(GoButton, QuitButton);
  setTabOrder(QuitButton, SplitCheckBox);
  setTabOrder(SplitCheckBox, PlainCheckBox);
  setTabOrder(PlainCheckBox, YoListButton);

  installedYoList_ = yo::InstalledYoListPath;

  Panel = new windows::qt::RunPanel(this);
  Panel->hide();  // the window keeps its designed size until a run starts

  connect(GoButton, &QPushButton::clicked, this, &CheckerWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &CheckerWindow::QuitButtonClick);
  connect(SplitCheckBox, &QCheckBox::clicked, this, &CheckerWindow::SplitCheckBoxClick);
  // Whatever changes the box, also without a click or an activation of the window.
  connect(SplitCheckBox, &QCheckBox::toggled, this, [this](bool checked) { splitAtHyphen_ = checked; });
  connect(YoListButton, &QPushButton::clicked, this, &CheckerWindow::YoListButtonClick);
  windows::qt::SetUpWindowKeys(
      *this, *GoButton, [this] { return Running(); }, [this] { QuitButtonClick(); });
  ShowYoListInUse();
}

CheckerWindow::~CheckerWindow() = default;

void CheckerWindow::WindowActivate() { splitAtHyphen_ = SplitCheckBox->isChecked(); }

void CheckerWindow::SplitCheckBoxClick() { splitAtHyphen_ = SplitCheckBox->isChecked(); }

void CheckerWindow::QuitButtonClick() { QCoreApplication::quit(); }

void CheckerWindow::SetInstalledYoList(std::function<std::optional<std::string>()> installed) {
  installedYoList_ = std::move(installed);
  ShowYoListInUse();
}

std::optional<std::string> CheckerWindow::YoListInUse() const {
  if (chosenYoList_) return chosenYoList_;
  return DefaultYoList(installedYoList_);
}

void CheckerWindow::ShowYoListInUse() {
  const auto list = YoListInUse();
  if (!list) {
    YoListLabel->setText(windows::qt::TrQ("ё-form list: none found"));
    return;
  }
  const QString path = FromFilePath(*list);
  YoListLabel->setText(windows::qt::TrQ("ё-form list: %1").arg(QFileInfo(path).absoluteFilePath()));
}

void CheckerWindow::YoListButtonClick() {
  if (Running()) return;
  const auto chosen = windows::qt::AskFileName(*yoListDialog_, yo::Tr(u"ё-form list"));
  if (!chosen) return;
  chosenYoList_ = platform::AbsolutePath(*chosen);
  Settings().setValue(QString::fromLatin1(kYoListSetting), FromFilePath(*chosenYoList_));
  ShowYoListInUse();
}

void CheckerWindow::GoButtonClick() {
  if (Running()) return;
  ShowYoListInUse();
  const auto yoList = YoListInUse();
  if (!yoList) {
    windows::qt::ShowErrorBox(yo::Tr(kNoYoList));
    return;  // nothing has run: "Go" stays for when a list has been chosen
  }
  QuitButton->setEnabled(false);
  GoButton->setEnabled(false);  // for good: each start of the program allows one run
  YoListButton->setEnabled(false);
  // The run starts with what the box shows, whether or not the window was ever activated.
  splitAtHyphen_ = SplitCheckBox->isChecked();
  windows::qt::ShowRunPanel(*this, *Panel, kDesignHeight);
  const bool plainText = PlainCheckBox->isChecked();  // read when "Go" is clicked
  std::unique_ptr<yo::Results> results;               // for the results window
  std::string resultsError;                           // why they cannot be shown
  const windows::qt::RunResult result = Panel->Run([&](platform::RunProgress& progress) {
    const auto chosen = AskOpenFile(yo::Tr(u"File containing text"));
    if (!chosen) return false;  // cancelled: nothing to check, nothing written
    yo::CheckRequest request;
    request.textPath = *chosen;
    request.yoListPath = *yoList;
    request.splitAtHyphen = splitAtHyphen_.load();
    request.reading = plainText ? yo::Reading::kPlain : yo::Reading::kCorpus;
    request.plainReadingName = yo::Tr(kPlainReadingName);
    request.findMisplacedYo = true;
    // Asked on the window's thread, as every box of the run.
    request.askEncoding = [this](const std::string& proposed) {
      return windows::qt::OnWindowThread(this, [&] { return AskEncoding(proposed); });
    };
    yo::CheckResult checked = yo::CheckText(request, progress);
    yo::WriteHitsFile(checked);
    // The writing checks no cancel of its own: it is short, and a hits file is new (an
    // existing one is refused), so one cancelled while it was written is taken away again.
    if (progress.CancelRequested()) {
      platform::DeleteFileIgnoringErrors(checked.baseName + "_hits.txt");
      throw yo::Cancelled();
    }
    if (!checked.hint.empty()) progress.Message(checked.hint);
    try {
      // The check has shown the reading's messages: the second reading shows none.
      QuietProgress quiet(progress);
      yo::FindPlaces(request, checked, quiet);
      results = std::make_unique<yo::Results>(std::move(checked));
    } catch (const yo::Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      resultsError = error.what();
    }
    return true;
  });
  if (result.end == windows::qt::RunEnd::Finished) {
    QuitButton->setText(windows::qt::TrQ("&Finished"));
    // Said once the run is over, so that it is not taken for a message of the run.
    const auto installed = installedYoList_ ? installedYoList_() : std::nullopt;
    if (installed && !chosenYoList_ && *yoList == *installed)
      platform::ShowMessage(
          yo::Format(yo::Tr(u"Finished with the default ё-form list {1}"), platform::Utf8ToUtf16(*yoList)));
    if (!resultsError.empty() && !quitAfterRun_)
      windows::qt::ShowErrorBox(
          yo::Format(yo::Tr(u"The results cannot be shown: {1}"), platform::Utf8ToUtf16(resultsError)));

    else if (results && !quitAfterRun_)
      OpenResultsWindow(*this, std::move(results));
  }
  QuitButton->setEnabled(true);
  QuitButton->setFocus(Qt::OtherFocusReason);
  if (windows::qt::EndProgramIfAsked(result)) return;
  if (quitAfterRun_) QCoreApplication::quit();
}

void CheckerWindow::showEvent(QShowEvent* event) {
  ShowYoListInUse();
  QWidget::showEvent(event);
}

bool CheckerWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) WindowActivate();
  return QWidget::event(event);
}

void CheckerWindow::closeEvent(QCloseEvent* event) {
  windows::qt::CloseOrCancelRun(this, event, *Panel, quitAfterRun_);
}

void CheckerWindow::keyPressEvent(QKeyEvent* event) {
  if (!windows::qt::PressGoOnEnter(event, *GoButton)) QWidget::keyPressEvent(event);
}

std::optional<std::string> CheckerWindow::AskOpenFile(const std::u16string& title) {
  return windows::qt::OnWindowThread(this, [&] { return windows::qt::AskFileName(*textDialog_, title); });
}

int RunWindowApp(int& argc, char** argv) {
  return windows::qt::RunMainWindowWithin(yo::StartCollation, yo::StopCollation, argc, argv,
                                          [] { return std::make_unique<CheckerWindow>(); });
}

}  // namespace checker
