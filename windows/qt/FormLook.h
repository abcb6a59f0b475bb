#pragma once
// The look both main windows share: Tahoma 11 pixels high (8 points at 96 dots per inch),
// window-text colour on the button-face colour. Where Tahoma is missing, Qt picks a near font.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace windows::qt {

// A push button of the windows' standard size, 75 × 25, at left, top.
QPushButton* MakeButton(QWidget* form, const char* name, const QString& caption, int left, int top);

// Sets caption, client size, font and colours of a main window.
void SetUpForm(QWidget& form, const QString& caption, int clientWidth, int clientHeight);

// The controls' sizes are those the texts take in Tahoma. A wider font in its place would
// cut the texts off, so a word-wrapped label grows downwards to hold all its lines (as an
// auto-sized label does) and a check box grows to the right to show its whole caption.
// With Tahoma neither changes.
void FitToText(QLabel& label);
void FitToText(QCheckBox& checkBox);

}  // namespace windows::qt
