#pragma once
// Modal message boxes shown with Qt: the outlet of platform::ShowMessage and the box that
// shows an error which ended a run.
#include <string>

namespace windows::qt {

// A modal box with the text and one OK button; returns when the user has closed it.
void ShowMessageBox(const std::u16string& text);

// The same with the error sign, for the message of an error that escaped a run.
void ShowErrorBox(const std::u16string& message);

// Makes platform::ShowMessage, the window's own outlet outside a run, show ShowMessageBox.
// RemoveQtBackends puts the default back; call it before the application object goes,
// since the box needs it.
void InstallQtBackends();
void RemoveQtBackends();

}  // namespace windows::qt
