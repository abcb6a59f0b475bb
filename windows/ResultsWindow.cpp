/*
 * Shows the words of a checked text as a table with tick boxes, lists the places of the current
 * word below it, and writes the ticked result as a corrected copy or a hits file. The table model,
 * the places pane and the save commands work on one shared Results object, which the window owns
 * and the model reads by reference. Rows reach the view through a proxy that sorts and filters, so
 * a view index is mapped to its source row before Results is asked about it. A change of ticks
 * goes into Results first, then the model reports it, and TicksChanged redraws the summary and the
 * places. When the places are not known yet, a worker thread finds them and hands them to
 * PlacesArrived on the window's thread.
 */
#include "windows/ResultsWindow.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QShortcut>
#include <QSortFilterProxyModel>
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
#include <QRegularExpression>
#include <QScrollBar>
#include <QMouseEvent>

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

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

// The values are the model's column numbers, so their order is the order on the screen. kColumns
// stays last: it is the column count, 5 here.
enum Column { kWordColumn, kCountColumn, kYoColumn, kHomographsColumn, kWhyColumn, kColumns };

QString FromUtf8Path(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The rows view: space ticks the current row whichever column has the focus, Enter goes to
// its places, and a click anywhere in a row (its tick box too) makes it the current one.
class RowsTree : public QTreeView {
 public:
  // Both callbacks receive indexes of the view's own model, which is the sorting proxy here. The
  // window maps them to source rows.
  RowsTree(std::function<void(const QModelIndex&)> toggle, std::function<void(const QModelIndex&)> enter,
           QWidget* parent)
      : QTreeView(parent), toggle_(std::move(toggle)), enter_(std::move(enter)) {}

 protected:
  // A handled key returns without the base class. QTreeView has its own answer to space on a
  // checkable cell, so passing the key on could flip the tick a second time.
  void keyPressEvent(QKeyEvent* event) override {
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
      if (event->key() == Qt::Key_Space) {
        toggle_(current);
        return;
      }
      if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter_(current);
        return;
      }
    }
    QTreeView::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QModelIndex clicked = indexAt(event->position().toPoint());
    // The row is made current before the base class handles the click, so a click on a tick box,
    // which changes the tick, also brings up that row's places. Within the current row nothing is
    // set here.
    if (clicked.isValid() && clicked.row() != currentIndex().row()) setCurrentIndex(model()->index(clicked.row(), 0));
    QTreeView::mousePressEvent(event);
  }

 private:
  std::function<void(const QModelIndex&)> toggle_;
  std::function<void(const QModelIndex&)> enter_;
};

// The places pane: Escape goes back to the rows; space, or a click on a place's tick box at
// the start of its line, ticks the place or takes its tick.
class PlacesPane : public QPlainTextEdit {
 public:
  PlacesPane(std::function<void()> back, std::function<void(int)> toggle, QWidget* parent)
      : QPlainTextEdit(parent), back_(std::move(back)), toggle_(std::move(toggle)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
      back_();
      return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Space) {
      // The block number stands for the place's index, because ShowPlaces writes one block for
      // each place. TogglePlaceTick turns away the lines that are no place.
      toggle_(textCursor().blockNumber());
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    // The tick mark is the first character and a space follows it. Position 0 is before the mark
    // and position 1 just after it, so a click nearest to either counts as a click on the box;
    // position 2 and beyond is an ordinary click in the text.
    if (event->button() == Qt::LeftButton && at.positionInBlock() <= 1) {
      QTextCursor line(at.block());
      // The caret moves to the clicked line first, since the redraw after the toggle puts the
      // caret back on the line where it finds it.
      setTextCursor(line);
      toggle_(at.blockNumber());
      return;
    }
    QPlainTextEdit::mousePressEvent(event);
  }

 private:
  std::function<void()> back_;
  std::function<void(int)> toggle_;
};

