/*
 * Shows the converter's window and runs one conversion at a time. "Go", a dropped file, a recent
 * dictionary and a path given at start all end in RunConversion, which hands a job to the run
 * panel. The job gets the three file names first, then has yo::ConvertDictionary write both lists.
 * It may touch widgets and dialogs only through OnWindowThread. RunConversion shares two members
 * with other methods: saveAsks_, which tells the two save dialogs apart, and quitAfterRun_, by
 * which closing the window during a run ends the program afterwards. Folders and recent
 * dictionaries persist in QSettings.
 */
#include "windows/ConverterWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>

#include <memory>
#include <utility>
#include <stdexcept>

#include "yo/Collation.h"
#include "platform/Files.h"
#include "windows/qt/FileDialogs.h"
#include "windows/qt/FormLook.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/RecentFiles.h"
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

// The window's height without the run panel. The lowest controls fit in it: RecentButton ends at
// 248 + 25 = 273, 19 pixels above the edge. ShowRunPanel gets the same value as SetUpForm, so
// change it here only.
constexpr int kDesignHeight = 292;

// The titles of the three dialogs of a run.
const char16_t kDictionaryTitle[] = YO_N(u"File containing lemma & forms data");
const char16_t kFormsListTitle[] = YO_N(u"File to save form & lemmas data");
const char16_t kYoListTitle[] = YO_N(u"File to save form & lemmas data for words containing “ё”");

// The names the save dialogs propose: those the description gives.
const QString kFormsListName = QStringLiteral("kelmora_forms.txt");
const QString kYoListName = QStringLiteral("kelmora_forms_e.txt");

// Where the converter keeps the folder of the last dictionary chosen (QSettings).
QSettings Settings() { return QSettings(QStringLiteral("yo-tools"), QStringLiteral("lexpand")); }
const QString kFolderSetting = QStringLiteral("lastFolder");  // of the dictionary
// Set from the forms list's path only; the folder picked for the ё-form list is not stored.
const QString kOutputFolderSetting = QStringLiteral("lastOutputFolder");

// Keeps the folder of path for the next start, and starts dialog there until it has a name
// of its own (a dictionary's folder is often one the lists cannot go to).
void RememberFolder(const QString& setting, const std::string& path, QFileDialog& dialog) {
  const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
  Settings().setValue(setting, folder);
  // A property that was never set reads as an empty string, so a dialog without a confirmed name
  // moves to the folder, while one that has a name stays where the user left it.
  if (dialog.property("confirmedFileName").toString().isEmpty()) dialog.setDirectory(folder);
}

const char16_t kConverterHelp[] = YO_N(
    u"lexpand turns a dictionary into the two lists yofind reads: the forms list (every form once with its "
    u"lemmas, in collation order) and the ё-form list (the forms with \"ё\", each with its homographs).\n\n"
    u"Go asks for the dictionary (or drop one on the window, or choose one of the recent dictionaries): a file of "
    u"lemmas and forms, one lemma a line "
    u"(lemma#form,form,...), or a hunspell dictionary (.dic, with its .aff beside it). Then it asks where the "
    u"forms list and the ё-form list go, and converts. Cancel stops it; nothing is written then. Its work files "
    u"are kept in a temporary folder of their own and removed at the end.\n\n"
    u"Keys: Enter presses Go, Escape or Ctrl+Q quits, F1 shows this help.");

