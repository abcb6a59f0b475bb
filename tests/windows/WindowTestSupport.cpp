#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <algorithm>

namespace windows_test {

WorkFolder::WorkFolder()
    : scratch(test_support::ScratchFolder::kEnter, "windows"),
      dir(QFile::decodeName(QByteArray::fromStdString(scratch.Root()))) {}

FirstStart::FirstStart() {
  for (const char* program : {"yofind", "lexpand"})
    QSettings(QStringLiteral("yo-tools"), QString::fromLatin1(program)).clear();
}

void WriteBytes(const QString& path, const std::string& bytes) {
  test_support::WriteBytes(QFile::encodeName(path).toStdString(), bytes);
}

std::string ReadBytes(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  return test_support::PathExists(name) ? test_support::ReadBytes(name) : "<missing>";
}

bool Exists(const QString& path) { return QFile::exists(path); }

void ExpectLabelGeometry(const QLabel& label, const QRect& designed) {
  EXPECT_TRUE(label.wordWrap());
  EXPECT_EQ(label.pos(), designed.topLeft());
  EXPECT_EQ(label.width(), designed.width());
  EXPECT_EQ(label.height(), std::max(designed.height(), label.heightForWidth(designed.width())));
}

void ExpectCheckBoxGeometry(const QCheckBox& checkBox, const QRect& designed) {
  EXPECT_EQ(checkBox.pos(), designed.topLeft());
  EXPECT_EQ(checkBox.height(), designed.height());
  EXPECT_EQ(checkBox.width(), std::max(designed.width(), checkBox.sizeHint().width()));
}

QWidget* NextTabStop(QWidget* widget) {
  for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) return next;
  return widget;
}

}  // namespace windows_test