// The tick of a place at the start of its line.
QString PlaceTickMark(bool ticked) { return ticked ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 "); }

// The reasons the context decider gives for a homograph's reading (context/Decide.cpp,
// context/Homographs.cpp), each word of the text that it quotes as «...» a placeholder. The
// reason comes made, as --where prints it; the window shows it in the user's language.
const char16_t* const kContextReasons[] = {
    YO_N(u"after {1}"),
    YO_N(u"before {1}"),
    YO_N(u"after {1}, before {2}"),
    YO_N(u"after {1}, sentence end"),
    YO_N(u"before {1}, sentence end"),
    YO_N(u"sentence start, before {1}"),
    YO_N(u"sentence start, after {1}"),
    YO_N(u"in {1}"),
    YO_N(u"alone in its sentence"),
    YO_N(u"sentence start"),
    YO_N(u"sentence end"),
    YO_N(u"usual reading"),
};

// reason through the catalogue: its quoted words taken out as the values of the pattern the
// rest makes. A reason that is none of the decider's stays as it is.
QString ReasonInUserLanguage(const std::u16string& reason) {
  // For the reason "after «все», before «она»" the loop builds the pattern "after {1}, before {2}"
  // and the words «все» and «она», still in their quotes. The numbers follow the order in the
  // reason, so a translation may place {2} ahead of {1}.
  std::u16string pattern;
  std::vector<std::u16string> words;
  std::size_t at = 0;
  while (at < reason.size()) {
    const std::size_t open = reason.find(u'\u00AB', at);
    if (open == std::u16string::npos) {
      pattern += reason.substr(at);
      break;
    }
    const std::size_t close = reason.find(u'\u00BB', open + 1);
    // An opening quote without its closing one, or a third quoted word, fits no known pattern, so
    // the reason is shown untranslated. The limit of two also keeps the number in the braces a
    // single digit.
    if (close == std::u16string::npos || words.size() == 2) return windows::qt::ToQString(reason);
    pattern += reason.substr(at, open - at);
    words.push_back(reason.substr(open, close + 1 - open));
    pattern += u'{';
    pattern += static_cast<char16_t>(u'0' + words.size());
    pattern += u'}';
    at = close + 1;
  }
  // The comparison is with the untranslated patterns, character for character. A changed wording
  // in the decider needs the same change in kContextReasons, or that reason appears untranslated.
  if (std::none_of(std::begin(kContextReasons), std::end(kContextReasons),
                   [&](const char16_t* known) { return pattern == known; }))
    return windows::qt::ToQString(reason);
  const std::u16string translated = yo::Tr(pattern);
  if (words.empty()) return windows::qt::ToQString(translated);
  if (words.size() == 1) return windows::qt::ToQString(yo::Format(translated, words[0]));
  return windows::qt::ToQString(yo::Format(translated, words[0], words[1]));
}

// What the context says of a homograph's place, after its line.
QString ContextNote(const PlaceLine& place) {
  // An abbreviation is tested first, so it gets its own note even when the place is also marked as
  // a homograph. A place that is neither gets no note.
  if (place.abbreviation) return QStringLiteral("\t") + windows::qt::TrQ("(abbreviation, left alone)");
  if (!place.homograph) return {};
  switch (place.context) {
    case yo::ContextReading::kYo:
      return QStringLiteral("\t") + windows::qt::TrQ("(context: ё, %1)").arg(ReasonInUserLanguage(place.reason));
    case yo::ContextReading::kYe:
      return QStringLiteral("\t") + windows::qt::TrQ("(context: е, %1)").arg(ReasonInUserLanguage(place.reason));
    // An undecided place leaves the switch for the common return below. Without a default label
    // the compiler can warn when ContextReading gains a value.
    case yo::ContextReading::kUndecided: break;
  }
  return QStringLiteral("\t") + windows::qt::TrQ("(context: undecided)");
}

// Sorts the count column by its number, and shows the rows whose word or ё form has the
// filter's text, in any case.
class RowsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override {
    // The regular expression only carries the typed text: its pattern is read back and searched
    // for as plain text. Typing "(" or "." therefore looks for that very character, and a pattern
    // that is no valid expression does no harm.
    const QString wanted = filterRegularExpression().pattern();
    if (wanted.isEmpty()) return true;
    for (const int column : {kWordColumn, kYoColumn}) {
      // The display text is read through the source model, so the filter matches what the user
      // sees in the two columns. Homographs and reasons are not searched.
      const QString text = sourceModel()->index(sourceRow, column, parent).data().toString();
      if (text.contains(wanted, Qt::CaseInsensitive)) return true;
    }
    return false;
  }
};

// Kept untranslated here; ShowHelp puts it through yo::Tr when the help is opened.
const char16_t kResultsHelp[] = YO_N(
    u"The results window lists the words of the text that the ё-form list has with \"ё\", one row each: the word "
    u"as the text writes it, how often, its ё form and its homographs.\n\n"
    u"A tick means: the corrected copy gives the word its \"ё\". A word without a homograph is ticked at first. A "
    u"homograph (the same letters with \"е\" are a word too: все and всё) is ticked at the places where the words "
    u"around it say \"ё\"; the places pane gives the reason beside each place. Tick a single place in the places "
    u"pane, apart from its word: a row with some places ticked shows a half tick.\n\n"
    u"Keys: Up and Down move between the rows, Space ticks the row, Enter goes to its places, where Up and Down "
    u"move, Space ticks a place and Escape goes back. Ctrl+F goes to the filter, Ctrl+Z takes back the last tick, "
    u"F1 shows this help.\n\n"
    u"Save corrected copy writes the text with \"ё\" at the ticked places; Save as hits file writes the ticked "
    u"words as a hits file, which Load hits file (or yofind --restore-from) reads back.");

}  // namespace