// pattern: the catalogue's line, with the path, the bytes and the lines for %1, %2 and %3.
QString FileLine(const std::string& path, uint64_t bytes, std::size_t lines, const QString& pattern) {
  // The C locale gives the same digits under every system language, without group separators:
  // 1234567 stays "1234567". All three values go into one arg call, which replaces in a single
  // pass, so a path that itself contains "%2" is not filled in by mistake.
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
  HelpButton = windows::qt::MakeButton(this, "HelpButton", windows::qt::TrQ("&Help"), 462, 248);
  RecentButton = new QPushButton(windows::qt::TrQ("Rec&ent dictionaries"), this);
  RecentButton->setObjectName(QStringLiteral("RecentButton"));
  RecentButton->setGeometry(16, 248, 130, 25);
  recentMenu_ = new QMenu(RecentButton);
  RecentButton->setMenu(recentMenu_);
  // Filled each time it opens, so a dictionary converted a moment ago is already listed.
  connect(recentMenu_, &QMenu::aboutToShow, this, &ConverterWindow::FillRecentMenu);
  // Each call must start from the widget that ended the one before, or the chain Go, Quit, Recent,
  // Help breaks.
  setTabOrder(GoButton, QuitButton);
  setTabOrder(QuitButton, RecentButton);
  setTabOrder(RecentButton, HelpButton);
  setAcceptDrops(true);

  Panel = new windows::qt::RunPanel(this);
  Panel->hide();  // the window keeps its designed size until a run starts

  // One save dialog serves both outputs, each proposing its own name.
  dictionaryDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  dictionaryDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  outputDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  outputDialog_->setObjectName(QStringLiteral("SaveDialog1"));
  dictionaryDialog_->setNameFilters(
      {windows::qt::TrQ("Dictionaries (*.txt *.dic)"), windows::qt::TrQ("All files (*)")});
  // Each dialog starts in its own remembered folder. The empty check is needed on a first start,
  // because QDir takes an empty path as the current folder, which exists; the second check skips a
  // folder deleted since the last start.
  for (const auto& [setting, dialog] :
       {std::pair{kFolderSetting, dictionaryDialog_}, std::pair{kOutputFolderSetting, outputDialog_}}) {
    const QString folder = Settings().value(setting).toString();
    if (!folder.isEmpty() && QDir(folder).exists()) dialog->setDirectory(folder);
  }
  connect(HelpButton, &QPushButton::clicked, this, &ConverterWindow::ShowHelp);
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  connect(helpKey, &QShortcut::activated, this, &ConverterWindow::ShowHelp);

  connect(GoButton, &QPushButton::clicked, this, &ConverterWindow::GoButtonClick);
  connect(QuitButton, &QPushButton::clicked, this, &ConverterWindow::QuitButtonClick);
  windows::qt::SetUpWindowKeys(
      *this, *GoButton, [this] { return Running(); }, [this] { QuitButtonClick(); });
}

ConverterWindow::~ConverterWindow() = default;

void ConverterWindow::GoButtonClick() { RunConversion(std::nullopt); }

void ConverterWindow::ConvertFile(const std::string& path) { RunConversion(path); }

// Returns only when the run has ended, whatever its end. With a path in given the open dialog is
// skipped, but both save dialogs still appear.
void ConverterWindow::RunConversion(const std::optional<std::string>& given) {
  // Disabling "Go" is not enough: the recent menu or a drop's timer can still call this while a
  // run is going on.
  if (Running()) return;
  GoButton->setEnabled(false);
  QuitButton->setEnabled(false);
  windows::qt::ShowRunPanel(*this, *Panel, kDesignHeight);
  // Without this reset a second run would propose the ё-form name for both lists.
  saveAsks_ = 0;
  yo::ConvertResult summary;
  // The job captures locals by reference, which works because Run comes back only after the job
  // has ended. It returns false when a dialog is cancelled, otherwise what ConvertDictionary
  // reports in summary.finished.
  const windows::qt::RunResult result = Panel->Run([this, &summary, &given](platform::RunProgress& progress) {
    // Every name first: a cancelled dialog ends the run before any work is done.
    const std::optional<std::string> dictionary = given ? std::optional(platform::AbsolutePath(*given))
                                                        : AskOpenFile(yo::Tr(kDictionaryTitle));
    if (!dictionary) return false;
    // Done as soon as the dictionary is known, so its folder and its place in the recent list are
    // kept even if a later dialog is cancelled or the conversion fails.
    windows::qt::OnWindowThread(this, [&] {
      RememberFolder(kFolderSetting, *dictionary, *dictionaryDialog_);
      QSettings settings = Settings();
      windows::qt::RememberRecentFile(
          settings, QString::fromLatin1(kRecentSetting),
          QFileInfo(QFile::decodeName(QByteArray::fromStdString(*dictionary))).absoluteFilePath());
    });
    const std::optional<std::string> formsList = AskSaveFile(yo::Tr(kFormsListTitle));
    if (!formsList) return false;
    windows::qt::OnWindowThread(this, [&] { RememberFolder(kOutputFolderSetting, *formsList, *outputDialog_); });
    const std::optional<std::string> yoList = AskSaveFile(yo::Tr(kYoListTitle));
    if (!yoList) return false;
    // The work files go to a folder of the run's own, never the folder the program was
    // started from (the home folder, from the menu), and go with it.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/lexpand-XXXXXX"));
    // The X's in the template are replaced by random characters, so two conversions running at
    // once do not share work files. The exception leaves the job before any list is written.
    if (!work.isValid())
      throw std::runtime_error(yo::Format(yo::Tr("Cannot create a temporary folder for the work files in {1}."),
                                          QDir::tempPath().toStdString()));
    yo::ConvertRequest request;
    request.dictionaryPath = *dictionary;
    request.formsListPath = *formsList;
    request.yoListPath = *yoList;
    request.workFolder = windows::qt::ToFilePath(work.path());
    // Must run while work is in scope: its destructor deletes the folder when the job returns or
    // throws.
    summary = yo::ConvertDictionary(request, progress);
    return summary.finished;
  });
  if (result.end == windows::qt::RunEnd::Finished) {
    QuitButton->setText(windows::qt::TrQ("&Finished"));
    Panel->SummaryLabel->setText(SummaryText(summary));
  }
  // Whatever the end, the next conversion can start.
  GoButton->setEnabled(true);
  QuitButton->setEnabled(true);
  // Has to follow the enabling, since Qt gives no focus to a disabled widget.
  QuitButton->setFocus(Qt::OtherFocusReason);
  // closeEvent passes this flag to CloseOrCancelRun. Quitting waits until here because the job
  // uses this window and its dialogs until Run returns.
  if (quitAfterRun_) QCoreApplication::quit();
}

