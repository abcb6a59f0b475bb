#pragma once
// Answers the modal windows of a run as a user would: a timer looks for the active modal
// widget, checks it against the next expected step, types the file name into a file dialog's
// line edit and accepts it, or presses a message box's button. Every modal window met is
// recorded, so a test can compare what the user saw with what it expected.
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace test_support {

enum class ModalKind { FileDialog, MessageBox, ErrorBox, ReplaceQuestion, Question, Unexpected };

struct Step {
  ModalKind kind;
  // FileDialog: its title. MessageBox, ErrorBox: the text.
  QString text;
  // FileDialog: the name to type; nullopt cancels, kKeepFilledIn accepts what is filled in.
  std::optional<QString> fileName = std::nullopt;
  // Question: answered "Yes" when true, else "No".
  bool yes = false;
  // Done while the window is up, before it is answered (a click elsewhere, a look at the
  // state of the run it holds up).
  std::function<void()> before = nullptr;
  // MessageBox: tick its check box before OK.
  bool tick = false;
  // Question: the caption of the button to press, in place of Yes or No.
  QString button = QString();
};

inline const QString kKeepFilledIn = QStringLiteral("\x01keep");

Step FileDialog(const QString& title, std::optional<QString> fileName);
Step Message(const QString& text);
Step Error(const QString& text);
// Qt's own question before a save dialog replaces an existing file: answered "Yes".
Step ReplaceQuestion();
// A message box whose check box ("do not show again") is ticked before OK.
Step MessageTicked(const QString& text);
// A question of the program (a box with the question mark and Yes and No), answered yes or no.
Step Question(const QString& text, bool yes);
// A question of the program with buttons of its own, answered with the one of this caption.
Step Choice(const QString& text, const QString& button);
// step, with before done first.
Step Before(Step step, std::function<void()> before);

struct Seen {
  ModalKind kind;
  QString title;
  QString text;      // message boxes: the text
  QString filledIn;  // file dialogs: the name in the line edit when the dialog came up
  bool asExpected;
  QString expected;  // what the step in its place expected
};

class ModalDriver {
 public:
  explicit ModalDriver(std::deque<Step> steps);
  ~ModalDriver();

  const std::vector<Seen>& seen() const { return seen_; }
  bool done() const { return steps_.empty(); }
  // A readable account of what was expected and what came, for failure messages.
  QString report() const;

 private:
  void poll();
  void answer(QWidget* modal);
  // Presses the button that answers modal as step says (or rejects it when not as expected).
  void respond(QWidget* modal, ModalKind kind, const Step& step, bool asExpected);

  std::deque<Step> steps_;
  std::vector<Seen> seen_;
  // Windows answered that have not finished yet: a file dialog whose accept raised the
  // replace question is still the active modal widget after that question has finished.
  QSet<QWidget*> answered_;
  QTimer timer_;
};

// Tells a modal widget's kind from its class and icon.
ModalKind KindOf(QWidget* modal);

}  // namespace test_support
