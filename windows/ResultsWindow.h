#pragma once
// The results of a check in a window of their own, titled "Results — NAME": a row per hit
// word (word, count, ё form, homographs) with a tick box, the places of the current row's
// word in the text with the word marked, each with a tick of its own and, for a homograph,
// the reading of its context, and buttons that save the corrected copy of the ticked places,
// save the ticked rows as a hits file and open the hits file in the desktop's editor. Arrows
// move between rows, space ticks, Enter goes to the places (where space ticks a place).
//
// The rows show at once; the places are found on a thread of the window's own, and the
// corrected copy can be saved once they are there.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "yo/Results.h"

class QCloseEvent;
class QFileDialog;
class QSortFilterProxyModel;

namespace checker {

using yo::PlaceLine;
using yo::ResultRow;
using yo::Results;

class ResultsRowsModel;

// Finds the places of the results' check (FindPlaces) on the window's thread of its own;
// cancelled through the reporter when the window goes first.
using PlaceFinder = std::function<yo::CheckResult(yo::Reporter& reporter)>;

class ResultsWindow : public QWidget {
 public:
  // A window of owner's (it goes with owner) showing results; without their places, the
  // window finds them with findPlaces.
  ResultsWindow(std::unique_ptr<Results> results, QWidget* owner, PlaceFinder findPlaces = {});
  ~ResultsWindow() override;

  QTreeView* RowsView;
  QPlainTextEdit* PlacesView;
  QLineEdit* FilterEdit;  // shows the rows whose word or ё form has its text
  QLabel* SummaryLabel;   // how many words, ticked and places
  QLabel* StatusLabel;    // what the last button did
  QPushButton* TickAllButton;
  QPushButton* TickNoneButton;
  QPushButton* UndoButton;
  QPushButton* LoadHitsButton;
  QPushButton* SaveCopyButton;
  QPushButton* SaveHitsButton;
  QPushButton* OpenHitsButton;
  QPushButton* HelpButton;
  QPushButton* CloseButton;

  const Results& Shown() const { return *results_; }
  // Whether the places are there (then the corrected copy can be saved).
  bool PlacesFound() const { return results_->PlacesFound(); }

  // The places of the word of row (of the results, from 0) in the places pane.
  void ShowPlaces(int row);
  // Ticks the row (of the results) or takes its tick away, every place of it.
  void ToggleTick(int row);
  // Ticks the place shown on line `line` of the places pane, or takes its tick away.
  void TogglePlaceTick(int line);
  // Every row, or none; the last change of the ticks taken back.
  void TickAll(bool ticked);
  void UndoTicks();
  // Asks for a hits file and ticks the rows whose words it lists, and no other.
  void LoadHitsFile();
  // Asks for a name (BASE_yo.txt proposed) and writes the corrected copy there.
  void SaveCorrectedCopy();
  // Asks for a name and writes the ticked rows there as a hits file.
  void SaveHitsFile();
  // Opens the hits file saved last from this window, else the check's, with the desktop's
  // program for it.
  void OpenHitsFile();
  void ShowHelp();

 protected:
  // With ticks changed since they were last saved, asks before the window closes.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Asks dialog for a name, then writes what make gives there: as a new file, or over the
  // file the user has agreed to replace. Returns the name written, empty when cancelled
  // or failed (the error box has been shown).
  QString AskAndWrite(QFileDialog& dialog, const std::u16string& title, const std::function<std::string()>& make);
  void UpdateSummary();
  void TicksChanged();
  void PlacesArrived(std::shared_ptr<yo::CheckResult> placed, const std::string& error);
  int CurrentRow() const;  // the current row of the results, -1 for none

  std::unique_ptr<Results> results_;
  ResultsRowsModel* model_;
  QSortFilterProxyModel* sorted_;
  QLabel* hintLabel_;
  QFileDialog* copyDialog_;
  QFileDialog* hitsDialog_;
  QFileDialog* loadDialog_;
  QString savedHits_;  // the hits file saved last from this window
  int shownRow_ = -1;  // the row whose places the pane shows
  std::size_t shownPlaces_ = 0;
  std::atomic<bool> stopFinding_{false};
  std::thread finder_;
};

// After a finished check: opens the results window, which owner keeps, and returns it.
ResultsWindow* OpenResultsWindow(QWidget& owner, std::unique_ptr<Results> results, PlaceFinder findPlaces = {});

}  // namespace checker
