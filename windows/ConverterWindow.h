#pragma once
// The converter's window: what the program does, "Go", which runs one conversion, and
// "Quit", which becomes "Finished" after it. While the conversion works, the run panel below
// shows its progress, "Cancel" and its messages; at the end it says what was written. The
// window is also the run's file dialogs.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>

#include "windows/qt/RunPanel.h"
#include "yo/Convert.h"

class QCloseEvent;
class QKeyEvent;

namespace converter {

class ConverterWindow : public QWidget {
 public:
  explicit ConverterWindow(QWidget* parent = nullptr);
  ~ConverterWindow() override;

  QPushButton* GoButton;         // "Go": starts the one conversion of this start of the program
  QPushButton* QuitButton;       // "Quit", enabled whenever no run works; "Finished" after a run
  windows::qt::RunPanel* Panel;  // progress, "Cancel", messages and the summary of a run

  // One conversion: "Go" is disabled for good; on a worker thread the run asks for the
  // dictionary, then converts it (yo/Convert.h), asking for each list when it comes to it;
  // at its end "Quit" becomes "Finished" and the panel says which files were written. After
  // an error or a cancel "Quit" is enabled again.
  void GoButtonClick();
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

 private:
  QLabel* descriptionLabel_;       // what the program reads and writes
  QFileDialog* dictionaryDialog_;  // asks for the dictionary
  QFileDialog* outputDialog_;      // asks for the forms list, then for the ё-form list
  bool quitAfterRun_ = false;
  int saveAsks_ = 0;  // save dialogs shown in this run: the forms list first, then the ё-form list
};

// The summary of a finished conversion, as the window shows it.
QString SummaryText(const yo::ConvertResult& summary);

// The program with its window: the collation service started before any window exists,
// the application, the window created once, the message loop; then the window and the application
// destroyed and the service stopped. Returns the exit status.
int RunWindowApp(int& argc, char** argv);

}  // namespace converter
