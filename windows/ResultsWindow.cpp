#include "windows/ResultsWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <functional>

#include "platform/Files.h"
#include "yo/Restore.h"
#include "platform/Utf.h"
#include "windows/qt/FileDialogs.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/QtText.h"

namespace checker {

namespace {

// The places pane shows this many places of a word; a line says how many more there are.
constexpr std::size_t kMostPlaces = 1000;

enum Column { kWordColumn, kCountColumn, kYoColumn, kHomographsColumn, kWhyColumn, kColumns };

QString FromUtf8Path(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The rows view: space ticks the current row whichever column has the focus, Enter goes to
// its places.
class RowsTree : public QTreeView {
 public:
  RowsTree(std::function<void(int)> toggle, std::function<void(int)> enter, QWidget* parent)
      : QTreeView(parent), toggle_(std::move(toggle)), enter_(std::move(enter)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int row = currentIndex().row();
    if (row >= 0 && event->modifiers() == Qt::NoModifier) {
      if (event->key() == Qt::Key_Space) {
        toggle_(row);
        return;
      }
      if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter_(row);
        return;
      }
    }
    QTreeView::keyPressEvent(event);
  }

 private:
  std::function<void(int)> toggle_;
  std::function<void(int)> enter_;
};

// Escape in the places pane goes back to the rows.
class PlacesPane : public QPlainTextEdit {
 public:
  PlacesPane(std::function<void()> back, QWidget* parent) : QPlainTextEdit(parent), back_(std::move(back)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      back_();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

 private:
  std::function<void()> back_;
};

}  // namespace

// The rows of the results for the rows view; the tick box is in the word's column.
class ResultsRowsModel : public QAbstractTableModel {
 public:
  ResultsRowsModel(Results& results, std::function<void()> ticksChanged, QObject* parent)
      : QAbstractTableModel(parent), results_(results), ticksChanged_(std::move(ticksChanged)) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(results_.RowCount());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const ResultRow& row = results_.Row(static_cast<std::size_t>(index.row()));
    if (role == Qt::DisplayRole) {
      switch (index.column()) {
        case kWordColumn: return windows::qt::ToQString(row.word);
        case kCountColumn: return QString::number(row.count);
        case kYoColumn: return windows::qt::ToQString(row.yoWord);
        case kHomographsColumn: return windows::qt::ToQString(row.homographs);
        case kWhyColumn: return windows::qt::ToQString(row.why);
        default: return {};
      }
    }
    if (role == Qt::CheckStateRole && index.column() == kWordColumn) return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && index.column() == kCountColumn)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kWordColumn) flags |= Qt::ItemIsUserCheckable;
    return flags;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || index.column() != kWordColumn || role != Qt::CheckStateRole) return false;
    results_.SetTicked(static_cast<std::size_t>(index.row()),
                       static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    ticksChanged_();
    return true;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case kWordColumn: return windows::qt::TrQ("Word");
      case kCountColumn: return windows::qt::TrQ("Count");
      case kYoColumn: return windows::qt::TrQ("ё form");
      case kHomographsColumn: return windows::qt::TrQ("Homographs");
      case kWhyColumn: return windows::qt::TrQ("Why");
      default: return {};
    }
  }

  void Toggle(int row) {
    if (row < 0 || row >= rowCount({})) return;
    const bool ticked = results_.Row(static_cast<std::size_t>(row)).ticked;
    setData(index(row, kWordColumn), ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }

 private:
  Results& results_;
  std::function<void()> ticksChanged_;
};