void ConverterWindow::FillRecentMenu() {
  windows::qt::FillRecentFilesMenu(*recentMenu_, Settings(), QString::fromLatin1(kRecentSetting),
                                   windows::qt::TrQ("(no dictionary converted yet)"),
                                   [this](const QString& path) { ConvertFile(windows::qt::ToFilePath(path)); });
}

void ConverterWindow::ShowHelp() {
  windows::qt::ShowHelpBox(windows::qt::TrQ("Help — lexpand"), windows::qt::ToQString(yo::Tr(kConverterHelp)));
}

void ConverterWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends no dropEvent for a drag that was not accepted here, so a file is refused during a run
  // while it is still over the window.
  if (!Running() && GoButton->isEnabled() && windows::qt::DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void ConverterWindow::dropEvent(QDropEvent* event) {
  const auto dropped = windows::qt::DroppedFile(event->mimeData());
  // Asked again because a run may have started between the drag's entering and the drop.
  if (!dropped || Running()) return;
  event->acceptProposedAction();
  // The conversion lasts until its run ends, so it starts from the event loop after this handler
  // has returned; otherwise the program the file was dragged from could be kept waiting. The path
  // is copied because dropped is gone by then.
  QTimer::singleShot(0, this, [this, path = *dropped] { ConvertFile(path); });
}

void ConverterWindow::QuitButtonClick() { QCoreApplication::quit(); }

void ConverterWindow::closeEvent(QCloseEvent* event) {
  windows::qt::CloseOrCancelRun(this, event, *Panel, quitAfterRun_);
}

void ConverterWindow::keyPressEvent(QKeyEvent* event) {
  if (!windows::qt::PressGoOnEnter(event, *GoButton)) QWidget::keyPressEvent(event);
}

// Called from the run's job, which waits here for the user's answer; nullopt means the dialog was
// cancelled.
std::optional<std::string> ConverterWindow::AskOpenFile(const std::u16string& title) {
  return windows::qt::OnWindowThread(this, [&] { return windows::qt::AskFileName(*dictionaryDialog_, title); });
}

// saveAsks_ counts the calls within one run: the first finds 0 and proposes kelmora_forms.txt, the
// second finds 1 and proposes kelmora_forms_e.txt. A further output would need its own case here.
std::optional<std::string> ConverterWindow::AskSaveFile(const std::u16string& title) {
  // The forms list is asked for first, then the ё-form list.
  const QString proposed = saveAsks_++ == 0 ? kFormsListName : kYoListName;
  return windows::qt::OnWindowThread(this, [&] { return windows::qt::AskFileName(*outputDialog_, title, proposed); });
}

int RunWindowApp(int& argc, char** argv, const std::optional<std::string>& dictionary) {
  // The window is made by a callback because a QWidget may be constructed only once the
  // application object exists.
  return windows::qt::RunMainWindowWithin(yo::StartCollation, yo::StopCollation, argc, argv, [dictionary] {
    auto window = std::make_unique<ConverterWindow>();
    if (dictionary) {
      ConverterWindow* shown = window.get();
      // The zero timer fires only when the message loop runs, so the window is returned to the
      // caller before the conversion begins. With shown as context, the call is dropped if the
      // window is destroyed first.
      QTimer::singleShot(0, shown, [shown, path = *dictionary] { shown->ConvertFile(path); });
    }
    return window;
  });
}

}  // namespace converter
