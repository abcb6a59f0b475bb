#include "tests/support/qt/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>

namespace test_support {
namespace {

QString KindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::FileDialog: return QStringLiteral("file dialog");
    case ModalKind::MessageBox: return QStringLiteral("message box");
    case ModalKind::ErrorBox: return QStringLiteral("error box");
    case ModalKind::ReplaceQuestion: return QStringLiteral("replace question");
    case ModalKind::Question: return QStringLiteral("question");
    case ModalKind::Unexpected: break;
  }
  return QStringLiteral("unexpected window");
}

bool IsReplaceQuestion(QMessageBox* box) {
  return box->text().contains(QStringLiteral("already exists")) && box->button(QMessageBox::Yes) != nullptr;
}

// Presses a button from the event loop, not from inside the timer: what the press starts
// (an overwrite question inside QFileDialog::accept) must find the driver free to answer it.
void PressLater(QAbstractButton* button) {
  QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

}  // namespace

Step FileDialog(const QString& title, std::optional<QString> fileName) {
  return {ModalKind::FileDialog, title, std::move(fileName)};
}
Step Message(const QString& text) { return {ModalKind::MessageBox, text}; }
Step Error(const QString& text) { return {ModalKind::ErrorBox, text}; }
Step ReplaceQuestion() { return {ModalKind::ReplaceQuestion, QString()}; }
Step MessageTicked(const QString& text) {
  Step step{ModalKind::MessageBox, text};
  step.tick = true;
  return step;
}
Step Question(const QString& text, bool yes) { return {ModalKind::Question, text, std::nullopt, yes}; }
Step Choice(const QString& text, const QString& button) {
  Step step{ModalKind::Question, text};
  step.button = button;
  return step;
}
Step Before(Step step, std::function<void()> before) {
  step.before = std::move(before);
  return step;
}

ModalKind KindOf(QWidget* modal) {
  if (qobject_cast<QFileDialog*>(modal)) return ModalKind::FileDialog;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (IsReplaceQuestion(box)) return ModalKind::ReplaceQuestion;
    if (box->icon() == QMessageBox::Critical) return ModalKind::ErrorBox;
    if (box->icon() == QMessageBox::Question) return ModalKind::Question;
    if (box->icon() == QMessageBox::NoIcon) return ModalKind::MessageBox;
  }
  return ModalKind::Unexpected;
}

ModalDriver::ModalDriver(std::deque<Step> steps) : steps_(std::move(steps)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start(10);
}

ModalDriver::~ModalDriver() { timer_.stop(); }

void ModalDriver::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // A window already answered may still be on its way out; a dialog shown again after it
  // has finished (one save dialog serves twice) is a new step.
  if (modal == nullptr || answered_.contains(modal)) return;
  answered_.insert(modal);
  const auto forget = [this, modal] { answered_.remove(modal); };
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    QObject::connect(dialog, &QDialog::finished, &timer_, forget, Qt::SingleShotConnection);
  QObject::connect(modal, &QObject::destroyed, &timer_, forget, Qt::SingleShotConnection);
  answer(modal);
}

void ModalDriver::answer(QWidget* modal) {
  const ModalKind kind = KindOf(modal);
  Seen seen{kind, modal->windowTitle(), QString(), QString(), false, QString()};
  if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text();
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  QLineEdit* nameEdit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
  if (nameEdit) seen.filledIn = nameEdit->text();

  const bool haveStep = !steps_.empty();
  const Step step = haveStep ? steps_.front() : Step{ModalKind::Unexpected, QString()};
  if (haveStep) steps_.pop_front();
  seen.asExpected =
      haveStep && step.kind == kind &&
      (kind == ModalKind::ReplaceQuestion || (kind == ModalKind::FileDialog ? seen.title : seen.text) == step.text);
  if (haveStep) seen.expected = KindName(step.kind) + QStringLiteral(" \"") + step.text + QLatin1Char('"');
  seen_.push_back(seen);
  if (seen.asExpected && step.before) {
    // Done from the event loop, not from inside the timer, which Qt does not run again
    // before its handler has returned: what before starts (a question) is answered too.
    QPointer<QWidget> guard = modal;
    QMetaObject::invokeMethod(
        &timer_,
        [this, guard, kind, step] {
          step.before();
          if (guard) respond(guard, kind, step, true);
        },
        Qt::QueuedConnection);
    return;
  }
  respond(modal, kind, step, seen.asExpected);
}

void ModalDriver::respond(QWidget* modal, ModalKind kind, const Step& step, bool asExpected) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  QLineEdit* nameEdit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
  if (dialog) {
    if (!asExpected || !step.fileName || nameEdit == nullptr) {
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
      return;
    }
    // Typed and accepted in one go: while the dialog lists its folder in the background, a
    // selection it makes there would overwrite a name typed earlier (a user's typing has the
    // focus, which keeps it; a driver's has not).
    const QString name = *step.fileName;
    QPointer<QLineEdit> edit = nameEdit;
    QMetaObject::invokeMethod(
        dialog,
        [dialog, edit, name] {
          if (edit && name != kKeepFilledIn) edit->setText(name);
          static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept, made public
        },
        Qt::QueuedConnection);
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (asExpected && step.tick && box->checkBox() != nullptr) box->checkBox()->setChecked(true);
    QMessageBox::StandardButton which = QMessageBox::Ok;
    if (kind == ModalKind::ReplaceQuestion) which = QMessageBox::Yes;
    if (kind == ModalKind::Question) which = asExpected && step.yes ? QMessageBox::Yes : QMessageBox::No;
    QAbstractButton* button = box->button(which);
    if (asExpected && !step.button.isEmpty()) {
      button = nullptr;
      for (QAbstractButton* offered : box->buttons())
        if (offered->text() == step.button) button = offered;
    }
    if (button == nullptr) button = box->escapeButton();
    if (button) PressLater(button);
    return;
  }
  // Anything else is closed, so that a run in a test never waits for a user.
  QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
}

QString ModalDriver::report() const {
  QString text;
  for (const Seen& s : seen_) {
    text += QStringLiteral("%1 %2: \"%3\"%4%5\n")
                .arg(s.asExpected ? QStringLiteral("  ok ") : QStringLiteral("  BAD"), KindName(s.kind),
                     s.text.isEmpty() ? s.title : s.text,
                     s.filledIn.isEmpty() ? QString() : QStringLiteral(" (filled in: %1)").arg(s.filledIn),
                     s.asExpected ? QString() : QStringLiteral(", expected: ") + s.expected);
  }
  for (const Step& s : steps_) text += QStringLiteral("  missing %1: \"%2\"\n").arg(KindName(s.kind), s.text);
  return text;
}

}  // namespace test_support
