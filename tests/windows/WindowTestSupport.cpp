#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace windows_test {

WorkFolder::WorkFolder() {
  if (!dir.isValid()) throw std::runtime_error("cannot make a temporary folder");
  previousFolder = QDir::currentPath();
  QDir::setCurrent(dir.path());
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    hadTmpdir = true;
    previousTmpdir = tmpdir;
  }
  setenv("TMPDIR", QFile::encodeName(dir.path()).constData(), 1);
}

WorkFolder::~WorkFolder() {
  QDir::setCurrent(previousFolder);
  if (hadTmpdir)
    setenv("TMPDIR", previousTmpdir.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

QString WorkFolder::Path(const QString& name) const { return dir.filePath(name); }

void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.toStdString());
}

std::string ReadBytes(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const QString& path) { return QFile::exists(path); }

std::string Utf8File(std::initializer_list<std::string> lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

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

int RunMessageLoop(const std::function<void()>& start) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kLoopHung); });
  guard.start(120000);
  QTimer::singleShot(0, &guard, start);
  return QApplication::exec();
}

}  // namespace windows_test
