#!/usr/bin/env python3
"""Questions a screen reader may ask over the accessibility bus, put to the
running program: how many applications it shows, whether each text box's
attribute runs hold their offsets, and whether the word or sentence at the end
of each box's text is answered at once. Prints one line per fault; exit 1 on any."""
import sys
import time

import pyatspi

BOUNDARIES = {
    "WORD_START": pyatspi.TEXT_BOUNDARY_WORD_START,
    "WORD_END": pyatspi.TEXT_BOUNDARY_WORD_END,
    "SENTENCE_START": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "SENTENCE_END": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "LINE_START": pyatspi.TEXT_BOUNDARY_LINE_START,
    "LINE_END": pyatspi.TEXT_BOUNDARY_LINE_END,
    "CHAR": pyatspi.TEXT_BOUNDARY_CHAR,
}
BOUND_S = 2.0


def texts(obj, found):
    try:
        if obj.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT):
            found.append(obj)
        for i in range(obj.childCount):
            texts(obj.getChildAtIndex(i), found)
    except Exception:  # an object gone while walked
        pass
    return found


def main():
    pyatspi.setTimeout(3000, 3000)
    faults = []
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    ours = [a for a in apps if a is not None and a.name == "kibora"]
    if len(ours) != 1:
        faults.append("applications named kibora: %d, not 1" % len(ours))
    for app in ours:
        for box in texts(app, []):
            text = box.queryText()
            n = text.characterCount
            content = text.getText(0, n)
            for i in range(n):
                _, start, end = text.getAttributeRun(i, False)
                if not start <= i < end:
                    faults.append("%s %r: attribute run at %d is (%d, %d)" % (box.name, content, i, start, end))
                    break
            for name, boundary in BOUNDARIES.items():
                t0 = time.monotonic()
                try:
                    text.getTextAtOffset(n, boundary)
                except Exception as e:  # a timeout: the program did not answer
                    faults.append("%s %r: GetTextAtOffset(%d, %s) failed: %s" % (box.name, content, n, name, e))
                    continue
                took = time.monotonic() - t0
                if took > BOUND_S:
                    faults.append("%s %r: GetTextAtOffset(%d, %s) took %.1f s" % (box.name, content, n, name, took))
            print("asked %s %r: %d characters" % (box.name, content, n))
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