// The rows of the results for the rows view; the tick box is in the word's column.
class ResultsRowsModel : public QAbstractTableModel {
 public:
  // The model keeps a reference to the results, not a copy, so they must outlive it. The callback
  // runs after a tick was set through setData; changes made directly in Results have to be
  // reported with AllTicksChanged or RowChanged.
  ResultsRowsModel(Results& results, std::function<void()> ticksChanged, QObject* parent)
      : QAbstractTableModel(parent), results_(results), ticksChanged_(std::move(ticksChanged)) {}

  // A valid parent has no rows, which makes the model a flat table even though a tree view shows
  // it.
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
    if (role == Qt::CheckStateRole && index.column() == kWordColumn) {
      // A half tick is only an answer of the model: it appears when some of a row's places are
      // ticked, and setData has no way to set it.
      switch (results_.TickOf(static_cast<std::size_t>(index.row()))) {
        case yo::RowTick::kAll: return Qt::Checked;
        case yo::RowTick::kSome: return Qt::PartiallyChecked;
        case yo::RowTick::kNone: return Qt::Unchecked;
      }
    }
    // The number is returned as a number so that 9 sorts before 10; as text "10" would come first.
    // The other columns sort by the text they display.
    if (role == Qt::UserRole)  // the sort: counts by their number
      return index.column() == kCountColumn ? QVariant(static_cast<qlonglong>(row.count))
                                            : data(index, Qt::DisplayRole);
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
    // Only Qt::Checked ticks the row; any other value takes the tick away. The results are changed
    // before the signal goes out, because the view answers the signal by reading them again.
    results_.SetTicked(static_cast<std::size_t>(index.row()),
                       static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Called last, as it reaches the window's TicksChanged, which reads the new counts and
    // rebuilds the places pane.
    ticksChanged_();
    return true;
  }

  // After a change of many ticks at once.
  void AllTicksChanged() {
    // With no rows the last index would be row -1, which is invalid, so nothing is reported.
    if (rowCount({}) > 0)
      emit dataChanged(index(0, kWordColumn), index(rowCount({}) - 1, kWordColumn), {Qt::CheckStateRole});
  }
  // Reports all the columns and no particular role, so everything in the row is read again and not
  // the tick alone.
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }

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
    // Only a full tick counts as ticked. A row with 2 of its 5 places ticked is kSome, so the
    // first toggle ticks the whole row and the next one clears it.
    const bool ticked = results_.TickOf(static_cast<std::size_t>(row)) == yo::RowTick::kAll;
    setData(index(row, kWordColumn), ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }

 private:
  Results& results_;
  std::function<void()> ticksChanged_;
};

