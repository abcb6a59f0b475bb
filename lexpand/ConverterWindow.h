#pragma once
// The converter's window: what the program does, "Go", which runs one conversion, and
// "Quit", which becomes "Finished" after it. The window is also the run's file dialogs.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>

#include "platform/Dialogs.h"

class QCloseEvent;

namespace lexpand {

class ConverterWindow : public QWidget, public platform::FileDialogs {
 public:
  explicit ConverterWindow(QWidget* parent = nullptr);
  ~ConverterWindow() override;

  QPushButton* GoButton;    // "Go": starts the one conversion of this start of the program
  QPushButton* QuitButton;  // "Quit", enabled as "Finished" once the conversion is done

  // One conversion: "Go" is disabled for good, the run asks for the files and calls the
  // stages; at its end "Quit" becomes "Finished". An error that ends the run is shown in the
  // error box and leaves both buttons disabled.
  void GoButtonClick();
  // Ends the program.
  void QuitButtonClick();

  std::optional<std::string> AskOpenFile(const std::u16string& title) override;
  std::optional<std::string> AskSaveFile(const std::u16string& title) override;

 protected:
  // Closing the window ends the program, whatever the state.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* descriptionLabel_;       // what the program reads and writes
  QFileDialog* dictionaryDialog_;  // asks for the dictionary
  QFileDialog* outputDialog_;      // asks for the forms list, then for the ё-form list
};

// The program with its window: the collation service started before any window exists,
// the application, the window created once, the message loop; then the window and the application
// destroyed and the service stopped. Returns the exit status.
int RunWindowApp(int& argc, char** argv);

}  // namespace lexpand