ResultsWindow::ResultsWindow(std::unique_ptr<Results> results, QWidget* owner)
    : QWidget(owner, Qt::Window), results_(std::move(results)) {
  setObjectName(QStringLiteral("ResultsWindow"));
  const QString textName = QFileInfo(FromUtf8Path(results_->Checked().textPath)).fileName();
  setWindowTitle(windows::qt::TrQ("Results — %1").arg(textName));
  // A window to read words and lines in: the desktop's own font, not the form's small one.
  setFont(QApplication::font());
  resize(780, 560);

  hintLabel_ = new QLabel(windows::qt::TrQ(
                              "A ticked word gets its “ё” in the corrected copy. A word with a homograph (the same "
                              "spelling with “е” is a word too) is not ticked at first: tick it where the text means "
                              "the word with “ё”."),
                          this);
  hintLabel_->setWordWrap(true);
  hintLabel_->setTextFormat(Qt::PlainText);

  model_ = new ResultsRowsModel(
      *results_, [this] { UpdateSummary(); }, this);
  RowsView = new RowsTree([this](int row) { ToggleTick(row); },
                          [this](int row) {
                            ShowPlaces(row);
                            PlacesView->setFocus(Qt::OtherFocusReason);
                          },
                          this);
  RowsView->setObjectName(QStringLiteral("RowsView"));
  RowsView->setModel(model_);
  RowsView->setRootIsDecorated(false);
  RowsView->setUniformRowHeights(true);
  RowsView->setAllColumnsShowFocus(true);
  RowsView->setAlternatingRowColors(true);
  RowsView->setSelectionMode(QAbstractItemView::SingleSelection);
  RowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
  RowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RowsView->header()->setStretchLastSection(true);
  RowsView->setColumnWidth(kWordColumn, 200);
  RowsView->setColumnWidth(kCountColumn, 70);
  RowsView->setColumnWidth(kYoColumn, 200);

  PlacesView = new PlacesPane([this] { RowsView->setFocus(Qt::OtherFocusReason); }, this);
  PlacesView->setObjectName(QStringLiteral("PlacesView"));
  PlacesView->setReadOnly(true);
  PlacesView->setLineWrapMode(QPlainTextEdit::NoWrap);
  PlacesView->setTabChangesFocus(true);
  PlacesView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The lines begin at one tab stop, after the widest place a large text has.
  PlacesView->setTabStopDistance(PlacesView->fontMetrics().horizontalAdvance(QStringLiteral("0000000:0000  ")));

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(RowsView);
  splitter->addWidget(PlacesView);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setChildrenCollapsible(false);

  SummaryLabel = new QLabel(this);
  SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
  SummaryLabel->setTextFormat(Qt::PlainText);
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setTextFormat(Qt::PlainText);
  StatusLabel->setWordWrap(true);

  SaveCopyButton = new QPushButton(windows::qt::TrQ("Save &corrected copy…"), this);
  SaveHitsButton = new QPushButton(windows::qt::TrQ("Save as &hits file…"), this);
  OpenHitsButton = new QPushButton(windows::qt::TrQ("&Open hits file"), this);
  CloseButton = new QPushButton(windows::qt::TrQ("C&lose"), this);
  for (QPushButton* button : {SaveCopyButton, SaveHitsButton, OpenHitsButton, CloseButton})
    button->setAutoDefault(false);  // Enter belongs to the rows view

  copyDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  hitsDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  for (QFileDialog* dialog : {copyDialog_, hitsDialog_}) {
    dialog->setNameFilters({windows::qt::TrQ("Text files (*.txt)"), windows::qt::TrQ("All files (*)")});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveCopyButton);
  buttons->addWidget(SaveHitsButton);
  buttons->addWidget(OpenHitsButton);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hintLabel_);
  layout->addWidget(splitter, 1);
  layout->addWidget(SummaryLabel);
  layout->addWidget(StatusLabel);
  layout->addLayout(buttons);

  setTabOrder(RowsView, PlacesView);
  setTabOrder(PlacesView, SaveCopyButton);
  setTabOrder(SaveCopyButton, SaveHitsButton);
  setTabOrder(SaveHitsButton, OpenHitsButton);
  setTabOrder(OpenHitsButton, CloseButton);

  connect(RowsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowPlaces(current.row()); });
  connect(SaveCopyButton, &QPushButton::clicked, this, &ResultsWindow::SaveCorrectedCopy);
  connect(SaveHitsButton, &QPushButton::clicked, this, &ResultsWindow::SaveHitsFile);
  connect(OpenHitsButton, &QPushButton::clicked, this, &ResultsWindow::OpenHitsFile);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

  UpdateSummary();
  if (results_->RowCount() > 0)
    RowsView->setCurrentIndex(model_->index(0, kWordColumn));
  else
    PlacesView->setPlainText(windows::qt::TrQ("The text has no word that may need “ё”."));
  RowsView->setFocus(Qt::OtherFocusReason);
}

ResultsWindow::~ResultsWindow() {
  // The rows view and its model read the results, which go before the window's children.
  delete RowsView;
  delete model_;
}