// The results must not be null: the title is made from them at once. The object is never exchanged
// afterwards, since the model holds a reference to it; places found later are attached to the same
// object.
ResultsWindow::ResultsWindow(std::unique_ptr<Results> results, QWidget* owner, PlaceFinder findPlaces)
    : QWidget(owner, Qt::Window), results_(std::move(results)) {
  setObjectName(QStringLiteral("ResultsWindow"));
  const QString textName = QFileInfo(FromUtf8Path(results_->Checked().textPath)).fileName();
  setWindowTitle(windows::qt::TrQ("Results — %1").arg(textName));
  // A window to read words and lines in: the desktop's own font, not the form's small one.
  setFont(QApplication::font());
  resize(860, 600);

  hintLabel_ = new QLabel(windows::qt::TrQ(
                              "A ticked word gets its “ё” in the corrected copy. A word with a homograph (the same "
                              "spelling with “е” is a word too) is not ticked at first: tick it where the text means "
                              "the word with “ё”."),
                          this);
  hintLabel_->setWordWrap(true);
  hintLabel_->setTextFormat(Qt::PlainText);

  model_ = new ResultsRowsModel(
      *results_, [this] { TicksChanged(); }, this);
  sorted_ = new RowsFilter(this);
  sorted_->setSourceModel(model_);
  // The proxy sorts by the value the model gives for this role, a number for the counts. Sorting
  // by the displayed text would order them as strings.
  sorted_->setSortRole(Qt::UserRole);
  sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
  // The callbacks get proxy indexes, and sorted_ turns them into source rows. If the view shows
  // source row 7 first, its view row 0 must become 7 before Results is asked. PlacesView is
  // created below, which is in time because the callbacks wait for a key press.
  RowsView = new RowsTree([this](const QModelIndex& index) { ToggleTick(sorted_->mapToSource(index).row()); },
                          [this](const QModelIndex& index) {
                            ShowPlaces(sorted_->mapToSource(index).row());
                            PlacesView->setFocus(Qt::OtherFocusReason);
                          },
                          this);
  RowsView->setObjectName(QStringLiteral("RowsView"));
  RowsView->setModel(sorted_);
  RowsView->setRootIsDecorated(false);
  RowsView->setUniformRowHeights(true);
  RowsView->setAllColumnsShowFocus(true);
  RowsView->setAlternatingRowColors(true);
  RowsView->setSelectionMode(QAbstractItemView::SingleSelection);
  RowsView->setSelectionBehavior(QAbstractItemView::SelectRows);
  RowsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RowsView->header()->setStretchLastSection(true);
  // Set before sorting is enabled, because setSortingEnabled sorts at once by the header's current
  // indicator. Section -1 means no sort column.
  RowsView->header()->setSortIndicator(-1, Qt::AscendingOrder);  // the check's order until a header is clicked
  RowsView->setSortingEnabled(true);
  RowsView->setColumnWidth(kWordColumn, 200);
  RowsView->setColumnWidth(kCountColumn, 70);
  RowsView->setColumnWidth(kYoColumn, 200);

  PlacesView = new PlacesPane([this] { RowsView->setFocus(Qt::OtherFocusReason); },
                              [this](int line) { TogglePlaceTick(line); }, this);
  PlacesView->setObjectName(QStringLiteral("PlacesView"));
  PlacesView->setReadOnly(true);
  PlacesView->setLineWrapMode(QPlainTextEdit::NoWrap);
  PlacesView->setTabChangesFocus(true);
  // Set after setReadOnly, which chooses interaction flags of its own. Selection by keyboard gives
  // the read-only pane a caret that the arrow keys move, and the space key takes its line from
  // that caret.
  PlacesView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The lines begin at one tab stop, after the widest place a large text has.
  PlacesView->setTabStopDistance(PlacesView->fontMetrics().horizontalAdvance(QStringLiteral("\u2610 0000000:0000  ")));

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(RowsView);
  splitter->addWidget(PlacesView);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setChildrenCollapsible(false);

  FilterEdit = new QLineEdit(this);
  FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
  FilterEdit->setClearButtonEnabled(true);
  FilterEdit->setPlaceholderText(windows::qt::TrQ("word or ё form"));
  auto* filterLabel = new QLabel(windows::qt::TrQ("&Search:"), this);
  filterLabel->setBuddy(FilterEdit);
  TickAllButton = new QPushButton(windows::qt::TrQ("Tick &all"), this);
  TickNoneButton = new QPushButton(windows::qt::TrQ("Tick &none"), this);
  UndoButton = new QPushButton(windows::qt::TrQ("&Undo"), this);
  LoadHitsButton = new QPushButton(windows::qt::TrQ("Load hits &file…"), this);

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
  HelpButton = new QPushButton(windows::qt::TrQ("H&elp"), this);
  CloseButton = new QPushButton(windows::qt::TrQ("C&lose"), this);
  for (QPushButton* button : {TickAllButton, TickNoneButton, UndoButton, LoadHitsButton, SaveCopyButton, SaveHitsButton,
                              OpenHitsButton, HelpButton, CloseButton})
    button->setAutoDefault(false);  // Enter belongs to the rows view

  copyDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  hitsDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptSave);
  for (QFileDialog* dialog : {copyDialog_, hitsDialog_}) {
    dialog->setNameFilters({windows::qt::TrQ("Text files (*.txt)"), windows::qt::TrQ("All files (*)")});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
  }
  loadDialog_ = windows::qt::MakeFileDialog(this, QFileDialog::AcceptOpen);
  // The folder is made absolute, so the dialogs start beside the text even when its path was given
  // relative to the working folder.
  const QString textFolder = QFileInfo(FromUtf8Path(results_->Checked().textPath)).absolutePath();
  for (QFileDialog* dialog : {copyDialog_, hitsDialog_, loadDialog_}) dialog->setDirectory(textFolder);

  auto* tools = new QHBoxLayout;
  tools->addWidget(filterLabel);
  tools->addWidget(FilterEdit, 1);
  tools->addWidget(TickAllButton);
  tools->addWidget(TickNoneButton);
  tools->addWidget(UndoButton);
  tools->addWidget(LoadHitsButton);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveCopyButton);
  buttons->addWidget(SaveHitsButton);
  buttons->addWidget(OpenHitsButton);
  buttons->addStretch(1);
  buttons->addWidget(HelpButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hintLabel_);
  layout->addLayout(tools);
  layout->addWidget(splitter, 1);
  layout->addWidget(SummaryLabel);
  layout->addWidget(StatusLabel);
  layout->addLayout(buttons);

  // Each call puts the second widget right after the first, so the chain is built in the order of
  // the calls. It starts at the rows view and not at the filter, which stands higher in the
  // window.
  setTabOrder(RowsView, PlacesView);
  setTabOrder(PlacesView, SaveCopyButton);
  setTabOrder(SaveCopyButton, SaveHitsButton);
  setTabOrder(SaveHitsButton, OpenHitsButton);
  setTabOrder(OpenHitsButton, HelpButton);
  setTabOrder(HelpButton, CloseButton);
  setTabOrder(CloseButton, FilterEdit);
  setTabOrder(FilterEdit, TickAllButton);
  setTabOrder(TickAllButton, TickNoneButton);
  setTabOrder(TickNoneButton, UndoButton);
  setTabOrder(UndoButton, LoadHitsButton);

  // Connected after setModel, which gives the view a new selection model, and before the first row
  // is made current below, so that this row already shows its places. With no current row the
  // mapped index is invalid, its row is -1, and ShowPlaces clears the pane.
  connect(RowsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowPlaces(sorted_->mapToSource(current).row()); });
  connect(FilterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    sorted_->setFilterRegularExpression(QRegularExpression(text));  // taken as a plain text by RowsFilter
    // When a filter has hidden all the rows there is no current one left. Once a later text lets
    // some through, the first becomes current, so the places pane is filled again.
    if (!RowsView->currentIndex().isValid() && sorted_->rowCount() > 0)
      RowsView->setCurrentIndex(sorted_->index(0, kWordColumn));
  });
  connect(TickAllButton, &QPushButton::clicked, this, [this] { TickAll(true); });
  connect(TickNoneButton, &QPushButton::clicked, this, [this] { TickAll(false); });
  connect(UndoButton, &QPushButton::clicked, this, &ResultsWindow::UndoTicks);
  connect(LoadHitsButton, &QPushButton::clicked, this, &ResultsWindow::LoadHitsFile);
  connect(SaveCopyButton, &QPushButton::clicked, this, &ResultsWindow::SaveCorrectedCopy);
  connect(SaveHitsButton, &QPushButton::clicked, this, &ResultsWindow::SaveHitsFile);
  connect(OpenHitsButton, &QPushButton::clicked, this, &ResultsWindow::OpenHitsFile);
  connect(HelpButton, &QPushButton::clicked, this, &ResultsWindow::ShowHelp);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  auto* undoKey = new QShortcut(QKeySequence::Undo, this);
  connect(undoKey, &QShortcut::activated, this, &ResultsWindow::UndoTicks);
  auto* findKey = new QShortcut(QKeySequence::Find, this);
  connect(findKey, &QShortcut::activated, this, [this] { FilterEdit->setFocus(Qt::ShortcutFocusReason); });
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  connect(helpKey, &QShortcut::activated, this, &ResultsWindow::ShowHelp);

  if (!results_->PlacesFound() && findPlaces) {
    // The corrected copy needs the position of each place, so it has to wait. Ticks, filter and
    // hits file can be used in the meantime.
    SaveCopyButton->setEnabled(false);  // until the places are there
    // The thread takes its own copy of findPlaces, as the constructor's argument is gone when the
    // constructor returns. It reads stopFinding_ through the window, so the destructor has to join
    // it before the members go.
    finder_ = std::thread([this, findPlaces] {
      // Stopped when the window goes before the places are found.
      class Stopper final : public yo::Reporter {
       public:
        explicit Stopper(const std::atomic<bool>& stop) : stop_(stop) {}
        void Message(const std::u16string&, std::string_view) override {}
        bool CancelRequested() const override { return stop_.load(); }

       private:
        const std::atomic<bool>& stop_;
      } stopper(stopFinding_);
      // Shared ownership lets the queued call below keep the result alive after the thread's
      // function has ended, and copying that call copies only the pointer.
      auto placed = std::make_shared<yo::CheckResult>();
      std::string error;
      try {
        *placed = findPlaces(stopper);
      } catch (const yo::Cancelled&) {
        // The stop flag is raised by the destructor, so there is no window left to tell: the
        // thread just ends and lets the join return.
        return;
      } catch (const std::exception& failure) {
        error = failure.what();
      }
      // Widgets may be touched only on the window's thread, so the result goes there through its
      // event queue. Even a search that ends at once is delivered only after the constructor has
      // returned to the event loop. Should the window be destroyed first, Qt drops the queued
      // call.
      QMetaObject::invokeMethod(
          this, [this, placed, error] { PlacesArrived(placed, error); }, Qt::QueuedConnection);
    });
  }

  UpdateSummary();
  if (results_->RowCount() > 0)
    RowsView->setCurrentIndex(sorted_->index(0, kWordColumn));
  else
    PlacesView->setPlainText(windows::qt::TrQ("The text has no word that may need “ё”."));
  RowsView->setFocus(Qt::OtherFocusReason);
}

