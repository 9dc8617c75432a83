#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Looks at a running program through AT-SPI, as a screen reader does.

  atspi_driver.py dump APP
      prints the accessible tree of the application named APP as one line,
      "ATSPI-JSON " followed by JSON: every object below the application with
      its role, name, description, states, text, caret offset, actions and
      extents on the desktop
  atspi_driver.py hit APP X Y
      prints "ATSPI-HIT " and JSON with the role and name of the object at
      the desktop point (X, Y), asked of each window of APP and then of each
      object found, down to the deepest, as a screen reader's mouse review
      does; the window itself where nothing in it is there
  atspi_driver.py do APP ROLE NAME
      performs the press (or click) action of the one object of that role and
      name
  atspi_driver.py set APP ROLE NAME TEXT
      replaces the text of the one object of that role and name through its
      editable text, as a screen reader's editing does
  atspi_driver.py listen EVENT...
      listens for the AT-SPI events of those types from every application,
      as a screen reader does: prints "ATSPI-READY" once it is registered,
      then a line "ATSPI-EVENT " followed by JSON for each event (its type,
      the source's role and name, detail1 and the application's name; for a
      source with text, what a screen reader reads of it as the event comes:
      the text, the first selection, the caret and the attribute run at 0),
      until it is killed

The others wait up to --timeout seconds for the application to show a window
with controls in it. Exit status 0 on success, 1 with a message on stderr
otherwise.
"""

import argparse
import json
import sys
import time

import pyatspi

PRESS_ACTIONS = ("press", "click")
POLL_SECONDS = 0.1


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            # A window without children yet is one whose controls Qt has not
            # published so far.
            if (application is not None and application.name == name
                    and any(window is not None and window.childCount > 0
                            for window in application)):
                return application
        if time.monotonic() >= deadline:
            raise RuntimeError(f"no accessible application named {name!r}")
        time.sleep(POLL_SECONDS)


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def caret_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.caretOffset


def actions_of(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def extents_of(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [box.x, box.y, box.width, box.height]


def describe(accessible):
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "states": sorted(pyatspi.stateToString(state)
                         for state in accessible.getState().getStates()),
        "text": text_of(accessible),
        "caret": caret_of(accessible),
        "actions": actions_of(accessible),
        "extents": extents_of(accessible),
        "children": [describe(child) for child in accessible if child is not None],
    }


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def dump(application):
    tree = {"application": application.name,
            "children": [describe(child) for child in application if child is not None]}
    print("ATSPI-JSON " + json.dumps(tree, ensure_ascii=True), flush=True)


def the_one(application, role, name):
    matches = [accessible for accessible in descendants(application)
               if accessible.getRoleName() == role and accessible.name == name]
    if len(matches) != 1:
        raise RuntimeError(f"{len(matches)} objects of role {role!r} named {name!r}")
    return matches[0]


def set_text(application, role, name, text):
    if not the_one(application, role, name).queryEditableText().setTextContents(text):
        raise RuntimeError(f"{role} {name!r} refused the text {text!r}")


def press(application, role, name):
    action = the_one(application, role, name).queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in PRESS_ACTIONS:
            if not action.doAction(i):
                raise RuntimeError(f"{role} {name!r} refused its action {action.getName(i)!r}")
            return
    raise RuntimeError(f"{role} {name!r} has no press action")


def hit(application, x, y):
    found = None
    for window in application:
        if window is None:
            continue
        inside = window.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        while inside is not None:
            found = inside
            try:
                inside = inside.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
            except NotImplementedError:
                inside = None
        # Nothing in the window there: a click there reaches the window.
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if found is None and box.x <= x < box.x + box.width and box.y <= y < box.y + box.height:
            found = window
        if found is not None:
            break
    line = ({"role": found.getRoleName(), "name": found.name} if found is not None
            else {"role": "", "name": ""})
    print("ATSPI-HIT " + json.dumps(line, ensure_ascii=True), flush=True)


def text_as_read(source):
    try:
        text = source.queryText()
    except NotImplementedError:
        return {}
    selection = text.getSelection(0) if text.getNSelections() > 0 else (-1, -1)
    _, run_start, run_end = text.getAttributeRun(0, False)
    return {"text": text.getText(0, -1), "selection": list(selection),
            "caret": text.caretOffset, "run": [run_start, run_end]}


def listen(event_types):
    def report(event):
        try:
            source = event.source
            # Names are cached, and a name change need not say the new name.
            source.clearCache()
            line = {"type": event.type, "role": source.getRoleName(), "name": source.name,
                    "detail1": event.detail1,
                    "application": event.host_application.name if event.host_application else ""}
            line.update(text_as_read(source))
        except Exception as error:  # a source gone by now
            line = {"type": event.type, "error": str(error)}
        print("ATSPI-EVENT " + json.dumps(line, ensure_ascii=True), flush=True)

    for event_type in event_types:
        pyatspi.Registry.registerEventListener(report, event_type)
    print("ATSPI-READY", flush=True)
    pyatspi.Registry.start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=20.0)
    commands = parser.add_subparsers(dest="command", required=True)
    dump_command = commands.add_parser("dump")
    dump_command.add_argument("application")
    do_command = commands.add_parser("do")
    do_command.add_argument("application")
    do_command.add_argument("role")
    do_command.add_argument("name")
    set_command = commands.add_parser("set")
    set_command.add_argument("application")
    set_command.add_argument("role")
    set_command.add_argument("name")
    set_command.add_argument("text")
    hit_command = commands.add_parser("hit")
    hit_command.add_argument("application")
    hit_command.add_argument("x", type=int)
    hit_command.add_argument("y", type=int)
    listen_command = commands.add_parser("listen")
    listen_command.add_argument("events", nargs="+")
    arguments = parser.parse_args()

    try:
        if arguments.command == "listen":
            listen(arguments.events)
            return 0
        application = find_application(arguments.application, arguments.timeout)
        if arguments.command == "dump":
            dump(application)
        elif arguments.command == "hit":
            hit(application, arguments.x, arguments.y)
        elif arguments.command == "set":
            set_text(application, arguments.role, arguments.name, arguments.text)
        else:
            press(application, arguments.role, arguments.name)
    except Exception as error:  # every failure is the caller's to report
        print(f"atspi_driver: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
