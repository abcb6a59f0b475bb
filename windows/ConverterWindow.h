#pragma once
// The converter's window: what the program does, "Go", which runs a conversion, and
// "Quit", which becomes "Finished" after one. While the conversion works, the run panel below
// shows its progress, "Cancel" and its messages; at the end it says what was written. The
// window is also the run's file dialogs: the dictionary and both outputs are asked for before
// the work begins, and a dictionary dropped on the window is converted.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>

#include "windows/qt/RunPanel.h"
#include "yo/Convert.h"

class QCloseEvent;
class QMenu;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;

namespace converter {

// The converter's settings (QSettings "yo-tools", "lexpand"): the dictionaries converted
// last, the latest first.
inline constexpr char kRecentSetting[] = "recentDictionaries";

class ConverterWindow : public QWidget {
 public:
  explicit ConverterWindow(QWidget* parent = nullptr);
  ~ConverterWindow() override;

  QPushButton* GoButton;    // "Go": starts a conversion
  QPushButton* QuitButton;  // "Quit", enabled whenever no run works; "Finished" after a run
  QPushButton* HelpButton;
  QPushButton* RecentButton;     // a menu of the dictionaries converted last: choosing one converts it
  windows::qt::RunPanel* Panel;  // progress, "Cancel", messages and the summary of a run

  // One conversion on a worker thread: the run asks for the dictionary, then for the forms
  // list and the ё-form list, then converts it (yo/Convert.h) with its work files in a
  // private temporary folder, removed at the end; at its end "Quit" becomes "Finished" and
  // the panel says which files were written. Whatever the end, "Go" and "Quit" are enabled
  // again.
  void GoButtonClick();
  // The same conversion of the dictionary at path, without the open dialog.
  void ConvertFile(const std::string& path);
  void ShowHelp();
  // Ends the program.
  void QuitButtonClick();
  bool Running() const { return Panel->Running(); }

  // The window's open and save dialogs, shown on the window's thread; nullopt: cancelled.
  std::optional<std::string> AskOpenFile(const std::u16string& title);
  std::optional<std::string> AskSaveFile(const std::u16string& title);

 protected:
  // Closing the window ends the program; during a run it first asks whether to cancel it.
  void closeEvent(QCloseEvent* event) override;
  // Enter presses "Go" while it is enabled.
  void keyPressEvent(QKeyEvent* event) override;
  // A dictionary dropped on the window is converted.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void RunConversion(const std::optional<std::string>& given);
  void FillRecentMenu();

  QLabel* descriptionLabel_;       // what the program reads and writes
  QFileDialog* dictionaryDialog_;  // asks for the dictionary
  QFileDialog* outputDialog_;      // asks for the forms list, then for the ё-form list
  QMenu* recentMenu_;
  bool quitAfterRun_ = false;
  int saveAsks_ = 0;  // save dialogs shown in this run: the forms list first, then the ё-form list
};

// The summary of a finished conversion, as the window shows it.
QString SummaryText(const yo::ConvertResult& summary);

// The program with its window: the collation service started before any window exists,
// the application, the window created once, the message loop; then the window and the application
// destroyed and the service stopped. With a dictionary, the window converts it at once.
// Returns the exit status.
int RunWindowApp(int& argc, char** argv, const std::optional<std::string>& dictionary = std::nullopt);

}  // namespace converter