ResultsWindow::~ResultsWindow() {
  // The flag is raised before the join; the other way round, closing would wait for the whole
  // search. The wait lasts until findPlaces next asks CancelRequested and gives up, or finishes.
  stopFinding_ = true;
  if (finder_.joinable()) finder_.join();
  // The rows view and its model read the results, which go before the window's children.
  delete RowsView;
  // The proxy goes after the view that uses it and before the model it reads, so none of the three
  // is ever left with a source that is gone.
  delete sorted_;
  delete model_;
}

// Runs on the window's thread. The worker has queued this call as its last step, so the join
// hardly waits; it is needed because destroying a std::thread that is still joinable ends the
// program. After a failure the corrected copy stays disabled.
void ResultsWindow::PlacesArrived(std::shared_ptr<yo::CheckResult> placed, const std::string& error) {
  if (finder_.joinable()) finder_.join();
  if (!error.empty()) {
    StatusLabel->setText(windows::qt::TrQ("The results cannot be shown: %1").arg(QString::fromStdString(error)));
    PlacesView->clear();
    return;
  }
  results_->AttachPlaces(std::move(*placed));
  SaveCopyButton->setEnabled(true);
  model_->AllTicksChanged();
  // AllTicksChanged reports only the ticks of the word column, so each row is reported whole as
  // well, to have its other cells read again from the results with the places attached.
  for (int row = 0; row < model_->rowCount({}); ++row) model_->RowChanged(row);
  UpdateSummary();
  ShowPlaces(CurrentRow());
}

