#pragma once
// The checker's window: what the program does, the setting "Split word at hyphen", "Go",
// which runs one check, "Quit", which becomes "Finished" after it, and below them the
// setting "Plain text, no corpus mark-up", read when "Go" is clicked. The window is also the
// run's file dialog.
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <atomic>
#include <optional>
#include <string>

#include "platform/Dialogs.h"

class QCloseEvent;
class QEvent;

namespace yofind {

class CheckerWindow : public QWidget, public platform::FileDialogs {
 public:
  explicit CheckerWindow(QWidget* parent = nullptr);
  ~CheckerWindow() override;

  QPushButton* GoButton;
  QPushButton* QuitButton;
  QCheckBox* SplitCheckBox;
  QCheckBox* PlainCheckBox;  // ticked: the text is read as plain text (CheckOptions::plainText)

  // The setting the check reads at every token: whether words are split at hyphens. It
  // follows the check box at every activation of the window and after every click on the
  // box; false until the window is first activated.
  std::atomic<bool>& SplitAtHyphen() { return splitAtHyphen_; }

  // Every activation of the window: the setting follows the check box.
  void WindowActivate();
  // After a click has toggled the check box: the setting follows it, from the next token on.
  void SplitCheckBoxClick();
  // Ends the program.
  void QuitButtonClick();
  // One check: both buttons are disabled, the check asks for the text and writes the hits
  // file; at its end "Quit" becomes "Finished". An error that ends the run is shown in the
  // error box and leaves both buttons disabled; after a refusal the program ends.
  void GoButtonClick();

  std::optional<std::string> AskOpenFile(const std::u16string& title) override;
  // The checker asks for no file to save: a call is a programming fault and throws.
  std::optional<std::string> AskSaveFile(const std::u16string& title) override;

 protected:
  bool event(QEvent* event) override;
  // Closing the window ends the program; during a run the window goes at once, the run goes
  // on to its end and the program ends after it.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Their Qt object names are the ones the window has always had: "OpenDialog1",
  // "Label1" and "Label2".
  QFileDialog* textDialog_;       // asks for the text to check
  QLabel* descriptionLabel_;      // what the program does
  QLabel* splitHintLabel_;        // what the check box does
  std::atomic<bool> splitAtHyphen_{false};
  bool running_ = false;
  bool closedDuringRun_ = false;
};

// The program with its window: the collation service started before any window exists,
// the application, the window created once, the message loop; then the window and the application
// destroyed and the service stopped. Returns the exit status.
int RunWindowApp(int& argc, char** argv);

}  // namespace yofind
