// Both windows under a Russian locale: their captions name the program, and their labels and
// buttons, the run panel's and Qt's own buttons are Russian. Under C (the other tests) the
// same windows keep their designed English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <string>

#include "Fixtures.h"
#include "WindowTestSupport.h"
#include "windows/CheckerWindow.h"
#include "windows/ConverterWindow.h"
#include "windows/qt/WindowApp.h"
#include "yo/Translate.h"

namespace windows_test {
namespace {

class RussianWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(russian.Chosen()) << "the system has no locale ru_RU.UTF-8: run scripts/make-locales";
  }
  RussianMessages russian;
  WorkFolder folder;
};

TEST_F(RussianWindows, TheConvertersCaptionLabelAndButtonsAreRussian) {
  converter::ConverterWindow form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Ёфикатор: словарь форм"));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("&Пуск"));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Выход"));
  const auto* description = form.findChild<QLabel*>(QStringLiteral("Label1"));
  ASSERT_NE(description, nullptr);
  EXPECT_TRUE(description->text().startsWith(QStringLiteral("Программа читает файл «лемм и форм»")))
      << description->text().toStdString();
  const auto* cancel = form.findChild<QPushButton*>(QStringLiteral("CancelButton"));
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("&Отменить"));
  const auto* pane = form.findChild<QTreeWidget*>(QStringLiteral("MessagePane"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->headerItem()->text(0), QStringLiteral("Раз"));
  EXPECT_EQ(pane->headerItem()->text(1), QStringLiteral("Сообщение"));
  EXPECT_EQ(form.HelpButton->text(), QStringLiteral("&Справка"));
  EXPECT_EQ(form.RecentButton->text(), QStringLiteral("&Недавние словари"));
}

TEST_F(RussianWindows, TheCheckersCaptionLabelsBoxesAndButtonsAreRussian) {
  checker::CheckerWindow form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Ёфикатор: проверка текста"));
  EXPECT_EQ(form.GoButton->text(), QStringLiteral("&Пуск"));
  EXPECT_EQ(form.QuitButton->text(), QStringLiteral("&Выход"));
  EXPECT_EQ(form.SplitCheckBox->text(), QStringLiteral("  Делить слова по дефису"));
  EXPECT_EQ(form.PlainCheckBox->text(), QStringLiteral("  Простой текст, без корпусной разметки"));
  EXPECT_EQ(form.YoListButton->text(), QStringLiteral("&Список ё-форм…"));
  EXPECT_TRUE(form.YoListLabel->text().startsWith(QStringLiteral("Список ё-форм: ")))
      << form.YoListLabel->text().toStdString();
  for (const char* name : {"Label1", "Label2"}) {
    const auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_TRUE(label->text().contains(QStringLiteral("слов"))) << name << ": " << label->text().toStdString();
  }
  struct Button {
    const QPushButton* button;
    const char* russian;
  };
  for (const Button& b :
       {Button{form.InstalledListButton, "&Установленный список"}, Button{form.RecentButton, "&Недавние тексты"},
        Button{form.ResultsButton, "Последние &результаты"}, Button{form.OpenHitsButton, "Открыть &файл находок…"},
        Button{form.HelpButton, "&Справка"}})
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.russian));
}

// The help box's text (F1) is the catalogue's: Russian from its first words, with the
// Russian names of the buttons it speaks of.
TEST_F(RussianWindows, TheCheckersHelpIsRussian) {
  const QString help = checker::CheckerWindow::HelpText();
  EXPECT_TRUE(help.startsWith(QStringLiteral("yofind находит в русском тексте"))) << help.toStdString();
  EXPECT_TRUE(help.contains(QStringLiteral("«Пуск»"))) << help.toStdString();
  EXPECT_FALSE(help.contains(QStringLiteral("Go asks"))) << help.toStdString();
}

// Qt's own buttons come from Qt's translation, which the window application loads for the
// user's language.
TEST_F(RussianWindows, QtsOwnButtonsComeFromQtsRussianTranslation) {
  QTranslator translator;
  ASSERT_TRUE(windows::qt::LoadQtTranslation(translator, QLocale(QLocale::Russian, QLocale::Russia)))
      << "no qtbase_ru.qm (Debian package qt6-translations-l10n)";
  QCoreApplication::installTranslator(&translator);
  QMessageBox box(QMessageBox::Question, QStringLiteral("yofind"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No);
  const QString yes = box.button(QMessageBox::Yes)->text();
  const QString no = box.button(QMessageBox::No)->text();
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(yes.toStdString().find("Yes"), std::string::npos) << yes.toStdString();
  EXPECT_EQ(no.toStdString().find("No"), std::string::npos) << no.toStdString();
  EXPECT_TRUE(yes.contains(QStringLiteral("Да"))) << yes.toStdString();
}

}  // namespace
}  // namespace windows_test