// Gives a source row, fit for Results and ShowPlaces, or -1 when no row is current.
int ResultsWindow::CurrentRow() const {
  const QModelIndex current = RowsView->currentIndex();
  return current.isValid() ? sorted_->mapToSource(current).row() : -1;
}

void ResultsWindow::UpdateSummary() {
  SummaryLabel->setText(windows::qt::TrQ("Words: %1    ticked: %2    places in the text: %3")
                            .arg(results_->RowCount())
                            .arg(results_->TickedCount())
                            .arg(results_->PlaceCount()));
  UndoButton->setEnabled(results_->CanUndo());
}

void ResultsWindow::TicksChanged() {
  UpdateSummary();
  // The places pane shows the ticks of its row's places, where the user was.
  if (shownRow_ >= 0) {
    // ShowPlaces empties the pane and writes it anew, which loses the caret and the scroll
    // position. They are noted here and put back below, so that ticking one place after another
    // does not jump to the top.
    const int block = PlacesView->textCursor().blockNumber();
    const int column = PlacesView->textCursor().positionInBlock();
    const int down = PlacesView->verticalScrollBar()->value();
    const int across = PlacesView->horizontalScrollBar()->value();
    ShowPlaces(shownRow_);
    QTextCursor at(PlacesView->document()->findBlockByNumber(block));
    if (at.block().isValid()) {
      // A block's length counts its end mark, so length() - 1 is the last position in the line: a
      // line of 12 characters has length 13. The limit keeps the caret in its line when the
      // rewritten line is shorter.
      at.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, std::min(column, at.block().length() - 1));
      PlacesView->setTextCursor(at);
    }
    // Set after the caret, because setTextCursor may scroll to make the caret visible.
    PlacesView->verticalScrollBar()->setValue(down);
    PlacesView->horizontalScrollBar()->setValue(across);
  }
}

void ResultsWindow::ToggleTick(int row) { model_->Toggle(row); }

