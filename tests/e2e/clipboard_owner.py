#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Holds the X clipboard with a text, as a program the user copied from does.

  clipboard_owner.py JSON_STRING
      takes the CLIPBOARD selection on $DISPLAY with the text that
      JSON_STRING spells (so that it may hold any character, a NUL among
      them), prints "CLIPBOARD-READY" once it owns it, and hands the text to
      every program that pastes, as UTF8_STRING, until it is killed

Exit status 1 with a message on stderr when it cannot take the clipboard.
"""

import json
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    text = json.loads(sys.argv[1]).encode("utf-8")
    screen = display.Display()
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = screen.intern_atom("CLIPBOARD")
    utf8 = screen.intern_atom("UTF8_STRING")
    targets = screen.intern_atom("TARGETS")
    window.set_selection_owner(clipboard, X.CurrentTime)
    screen.sync()
    if screen.get_selection_owner(clipboard) != window:
        print("clipboard_owner: the clipboard was not given", file=sys.stderr)
        return 1
    print("CLIPBOARD-READY", flush=True)
    while True:
        request = screen.next_event()
        if request.type != X.SelectionRequest:
            continue
        answer = request.property if request.property != X.NONE else request.target
        if request.target == targets:
            request.requestor.change_property(answer, Xatom.ATOM, 32, [targets, utf8])
        elif request.target == utf8:
            request.requestor.change_property(answer, utf8, 8, text)
        else:
            answer = X.NONE
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=answer))
        screen.flush()


if __name__ == "__main__":
    sys.exit(main())
