#pragma once

#include <QString>

class QAction;
class QMessageBox;
class QWidget;

// What a screen reader hears beyond what Qt tells it by itself: every
// top-level window of the program is a window (a plain widget would be a
// "filler"); a scroll bar that counts in a smaller unit (the rate in
// hundredths of a yen) says the value it stands for, with its unit; a text
// box reads whole (its attribute runs cover the text) and answers every
// question about its words and sentences at once; and a box filled in by its
// window's load step, before the window first shows, is not told as typed.
void installAccessibility();

// Says text to a screen reader once, as the result of what the user just did
// in source's window (a conversion's result, the rate's change). Qt 6.8 has
// announcements for it; before, the window's notification shows again for a
// moment with the newest text, which screen readers speak.
void announce(QWidget *source, const QString &text);

// A menu item that is ticked or not says "オフ" when highlighted unticked:
// Qt before 6.5 tells screen readers it is a plain menu item, for which Orca
// says "checked" when it is and nothing when it is not.
void sayWhenUnticked(QAction *item, QWidget *window);

// A message box is read by its description, its text: Orca 48 leaves out a
// box's labels of fewer than three words (an unspaced Japanese message always
// is), and Orca 43 would read a label beside the description twice, so the
// text is shown as a paragraph, not a label.
void setDescribingText(QMessageBox &box, const QString &text);

// Sets w's accessible description. Qt tells screen readers of every setting,
// the same text or not; told only of a change, one that falls behind (a held
// Enter converting thirty times a second) is not flooded.
void describe(QWidget *w, const QString &description);