void ResultsWindow::TogglePlaceTick(int line) {
  if (shownRow_ < 0 || line < 0 || static_cast<std::size_t>(line) >= shownPlaces_) return;
  const std::size_t row = static_cast<std::size_t>(shownRow_);
  const std::vector<PlaceLine> places = results_->Places(row, static_cast<std::size_t>(line) + 1);
  if (places.size() <= static_cast<std::size_t>(line)) return;
  results_->SetPlaceTicked(row, static_cast<std::size_t>(line), !places.back().ticked);
  // The tick was set directly in Results, so the model must be told. The row's own box may have
  // changed too, for example from full to half.
  model_->RowChanged(shownRow_);
  TicksChanged();
}

void ResultsWindow::TickAll(bool ticked) {
  results_->SetAllTicked(ticked);
  model_->AllTicksChanged();
  TicksChanged();
}

void ResultsWindow::UndoTicks() {
  // Ctrl+Z arrives here even while the Undo button is disabled, so the call itself has to find out
  // whether there is something to take back. If not, nothing is redrawn.
  if (!results_->UndoTicks()) return;
  model_->AllTicksChanged();
  TicksChanged();
}

void ResultsWindow::ShowPlaces(int row) {
  PlacesView->clear();
  // Cleared before anything else, so that each early return leaves a pane whose lines cannot be
  // ticked. This is also why callers pass shownRow_ by value: it is reset while row is still
  // needed.
  shownRow_ = -1;
  shownPlaces_ = 0;
  if (row < 0 || static_cast<std::size_t>(row) >= results_->RowCount()) return;
  shownRow_ = row;
  QTextCharFormat plain;
  QTextCharFormat number;
  // The palette's colour for disabled text sets the numbers and notes apart from the text and
  // follows the desktop's theme.
  number.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  QTextCursor cursor(PlacesView->document());
  if (!results_->PlacesFound()) {
    cursor.insertText(windows::qt::TrQ("Finding the places of the words in the text…"), number);
    return;
  }
  const std::size_t total = results_->Row(static_cast<std::size_t>(row)).places;
  const std::vector<PlaceLine> places = results_->Places(static_cast<std::size_t>(row), kMostPlaces);
  // The count of places written, not the total. For a word with 1300 places it is 1000, and the
  // last line tells of 300 more.
  shownPlaces_ = places.size();
  QTextCharFormat mark;
  mark.setFontWeight(QFont::Bold);
  mark.setBackground(QColor(255, 226, 110));
  // The background is fixed, so the text colour is fixed too; a dark theme's light text would be
  // hard to read on the yellow.
  mark.setForeground(QColor(Qt::black));
  for (std::size_t k = 0; k < places.size(); ++k) {
    const PlaceLine& place = places[k];
    // The empty document already has one block, so a new one is begun only from the second place
    // on. Block k then holds place k, which the toggling relies on. A line break inside a place's
    // text would begin another block and shift the numbers after it.
    if (k > 0) cursor.insertBlock();
    const QString where = place.line > 0 ? QStringLiteral("%1:%2").arg(place.line).arg(place.column)
                                         : windows::qt::TrQ("(no place)");
    cursor.insertText(PlaceTickMark(place.ticked), plain);
    cursor.insertText(where + QLatin1Char('\t'), number);
    // The marks are offsets in UTF-16 units, with markBegin not above markEnd nor above the
    // length. For "и все там" with marks 2 and 5 the three pieces are "и ", "все" in bold and "
    // там".
    const std::u16string_view text = place.text;
    cursor.insertText(windows::qt::ToQString(text.substr(0, place.markBegin)), plain);
    cursor.insertText(windows::qt::ToQString(text.substr(place.markBegin, place.markEnd - place.markBegin)), mark);
    cursor.insertText(windows::qt::ToQString(text.substr(place.markEnd)), plain);
    cursor.insertText(ContextNote(place), number);
  }
  if (places.empty()) cursor.insertText(windows::qt::TrQ("The word was not found again in the text."), number);
  if (total > places.size()) {
    cursor.insertBlock();
    cursor.insertText(windows::qt::TrQ("… and %1 more places").arg(total - places.size()), number);
  }
  // The text was inserted through a separate cursor, so the view's own caret is set to the first
  // place here.
  PlacesView->moveCursor(QTextCursor::Start);
}

