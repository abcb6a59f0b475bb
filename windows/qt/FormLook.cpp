#include "windows/qt/FormLook.h"

#include <QFont>
#include <QPalette>

#include <algorithm>

namespace windows::qt {

void SetUpForm(QWidget& form, const QString& caption, int clientWidth, int clientHeight) {
  form.setWindowTitle(caption);
  form.resize(clientWidth, clientHeight);  // the client area; the frame comes on top
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  form.setFont(font);
  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  form.setPalette(palette);
}

void FitToText(QLabel& label) {
  const int needed = label.heightForWidth(label.width());
  if (needed > label.height()) label.resize(label.width(), needed);
}

void FitToText(QCheckBox& checkBox) {
  const int needed = checkBox.sizeHint().width();
  if (needed > checkBox.width()) checkBox.resize(needed, checkBox.height());
}

QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption, int left, int top) {
  auto* button = new QPushButton(caption, form);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, 75, 25);
  return button;
}

}  // namespace windows::qt
