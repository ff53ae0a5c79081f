#pragma once

// What a screen reader hears beyond what Qt tells it by itself: every
// top-level window of the program is a window (a plain widget would be a
// "filler"), and a scroll bar that counts in a smaller unit (the rate in
// hundredths of a yen) says the value it stands for, with its unit.
void installAccessibility();