// Returns the path written, or an empty string both when the user cancels and when the writing
// fails. The error has been shown by then, so callers only need to stop.
QString ResultsWindow::AskAndWrite(QFileDialog& dialog, const std::u16string& title,
                                   const std::function<std::string()>& make) {
  const std::optional<std::string> chosen = windows::qt::AskFileName(dialog, title);
  if (!chosen) return {};
  try {
    // The bytes are made before the file is touched: if make throws, an existing file keeps its
    // contents.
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
  if (!results_->PlacesFound()) return;
  // Counted before the dialog opens, both to ask about a copy without changes and for the message
  // at the end.
  const std::size_t letters = results_->CorrectedLetterCount();
  if (letters == 0 && !windows::qt::AskYesNo(yo::Tr(u"No place is ticked: the corrected copy would be the same "
                                                    u"as the text. Save it all the same?"),
                                             false))
    return;
  // Made absolute, as the dialog has its own folder and would look for a relative name there and
  // not in the working folder.
  copyDialog_->selectFile(QFileInfo(FromUtf8Path(results_->ProposedCopyPath())).absoluteFilePath());
  const QString written =
      AskAndWrite(*copyDialog_, yo::Tr(u"Save corrected copy"), [this] { return results_->CorrectedCopy(); });
  if (written.isEmpty()) return;
  // Only after a successful write. After a cancelled dialog or an error the ticks still count as
  // unsaved, and closing the window asks about them.
  results_->MarkSaved();
  StatusLabel->setText(
      windows::qt::TrQ("Corrected copy written to %1 (letters changed: %2).").arg(written).arg(letters));
}

void ResultsWindow::SaveHitsFile() {
  const std::size_t ticked = results_->TouchedCount();
  if (ticked == 0 && !windows::qt::AskYesNo(yo::Tr(u"No word is ticked: the hits file would list no word. Save it "
                                                   u"all the same?"),
                                            false))
    return;
  // The name is proposed beside the check's own files: a base name "book" becomes
  // "book_ticked_hits.txt".
  hitsDialog_->selectFile(
      QFileInfo(FromUtf8Path(results_->Checked().baseName + "_ticked_hits.txt")).absoluteFilePath());
  const QString written =
      AskAndWrite(*hitsDialog_, yo::Tr(u"Save as hits file"), [this] { return results_->TickedHitsFile(); });
  if (written.isEmpty()) return;
  results_->MarkSaved();
  // Remembered so that "Open hits file" opens this file from now on instead of the one the check
  // wrote.
  savedHits_ = written;
  StatusLabel->setText(windows::qt::TrQ("Hits file of the %1 ticked words written to %2.").arg(ticked).arg(written));
}

void ResultsWindow::LoadHitsFile() {
  const auto chosen = windows::qt::AskFileName(*loadDialog_, yo::Tr(u"Load hits file"));
  if (!chosen) return;
  std::size_t ticked = 0;
  try {
    // On an exception the error is shown and the function returns before the views are refreshed
    // or the status line is changed.
    ticked = results_->TickListedIn(*chosen);
  } catch (const std::exception& error) {
    windows::qt::ShowErrorBox(platform::Utf8ToUtf16(error.what()));
    return;
  }
  // The loading sets ticks directly in Results, so the whole column is reported before the summary
  // and the places are redrawn.
  model_->AllTicksChanged();
  TicksChanged();
  StatusLabel->setText(windows::qt::TrQ("Ticked the %1 words that %2 lists; the others are not ticked.")
                           .arg(ticked)
                           .arg(FromUtf8Path(*chosen)));
}

void ResultsWindow::OpenHitsFile() {
  // The file saved last from this window comes first; until one is saved, the path is that of the
  // check's hits file, made absolute for the file URL.
  const QString path = savedHits_.isEmpty() ? QFileInfo(FromUtf8Path(results_->HitsPath())).absoluteFilePath()
                                            : savedHits_;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    StatusLabel->setText(windows::qt::TrQ("The desktop has no program to open %1.").arg(path));
}

void ResultsWindow::ShowHelp() {
  windows::qt::ShowHelpBox(windows::qt::TrQ("Help — results"), windows::qt::ToQString(yo::Tr(kResultsHelp)));
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
  // Saving either the corrected copy or the hits file marks the ticks as saved, so one of the two
  // is enough to close without the question. An ignored event keeps the window open.
  if (results_->Unsaved() &&
      !windows::qt::AskYesNo(yo::Tr(u"The ticks have changed since they were last saved. Close the results "
                                    u"without saving them?"),
                             false)) {
    event->ignore();
    return;
  }
  event->accept();
}

// Returns at once, without waiting for the window to close. The window is a child of owner, so it
// is destroyed with the owner at the latest, and the pointer must not be used after that.
ResultsWindow* OpenResultsWindow(QWidget& owner, std::unique_ptr<Results> results, PlaceFinder findPlaces) {
  auto* window = new ResultsWindow(std::move(results), &owner, std::move(findPlaces));
  window->show();
  // show alone may leave the window behind others, so it is also raised and asked to take the
  // keyboard.
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace checker
