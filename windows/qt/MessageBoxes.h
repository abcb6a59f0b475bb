#pragma once
// Modal message boxes shown with Qt: the outlet of platform::ShowMessage and the box that
// shows an error which ended a run.
#include <QString>
#include <QStringList>

#include <string>

namespace windows::qt {

// A modal box with the text and one OK button; returns when the user has closed it.
void ShowMessageBox(const std::u16string& text);

// The same with the error sign, for the message of an error that escaped a run.
void ShowErrorBox(const std::u16string& message);

// A question with the question mark, Yes and No; true when the answer is Yes. The default
// button (Enter) is Yes when yesIsDefault, else No.
bool AskYesNo(const std::u16string& question, bool yesIsDefault);

// A question with the question mark and a button for each caption, the first the default and
// the last the one Escape presses; returns the index of the button pressed.
int AskChoice(const std::u16string& question, const QStringList& captions);

// A window's short help: the text in a box titled title, with OK.
void ShowHelpBox(const QString& title, const QString& text);

// Makes platform::ShowMessage, the window's own outlet outside a run, show ShowMessageBox.
// RemoveQtBackends puts the default back; call it before the application object goes,
// since the box needs it.
void InstallQtBackends();
void RemoveQtBackends();

}  // namespace windows::qt
