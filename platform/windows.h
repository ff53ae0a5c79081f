#pragma once

class QWidget;
class Form1;
class Form2;
class Form4;
class Form5;
class Form7;

// Each window exists at most once. Touching one that does not exist creates
// it hidden, running its load step first; closing destroys it, and the next
// touch builds it afresh.
namespace windows {

Form1 *form1();
Form2 *form2();
Form4 *form4();
Form5 *form5();
Form7 *form7();

// The window if it exists now, without creating it.
Form2 *existingForm2();
Form4 *existingForm4();
Form5 *existingForm5();
Form7 *existingForm7();

// A closing window leaves the registry at once.
void release(QWidget *w);

// Ends the program: every window is discarded without its unload step.
void endProgram();
bool ending();

// Discards every window without unload steps and clears the end flag (tests).
void reset();

} // namespace windows
