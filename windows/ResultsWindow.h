#pragma once
// The results of a check in a window of their own, titled "Results — NAME": a row per hit
// word (word, count, ё form, homographs) with a tick box, the places of the current row's
// word in the text with the word marked, and buttons that save the corrected copy of the
// ticked words, save the ticked rows as a hits file and open the check's hits file in the
// desktop's editor. Arrows move between rows, space ticks, Enter goes to the places.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>

#include <memory>

#include "yo/Results.h"

class QFileDialog;

namespace checker {

using yo::PlaceLine;
using yo::ResultRow;
using yo::Results;

class ResultsRowsModel;

class ResultsWindow : public QWidget {
 public:
  // A window of owner's (it goes with owner) showing results.
  ResultsWindow(std::unique_ptr<Results> results, QWidget* owner);
  ~ResultsWindow() override;

  QTreeView* RowsView;
  QPlainTextEdit* PlacesView;
  QLabel* SummaryLabel;  // how many words, ticked and places
  QLabel* StatusLabel;   // what the last button did
  QPushButton* SaveCopyButton;
  QPushButton* SaveHitsButton;
  QPushButton* OpenHitsButton;
  QPushButton* CloseButton;

  const Results& Shown() const { return *results_; }

  // The places of the word of row (from 0) in the places pane.
  void ShowPlaces(int row);
  // Ticks the row or takes its tick away.
  void ToggleTick(int row);
  // Asks for a name (BASE_yo.txt proposed) and writes the corrected copy there.
  void SaveCorrectedCopy();
  // Asks for a name and writes the ticked rows there as a hits file.
  void SaveHitsFile();
  // Opens the check's hits file with the desktop's program for it.
  void OpenHitsFile();

 private:
  // Asks dialog for a name, then writes what make gives there: as a new file, or over the
  // file the user has agreed to replace. Returns the name written, empty when cancelled
  // or failed (the error box has been shown).
  QString AskAndWrite(QFileDialog& dialog, const std::u16string& title, const std::function<std::string()>& make);
  void UpdateSummary();

  std::unique_ptr<Results> results_;
  ResultsRowsModel* model_;
  QLabel* hintLabel_;
  QFileDialog* copyDialog_;
  QFileDialog* hitsDialog_;
};

// After a finished check: opens the results window, which owner keeps.
void OpenResultsWindow(QWidget& owner, std::unique_ptr<Results> results);

}  // namespace checker
