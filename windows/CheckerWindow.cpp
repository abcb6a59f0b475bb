#include "windows/CheckerWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QShortcut>
#include <QGuiApplication>
#include <QMessageBox>

#include <memory>
#include <stdexcept>
#include <string>

#include "yo/Collation.h"
#include "platform/Files.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/RecentFiles.h"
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
#include "yo/Restore.h"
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

const char16_t kCheckerHelp[] = YO_N(
    u"yofind finds the words of a Russian text that may need \"ё\": those the ё-form list has with \"ё\" while "
    u"the text writes them with \"е\".\n\n"
    u"Go asks for the text (or drop a text on the window, or choose one of the recent texts) and checks it. "
    u"The hits file BASE_hits.txt is written beside the text, and the results window opens: a row per word, "
    u"ticked where the corrected copy gives it its \"ё\". A word with a homograph (все and всё) is ticked at "
    u"the places where the words around it say \"ё\". Save corrected copy there writes the text with the ticked "
    u"places corrected.\n\n"
    u"Plain text, no corpus mark-up: read the text as an ordinary text (tick it unless the text is from an "
    u"annotated corpus). Split word at hyphen: check the parts of по-моему one by one. ё-form list…: the list "
    u"to check against; Use the installed list goes back to the one installed with the program.\n\n"
    u"Last results shows the results of the last check again; Open hits file… shows those of a hits file in "
    u"its text.\n\n"
    u"Keys: Enter presses Go, Escape or Ctrl+Q quits, F1 shows this help. In the results window: arrows move, "
    u"Space ticks, Enter goes to the places.");

// The question after a corpus reading that halted or hid much of the text.
const char16_t kPlainQuestion[] = YO_N(u"Read it as plain text?");

// Whether a new file can be made in the folder of path.
bool FolderWritable(const std::string& path) {
  const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
  return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

}  // namespace

