#pragma once
// The checker's window: what the program does, the setting "Split word at hyphen", "Go",
// which runs a check, "Quit", which becomes "Finished" after one, below them the setting
// "Plain text, no corpus mark-up", read when "Go" is clicked, and "ё-form list…", which
// chooses the list the check uses. While the check works, the run panel below shows its
// progress, "Cancel" and its messages. The window is also the run's file dialog. A check
// follows another in the same start; a text dropped on the window, or given with
// --window, is checked at once; the results of the last check, or of a hits file, open
// again from the window.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "windows/qt/RunPanel.h"

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QMenu;
class QKeyEvent;
class QShowEvent;

namespace checker {

// Where the checker's settings are kept (QSettings): the last ё-form list chosen.
inline constexpr char kSettingsOrganization[] = "yo-tools";
inline constexpr char kSettingsApplication[] = "yofind";
inline constexpr char kYoListSetting[] = "yoList";
inline constexpr char kPlainSetting[] = "plainText";     // the plain box, when the user has set it
inline constexpr char kRecentSetting[] = "recentTexts";  // the texts checked last, the latest first
inline constexpr char kFolderSetting[] = "lastFolder";   // the folder of the last file chosen

// The ё-form list a check uses when the user has chosen none in this start of the program:
// kelmora_forms_e.txt in the current folder, else the last list chosen (remembered in the
// settings) if it is still there, else the installed default list (installed, which may give
// none); nullopt when there is none of them.
std::optional<std::string> DefaultYoList(const std::function<std::optional<std::string>()>& installed);

class CheckerWindow : public QWidget {
 public:
  explicit CheckerWindow(QWidget* parent = nullptr);
  ~CheckerWindow() override;

  QPushButton* GoButton;
  QPushButton* QuitButton;
  QCheckBox* SplitCheckBox;
  QCheckBox* PlainCheckBox;          // ticked: the text is read as plain text (CheckOptions::plainText)
  QPushButton* YoListButton;         // "ё-form list…": chooses the list, remembered for next time
  QPushButton* InstalledListButton;  // "Use the installed list": forgets the list chosen
  QLabel* YoListLabel;               // the list in use
  QPushButton* RecentButton;         // a menu of the texts checked last
  QPushButton* ResultsButton;        // shows the results of the last check again
  QPushButton* OpenHitsButton;       // asks for a hits file and shows its results in its text
  QPushButton* HelpButton;
  windows::qt::RunPanel* Panel;

  // The setting the check reads at every token: whether words are split at hyphens. It
  // follows the check box whenever the box changes, by a click or otherwise, and is set from
  // it when "Go" is clicked.
  std::atomic<bool>& SplitAtHyphen() { return splitAtHyphen_; }

  // Every activation of the window: the setting follows the check box.
  void WindowActivate();
  // After a click has toggled the check box: the setting follows it, from the next token on.
  void SplitCheckBoxClick();
  // Ends the program.
  void QuitButtonClick();
  // One check on a worker thread: both buttons are disabled, the check asks for the text and
  // writes the hits file; at its end "Quit" becomes "Finished" and the results window opens.
  // Whatever the end, "Go" and "Quit" are enabled again. When the hits file exists, the user
  // chooses: open it, replace it, or cancel; when the text's folder cannot be written, the
  // hits file may go elsewhere. When the corpus reading halts, or hints that the mark-up hid
  // much of the text, the window asks "Read it as plain text?" and, on yes, checks it again
  // so. Without any ё-form list the error box says how to get one.
  void GoButtonClick();
  // The same check of the text at path, without the open dialog.
  void CheckFile(const std::string& path);
  // Shows the results window of the last check again.
  void ResultsButtonClick();
  // Asks for a hits file and opens the results of its words in its text (beside it, with
  // the hits file's base name, or asked for).
  void OpenHitsButtonClick();
  // Forgets the list chosen: the installed one (or the folder's) is used again.
  void InstalledListButtonClick();
  void ShowHelp();
  // The text of the window's short help (F1, "Help").
  static QString HelpText();
  // Asks for a ё-form list, uses it from now on and remembers it for the next start.
  void YoListButtonClick();
  // The list the next check uses; nullopt when there is none.
  std::optional<std::string> YoListInUse() const;
  // Where the installed default list is looked up; by default there is none.
  void SetInstalledYoList(std::function<std::optional<std::string>()> installed);
  bool Running() const { return Panel->Running(); }

  // The text to check, from the open dialog, on the window's thread; nullopt: cancelled.
  std::optional<std::string> AskOpenFile(const std::u16string& title);

 protected:
  bool event(QEvent* event) override;
  // The list in use as it is when the window comes up.
  void showEvent(QShowEvent* event) override;
  // Closing the window ends the program; during a run it first asks whether to cancel it.
  void closeEvent(QCloseEvent* event) override;
  // Enter presses "Go" while it is enabled.
  void keyPressEvent(QKeyEvent* event) override;
  // A text dropped on the window is checked.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowYoListInUse();
  void RunCheck(const std::optional<std::string>& given);
  void Remember(const std::string& textPath);
  void FillRecentMenu();

  // Their Qt object names are the ones the window has always had: "OpenDialog1",
  // "Label1" and "Label2".
  QFileDialog* textDialog_;    // asks for the text to check
  QFileDialog* yoListDialog_;  // asks for the ё-form list
  QLabel* descriptionLabel_;   // what the program does
  QLabel* splitHintLabel_;     // what the check box does
  std::atomic<bool> splitAtHyphen_{false};
  std::optional<std::string> chosenYoList_;  // chosen in this start of the program
  std::function<std::optional<std::string>()> installedYoList_;
  QFileDialog* hitsDialog_;  // asks for a hits file to open, or where to save one
  QMenu* recentMenu_;
  QPointer<QWidget> lastResults_;  // the results window of the last check
  bool quitAfterRun_ = false;
};

// The program with its window: the collation service started before any window exists,
// the application, the window created once, the message loop; then the window and the application
// destroyed and the service stopped. With a text, the window checks it at once. Returns the exit status.
int RunWindowApp(int& argc, char** argv, const std::optional<std::string>& text = std::nullopt);

}  // namespace checker