void ResultsWindow::UpdateSummary() {
  SummaryLabel->setText(windows::qt::TrQ("Words: %1    ticked: %2    places in the text: %3")
                            .arg(results_->RowCount())
                            .arg(results_->TickedCount())
                            .arg(results_->PlaceCount()));
}

void ResultsWindow::ToggleTick(int row) { model_->Toggle(row); }

void ResultsWindow::ShowPlaces(int row) {
  PlacesView->clear();
  if (row < 0 || static_cast<std::size_t>(row) >= results_->RowCount()) return;
  const std::size_t total = results_->Row(static_cast<std::size_t>(row)).places;
  const std::vector<PlaceLine> places = results_->Places(static_cast<std::size_t>(row), kMostPlaces);
  QTextCharFormat plain;
  QTextCharFormat number;
  number.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  QTextCharFormat mark;
  mark.setFontWeight(QFont::Bold);
  mark.setBackground(QColor(255, 226, 110));
  mark.setForeground(QColor(Qt::black));
  QTextCursor cursor(PlacesView->document());
  for (std::size_t k = 0; k < places.size(); ++k) {
    const PlaceLine& place = places[k];
    if (k > 0) cursor.insertBlock();
    const QString where = place.line > 0 ? QStringLiteral("%1:%2").arg(place.line).arg(place.column)
                                         : windows::qt::TrQ("(no place)");
    cursor.insertText(where + QLatin1Char('\t'), number);
    const std::u16string_view text = place.text;
    cursor.insertText(windows::qt::ToQString(text.substr(0, place.markBegin)), plain);
    cursor.insertText(windows::qt::ToQString(text.substr(place.markBegin, place.markEnd - place.markBegin)), mark);
    cursor.insertText(windows::qt::ToQString(text.substr(place.markEnd)), plain);
  }
  if (places.empty()) cursor.insertText(windows::qt::TrQ("The word was not found again in the text."), number);
  if (total > places.size()) {
    cursor.insertBlock();
    cursor.insertText(windows::qt::TrQ("… and %1 more places").arg(total - places.size()), number);
  }
  PlacesView->moveCursor(QTextCursor::Start);
}

QString ResultsWindow::AskAndWrite(QFileDialog& dialog, const std::u16string& title,
                                   const std::function<std::string()>& make) {
  const std::optional<std::string> chosen = windows::qt::AskFileName(dialog, title);
  if (!chosen) return {};
  try {
    const std::string bytes = make();
    // The dialog has asked before it gave the name of an existing file.
    if (platform::FileExists(*chosen))
      yo::WriteFileReplacing(*chosen, bytes);
    else
      yo::WriteNewFile(*chosen, bytes);
  } catch (const std::exception& error) {
    windows::qt::ShowErrorBox(platform::Utf8ToUtf16(error.what()));
    return {};
  }
  return FromUtf8Path(*chosen);
}

void ResultsWindow::SaveCorrectedCopy() {
  copyDialog_->selectFile(FromUtf8Path(results_->ProposedCopyPath()));
  const std::size_t letters = results_->CorrectedLetterCount();
  const QString written =
      AskAndWrite(*copyDialog_, yo::Tr(u"Save corrected copy"), [this] { return results_->CorrectedCopy(); });
  if (!written.isEmpty())
    StatusLabel->setText(
        windows::qt::TrQ("Corrected copy written to %1 (letters changed: %2).").arg(written).arg(letters));
}

void ResultsWindow::SaveHitsFile() {
  hitsDialog_->selectFile(FromUtf8Path(results_->Checked().baseName + "_ticked_hits.txt"));
  const std::size_t ticked = results_->TickedCount();
  const QString written =
      AskAndWrite(*hitsDialog_, yo::Tr(u"Save as hits file"), [this] { return results_->TickedHitsFile(); });
  if (!written.isEmpty())
    StatusLabel->setText(windows::qt::TrQ("Hits file of the %1 ticked words written to %2.").arg(ticked).arg(written));
}

void ResultsWindow::OpenHitsFile() {
  const QString path = QFileInfo(FromUtf8Path(results_->HitsPath())).absoluteFilePath();
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    StatusLabel->setText(windows::qt::TrQ("The desktop has no program to open %1.").arg(path));
}

void OpenResultsWindow(QWidget& owner, std::unique_ptr<Results> results) {
  auto* window = new ResultsWindow(std::move(results), &owner);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace checker
