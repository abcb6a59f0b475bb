#include "windows/qt/RunPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>

#include <atomic>
#include <thread>
#include <utility>

#include "platform/Messages.h"
#include "platform/Utf.h"
#include "windows/qt/QtText.h"

namespace windows::qt {
namespace {

// How often the progress bar follows the run.
constexpr int kProgressIntervalMs = 100;

QString StageText(platform::RunStage stage) {
  switch (stage) {
    case platform::RunStage::Waiting: return TrQ("Waiting for your answer");
    case platform::RunStage::Reading: return TrQ("Reading");
    case platform::RunStage::Sorting: return TrQ("Sorting");
    case platform::RunStage::Merging: return TrQ("Merging");
    case platform::RunStage::Writing: return TrQ("Writing");
  }
  return QString();
}

}  // namespace

const char16_t RunPanel::kDoNotShowAgain[] = YO_N(u"Do not show this kind of message again during this run");

std::string KindOfMessage(const std::u16string& text, std::string_view kind) {
  if (!kind.empty()) return std::string(kind);
  std::u16string pattern;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') pattern += c;
  return platform::Utf16ToUtf8(pattern);
}

RunPanel::RunPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RunPanel"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(16, 8, 430, 20);
  ProgressBar->setRange(0, 1000);
  ProgressBar->setTextVisible(false);
  CancelButton = new QPushButton(TrQ("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(462, 6, 75, 25);
  CancelButton->setEnabled(false);
  StageLabel = new QLabel(this);
  StageLabel->setObjectName(QStringLiteral("StageLabel"));
  StageLabel->setGeometry(16, 31, 430, 16);
  MessagePane = new QTreeWidget(this);
  MessagePane->setObjectName(QStringLiteral("MessagePane"));
  MessagePane->setGeometry(16, 50, 522, 72);
  MessagePane->setColumnCount(2);
  MessagePane->setHeaderLabels({TrQ("Times"), TrQ("Message")});
  MessagePane->setRootIsDecorated(false);
  MessagePane->header()->resizeSection(0, 50);
  MessagePane->setFocusPolicy(Qt::ClickFocus);  // Tab stays among the window's buttons
  SummaryLabel = new QLabel(this);
  SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
  SummaryLabel->setGeometry(16, 124, 522, 44);
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SummaryLabel->setTextFormat(Qt::PlainText);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resize(554, 170);
  connect(CancelButton, &QPushButton::clicked, this, &RunPanel::Cancel);
  connect(&timer_, &QTimer::timeout, this, &RunPanel::ShowProgress);
}

void RunPanel::Cancel() {
  if (!running_ || !progress_) return;
  progress_->Cancel();
  CancelButton->setEnabled(false);
  StageLabel->setText(TrQ("Cancelling…"));
}

void RunPanel::ShowProgress() {
  if (!progress_) return;
  if (progress_->Cancelled()) return;  // "Cancelling…" stays
  const platform::RunStage stage = progress_->Stage();
  const double share = progress_->Share();
  QString text = StageText(stage);
  if (share > 0) {
    ProgressBar->setRange(0, 1000);
    ProgressBar->setValue(static_cast<int>(share * 1000));
    text += QStringLiteral(" — %1 %").arg(static_cast<int>(share * 100));
  } else if (stage == platform::RunStage::Waiting) {
    ProgressBar->setRange(0, 1000);
    ProgressBar->setValue(0);
  } else {
    ProgressBar->setRange(0, 0);  // busy: the stage's size is not known
  }
  if (stage != noteStage_) lastNote_.clear();
  noteStage_ = stage;
  text += stage == platform::RunStage::Waiting ? QString() : QStringLiteral("…");
  StageLabel->setText(lastNote_.isEmpty() ? text : text + QStringLiteral("   ") + lastNote_);
}

void RunPanel::ShowRunMessage(const std::u16string& text, std::string_view givenKind) {
  const std::string kind = KindOfMessage(text, givenKind);
  auto found = rows_.find(kind);
  if (found == rows_.end()) {
    auto* item = new QTreeWidgetItem(MessagePane);
    found = rows_.emplace(kind, Row{item, 0}).first;
  }
  Row& row = found->second;
  ++row.count;
  row.item->setText(0, QString::number(row.count));
  row.item->setText(1, ToQString(text));
  row.item->setToolTip(1, ToQString(text));
  MessagePane->scrollToItem(row.item);
  if (yo::IsProgressNote(kind)) {
    lastNote_ = ToQString(text);  // beside the stage, until the next stage or note
    ShowProgress();
    return;
  }
  if (Silenced(kind)) return;
  // No parent: application modal, as every box of the programs; usable even when the main
  // window is hidden.
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), ToQString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  auto* doNotShow = new QCheckBox(ToQString(yo::Tr(kDoNotShowAgain)), &box);
  box.setCheckBox(doNotShow);
  // Ticking it is the answer: one click per kind of message, not a tick and then OK.
  QAbstractButton* ok = box.button(QMessageBox::Ok);
  connect(doNotShow, &QCheckBox::toggled, &box, [ok](bool ticked) {
    if (ticked) ok->click();
  });
  box.exec();
  if (doNotShow->isChecked()) silenced_.insert(kind);
}

int RunPanel::CountOf(const std::string& kind) const {
  const auto found = rows_.find(kind);
  return found == rows_.end() ? 0 : found->second.count;
}

RunResult RunPanel::Run(const std::function<bool(platform::RunProgress&)>& work) {
  rows_.clear();
  silenced_.clear();
  lastNote_.clear();
  MessagePane->clear();
  SummaryLabel->clear();
  // The run's messages come to this thread; a box shown here keeps the run waiting for it.
  progress_ = std::make_unique<platform::RunProgress>([this](const std::u16string& text, std::string_view kind) {
    const std::string kindCopy(kind);
    OnWindowThread(this, [&] { ShowRunMessage(text, kindCopy); });
  });
  running_ = true;
  CancelButton->setEnabled(true);
  ShowProgress();
  timer_.start(kProgressIntervalMs);

  std::exception_ptr error;
  bool finished = false;
  std::atomic<bool> over{false};
  QEventLoop loop;
  std::thread worker([&] {
    try {
      finished = work(*progress_);
    } catch (...) {
      error = std::current_exception();
    }
    over.store(true);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop may be ended early by the application's exit, which ends every loop: it runs
  // again until the run is over, so that no box of the run is left unanswered.
  while (!over.load()) loop.exec();
  worker.join();

  timer_.stop();
  const bool cancelled = progress_->Cancelled();
  running_ = false;
  CancelButton->setEnabled(false);
  const RunResult result = GuardedRun([&] {
    if (error) std::rethrow_exception(error);
    return finished;
  });
  ProgressBar->setRange(0, 1000);
  if (result.end == RunEnd::Finished) {
    ProgressBar->setValue(1000);
    StageLabel->setText(TrQ("Done."));
  } else {
    ProgressBar->setValue(0);
    StageLabel->setText(cancelled ? TrQ("Cancelled: nothing was written.") : TrQ("Stopped."));
  }
  progress_.reset();
  return result;
}

}  // namespace windows::qt
