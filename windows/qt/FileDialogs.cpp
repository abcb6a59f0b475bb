#include "windows/qt/FileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QVariant>

#include "windows/qt/QtText.h"

namespace windows::qt {
namespace {
// Where a dialog keeps its last confirmed name (a dynamic property of the dialog).
constexpr char kConfirmedName[] = "confirmedFileName";
}  // namespace

std::optional<std::string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
    return std::nullopt;
  return ToFilePath(data->urls().front().toLocalFile());
}

QFileDialog* MakeFileDialog(QWidget* parent, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent);
  dialog->setAcceptMode(mode);
  // One name, which need not exist yet: the run itself says what a missing file means.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters({TrQ("Text files (*.txt)"), TrQ("All files (*)")});
  return dialog;
}

std::optional<std::string> AskFileName(QFileDialog& dialog, const std::u16string& title, const QString& proposedName) {
  dialog.setWindowTitle(ToQString(title));
  const QString confirmed = dialog.property(kConfirmedName).toString();
  if (!proposedName.isEmpty())
    dialog.selectFile(confirmed.isEmpty() ? proposedName : QFileInfo(confirmed).dir().filePath(proposedName));
  else if (!confirmed.isEmpty())
    dialog.selectFile(confirmed);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList names = dialog.selectedFiles();
  if (names.isEmpty() || names.first().isEmpty()) return std::nullopt;
  dialog.setProperty(kConfirmedName, names.first());
  return ToFilePath(names.first());
}

}  // namespace windows::qt