std::optional<std::string> DefaultYoList(const std::function<std::optional<std::string>()>& installed) {
  const QString remembered = Settings().value(QString::fromLatin1(kYoListSetting)).toString();
  // The list the user chose wins over the installed one; the current folder's comes first.
  const yo::DefaultYoListChoice chosen =
      yo::ChooseDefaultYoList(std::nullopt,
                              remembered.isEmpty() ? std::nullopt : std::optional(windows::qt::ToFilePath(remembered)));
  if (chosen.found) return chosen.path;
  const yo::DefaultYoListChoice choice = yo::ChooseDefaultYoList(installed ? installed() : std::nullopt);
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

  InstalledListButton = new QPushButton(windows::qt::TrQ("Use the &installed list"), this);
  InstalledListButton->setObjectName(QStringLiteral("InstalledListButton"));
  InstalledListButton->setGeometry(416, 168, 126, 25);
  RecentButton = new QPushButton(windows::qt::TrQ("Rec&ent texts"), this);
  RecentButton->setObjectName(QStringLiteral("RecentButton"));
  RecentButton->setGeometry(16, 168, 110, 25);
  recentMenu_ = new QMenu(RecentButton);
  RecentButton->setMenu(recentMenu_);
  ResultsButton = new QPushButton(windows::qt::TrQ("Last &results"), this);
  ResultsButton->setObjectName(QStringLiteral("ResultsButton"));
  ResultsButton->setGeometry(16, 208, 110, 25);
  ResultsButton->setEnabled(false);  // until a check has results
  OpenHitsButton = new QPushButton(windows::qt::TrQ("Open hits &file…"), this);
  OpenHitsButton->setObjectName(QStringLiteral("OpenHitsButton"));
  OpenHitsButton->setGeometry(16, 248, 110, 25);
  HelpButton = new QPushButton(windows::qt::TrQ("&Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  HelpButton->setGeometry(462, 248, 75, 25);
  hitsDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  hitsDialog_->setObjectName(QStringLiteral("HitsDialog"));
  for (QFileDialog* dialog : {textDialog_, yoListDialog_, hitsDialog_}) {
    const QString folder = Settings().value(QString::fromLatin1(kFolderSetting)).toString();
    if (!folder.isEmpty() && QDir(folder).exists()) dialog->setDirectory(folder);
  }
  // A fortune file, a man page: ordinary texts often have no extension.
  textDialog_->selectNameFilter(windows::qt::TrQ("All files (*)"));
  const QVariant plain = Settings().value(QString::fromLatin1(kPlainSetting));
  if (plain.isValid()) PlainCheckBox->setChecked(plain.toBool());  // else the designed default
  setAcceptDrops(true);

  setTabOrder(GoButton, QuitButton);
  setTabOrder(QuitButton, SplitCheckBox);
  setTabOrder(SplitCheckBox, PlainCheckBox);
  setTabOrder(PlainCheckBox, YoListButton);
  setTabOrder(YoListButton, InstalledListButton);
  setTabOrder(InstalledListButton, RecentButton);
  setTabOrder(RecentButton, ResultsButton);
  setTabOrder(ResultsButton, OpenHitsButton);
  setTabOrder(OpenHitsButton, HelpButton);

  installedYoList_ = yo::InstalledYoListPath;

  Panel = new windows::qt::RunPanel(this);
  Panel->hide();  // the window keeps its designed size until a run starts

  connect(GoButton, &QPushButton::clicked, this, &CheckerWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &CheckerWindow::QuitButtonClick);
  connect(SplitCheckBox, &QCheckBox::clicked, this, &CheckerWindow::SplitCheckBoxClick);
  // Whatever changes the box, also without a click or an activation of the window.
  connect(SplitCheckBox, &QCheckBox::toggled, this, [this](bool checked) { splitAtHyphen_ = checked; });
  connect(YoListButton, &QPushButton::clicked, this, &CheckerWindow::YoListButtonClick);
  connect(InstalledListButton, &QPushButton::clicked, this, &CheckerWindow::InstalledListButtonClick);
  connect(ResultsButton, &QPushButton::clicked, this, &CheckerWindow::ResultsButtonClick);
  connect(OpenHitsButton, &QPushButton::clicked, this, &CheckerWindow::OpenHitsButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, &CheckerWindow::ShowHelp);
  connect(PlainCheckBox, &QCheckBox::toggled, this,
          [](bool checked) { Settings().setValue(QString::fromLatin1(kPlainSetting), checked); });
  connect(recentMenu_, &QMenu::aboutToShow, this, &CheckerWindow::FillRecentMenu);
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  connect(helpKey, &QShortcut::activated, this, &CheckerWindow::ShowHelp);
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

void CheckerWindow::GoButtonClick() { RunCheck(std::nullopt); }

void CheckerWindow::CheckFile(const std::string& path) { RunCheck(path); }

void CheckerWindow::Remember(const std::string& textPath) {
  const QString path = QFileInfo(FromFilePath(textPath)).absoluteFilePath();
  QSettings settings = Settings();
  windows::qt::RememberRecentFile(settings, QString::fromLatin1(kRecentSetting), path);
  const QString folder = QFileInfo(path).absolutePath();
  settings.setValue(QString::fromLatin1(kFolderSetting), folder);
  for (QFileDialog* dialog : {textDialog_, yoListDialog_, hitsDialog_})
    if (dialog->property("confirmedFileName").toString().isEmpty()) dialog->setDirectory(folder);
}

void CheckerWindow::FillRecentMenu() {
  windows::qt::FillRecentFilesMenu(*recentMenu_, Settings(), QString::fromLatin1(kRecentSetting),
                                   windows::qt::TrQ("(no text checked yet)"),
                                   [this](const QString& path) { CheckFile(windows::qt::ToFilePath(path)); });
}

void CheckerWindow::RunCheck(const std::optional<std::string>& given) {
  if (Running()) return;
  ShowYoListInUse();
  const auto yoList = YoListInUse();
  if (!yoList) {
    windows::qt::ShowErrorBox(yo::Tr(kNoYoList));
    return;  // nothing has run: "Go" stays for when a list has been chosen
  }
  QuitButton->setEnabled(false);
  for (QWidget* button : std::initializer_list<QWidget*>{GoButton, YoListButton, InstalledListButton, RecentButton,
                                                         ResultsButton, OpenHitsButton})
    button->setEnabled(false);
  // The run starts with what the box shows, whether or not the window was ever activated.
  splitAtHyphen_ = SplitCheckBox->isChecked();
  windows::qt::ShowRunPanel(*this, *Panel, kDesignHeight);
  bool plainText = PlainCheckBox->isChecked();  // read when "Go" is clicked
  std::unique_ptr<yo::Results> results;         // for the results window
  yo::CheckRequest placesRequest;               // how the results window finds the places
  bool findPlaces = false;
  std::string hitsPath;
  const windows::qt::RunResult result = Panel->Run([&](platform::RunProgress& progress) {
    // A path given on the command line is named as the dialog names its choice: in full.
    const auto chosen = given ? std::optional(platform::AbsolutePath(*given))
                              : AskOpenFile(yo::Tr(u"File containing text"));
    if (!chosen) return false;  // cancelled: nothing to check, nothing written
    windows::qt::OnWindowThread(this, [&] { Remember(*chosen); });
    yo::CheckRequest request;
    request.textPath = *chosen;
    request.yoListPath = *yoList;
    request.splitAtHyphen = splitAtHyphen_.load();
    request.plainReadingName = yo::Tr(kPlainReadingName);
    request.findMisplacedYo = true;
    // Asked on the window's thread, as every box of the run.
    request.askEncoding = [this](const std::string& proposed) {
      return windows::qt::OnWindowThread(this, [&] { return AskEncoding(proposed); });
    };
    hitsPath = yo::HitsPathOf(request.textPath);
    bool replaceHits = false;
    if (platform::FileExists(request.textPath) && platform::FileExists(hitsPath)) {
      progress.BeginStage(yo::Stage::Waiting, 0);
      const int answer = windows::qt::OnWindowThread(this, [&] {
        return windows::qt::AskChoice(yo::Format(yo::Tr(u"The hits file {1} already exists: the text was checked "
                                                        u"before. Open the existing hits file, or replace it with a "
                                                        u"new check?"),
                                                 platform::Utf8ToUtf16(hitsPath)),
                                      {windows::qt::TrQ("&Open it"), windows::qt::TrQ("&Replace it"),
                                       windows::qt::TrQ("Cancel")});
      });
      if (answer == 2) return false;
      if (answer == 0) {
        // Its words in the text, without a check.
        QuietProgress quiet(progress);
        request.reading = plainText ? yo::Reading::kPlain : yo::Reading::kCorpus;
        results = std::make_unique<yo::Results>(yo::PlaceListedHits(request, hitsPath, quiet));
        results->SetHitsPath(hitsPath);
        return true;
      }
      replaceHits = true;
    } else if (platform::FileExists(request.textPath) && !FolderWritable(request.textPath)) {
      progress.BeginStage(yo::Stage::Waiting, 0);
      const auto elsewhere = windows::qt::OnWindowThread(this, [&]() -> std::optional<std::string> {
        if (!windows::qt::AskYesNo(yo::Tr(u"The folder of the text cannot be written to, so the hits file cannot "
                                          u"be saved beside it. Save the hits file in another folder?"),
                                   true))
          return std::nullopt;
        QFileDialog* save = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
        save->setDirectory(QDir::homePath());
        const auto name =
            windows::qt::AskFileName(*save, yo::Tr(u"Save hits file"), QFileInfo(FromFilePath(hitsPath)).fileName());
        save->deleteLater();
        return name;
      });
      if (!elsewhere) return false;
      hitsPath = *elsewhere;
      replaceHits = true;  // the save dialog has asked before it named an existing file
    }
    request.hitsFile = !replaceHits;
    yo::CheckResult checked;
    for (;;) {
      request.reading = plainText ? yo::Reading::kPlain : yo::Reading::kCorpus;
      bool askPlain = false;
      try {
        checked = yo::CheckText(request, progress);
        if (!plainText && !checked.hint.empty()) {
          progress.Message(checked.hint);
          askPlain = true;
        }
      } catch (const yo::Halted&) {
        if (plainText) throw;
        askPlain = true;  // its message and hint have been shown
        checked = yo::CheckResult();
      }
      if (!askPlain) break;
      progress.BeginStage(yo::Stage::Waiting, 0);
      const bool again =
          windows::qt::OnWindowThread(this, [&] { return windows::qt::AskYesNo(yo::Tr(kPlainQuestion), true); });
      if (!again) {
        if (checked.textPath.empty()) return false;  // halted: there is nothing to show
        break;
      }
      plainText = true;
      windows::qt::OnWindowThread(this, [&] { PlainCheckBox->setChecked(true); });
    }
    if (replaceHits)
      yo::WriteFileReplacing(hitsPath, yo::HitsFileBytes(yo::HitsHeader(checked.baseName), checked.hitLines));
    else
      yo::WriteHitsFile(checked);
    // The writing checks no cancel of its own: it is short, and a hits file is new (an
    // existing one is refused), so one cancelled while it was written is taken away again.
    if (progress.CancelRequested()) {
      if (!replaceHits) platform::DeleteFileIgnoringErrors(hitsPath);
      throw yo::Cancelled();
    }
    placesRequest = request;
    placesRequest.askEncoding = nullptr;
    placesRequest.encoding = checked.encodingReadIn;
    results = std::make_unique<yo::Results>(std::move(checked));
    results->SetHitsPath(hitsPath);
    findPlaces = true;
    return true;
  });
  if (result.end == windows::qt::RunEnd::Finished) {
    QuitButton->setText(windows::qt::TrQ("&Finished"));
    // The results first: their places are found while the box below is read.
    if (results && !quitAfterRun_) {
      checker::PlaceFinder finder;
      if (findPlaces) {
        // The check has shown the reading's messages: the second reading shows none.
        finder = [placesRequest, rows = results->Checked()](yo::Reporter& reporter) {
          yo::CheckResult placed = rows;
          yo::FindPlaces(placesRequest, placed, reporter);
          return placed;
        };
      }
      lastResults_ = OpenResultsWindow(*this, std::move(results), std::move(finder));
    }
    // Said once the run is over, so that it is not taken for a message of the run.
    const auto installed = installedYoList_ ? installedYoList_() : std::nullopt;
    if (installed && !chosenYoList_ && *yoList == *installed)
      platform::ShowMessage(
          yo::Format(yo::Tr(u"Finished with the default ё-form list {1}"), platform::Utf8ToUtf16(*yoList)));
  }
  // Whatever the end, the next check can start.
  QuitButton->setEnabled(true);
  for (QWidget* button :
       std::initializer_list<QWidget*>{GoButton, YoListButton, InstalledListButton, RecentButton, OpenHitsButton})
    button->setEnabled(true);
  ResultsButton->setEnabled(!lastResults_.isNull());
  QuitButton->setFocus(Qt::OtherFocusReason);
  if (quitAfterRun_) QCoreApplication::quit();
}

void CheckerWindow::ResultsButtonClick() {
  if (lastResults_.isNull()) return;
  lastResults_->show();
  lastResults_->raise();
  lastResults_->activateWindow();
}

void CheckerWindow::OpenHitsButtonClick() {
  if (Running()) return;
  const auto hits = windows::qt::AskFileName(*hitsDialog_, yo::Tr(u"Hits file to open"));
  if (!hits) return;
  // The text beside it, named as its check names the hits file: BASE.txt or BASE.
  std::optional<std::string> text;
  const std::string suffix = "_hits.txt";
  if (hits->size() > suffix.size() && hits->compare(hits->size() - suffix.size(), suffix.size(), suffix) == 0) {
    const std::string base = hits->substr(0, hits->size() - suffix.size());
    for (const std::string& candidate : {base + ".txt", base})
      if (platform::FileExists(candidate)) {
        text = candidate;
        break;
      }
  }
  if (!text) text = windows::qt::AskFileName(*textDialog_, yo::Tr(u"File containing text"));
  if (!text) return;
  const auto yoList = YoListInUse();
  QuitButton->setEnabled(false);
  GoButton->setEnabled(false);
  OpenHitsButton->setEnabled(false);
  windows::qt::ShowRunPanel(*this, *Panel, kDesignHeight);
  std::unique_ptr<yo::Results> results;
  const bool plainText = PlainCheckBox->isChecked();
  const windows::qt::RunResult result = Panel->Run([&](platform::RunProgress& progress) {
    yo::CheckRequest request;
    request.textPath = *text;
    if (yoList) request.yoListPath = *yoList;
    request.splitAtHyphen = splitAtHyphen_.load();
    request.reading = plainText ? yo::Reading::kPlain : yo::Reading::kCorpus;
    request.askEncoding = [this](const std::string& proposed) {
      return windows::qt::OnWindowThread(this, [&] { return AskEncoding(proposed); });
    };
    QuietProgress quiet(progress);
    results = std::make_unique<yo::Results>(yo::PlaceListedHits(request, *hits, quiet));
    results->SetHitsPath(*hits);
    return true;
  });
  if (result.end == windows::qt::RunEnd::Finished && results && !quitAfterRun_)
    lastResults_ = OpenResultsWindow(*this, std::move(results));
  QuitButton->setEnabled(true);
  GoButton->setEnabled(true);
  OpenHitsButton->setEnabled(true);
  ResultsButton->setEnabled(!lastResults_.isNull());
  if (quitAfterRun_) QCoreApplication::quit();
}

void CheckerWindow::InstalledListButtonClick() {
  if (Running()) return;
  chosenYoList_.reset();
  Settings().remove(QString::fromLatin1(kYoListSetting));
  ShowYoListInUse();
}

QString CheckerWindow::HelpText() { return windows::qt::ToQString(yo::Tr(kCheckerHelp)); }

void CheckerWindow::ShowHelp() { windows::qt::ShowHelpBox(windows::qt::TrQ("Help — yofind"), HelpText()); }

void CheckerWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!Running() && GoButton->isEnabled() && windows::qt::DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void CheckerWindow::dropEvent(QDropEvent* event) {
  const auto dropped = windows::qt::DroppedFile(event->mimeData());
  if (!dropped || Running()) return;
  event->acceptProposedAction();
  // After the drop has ended: the check runs its own event loop.
  QTimer::singleShot(0, this, [this, path = *dropped] { CheckFile(path); });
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

int RunWindowApp(int& argc, char** argv, const std::optional<std::string>& text) {
  return windows::qt::RunMainWindowWithin(yo::StartCollation, yo::StopCollation, argc, argv, [text] {
    auto window = std::make_unique<CheckerWindow>();
    if (text) {
      CheckerWindow* shown = window.get();
      QTimer::singleShot(0, shown, [shown, path = *text] { shown->CheckFile(path); });
    }
    return window;
  });
}

}  // namespace checker
