#pragma once
// The file dialogs of the windows: an open and a save dialog that list text files first
// ("Text files (*.txt)", then "All files (*)"), with no default suffix, shown modally with a
// title and, for an output, the name the program proposes.
#include <QFileDialog>

class QMimeData;

#include <optional>
#include <string>

namespace windows::qt {

// The local file of a drop onto a window, if it brings exactly one.
std::optional<std::string> DroppedFile(const QMimeData* data);

// A dialog that chooses one file name, for opening or for saving.
QFileDialog* MakeFileDialog(QWidget* parent, QFileDialog::AcceptMode mode);

// Sets the title, shows the dialog modally and returns the confirmed file name as a path for
// the file layer, or nullopt when the user cancelled. The dialog keeps the last confirmed name
// and starts with it filled in the next time; until a name is confirmed it starts empty.
// A proposed name is filled in instead: in the folder of the last confirmed name, if any.
std::optional<std::string> AskFileName(QFileDialog& dialog, const std::u16string& title,
                                       const QString& proposedName = QString());

}  // namespace windows::qt
