#!/usr/bin/python3
"""Plays a random-numbers duel with the running Kelvra client, as an outside robot: through the
accessibility tree (AT-SPI), by the names screen readers read, and the keyboard (xdotool).

    play_duel.py USER PASSWORD [SCREENSHOT_FOLDER]

Logs in from the login window, sees the news page in the first tab (the browser module),
opens the "随机数字" tab, accepts the practice opponent's
challenge ("陪练") from the table, memorises the first digits, types them in when recall
begins, lets the recall clock hand the answer in and reads the result window. Run by
scripts/install-test.sh inside a session bus with the accessibility bus started and
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 set for the client; exits non-zero with the step that failed.
"""
import subprocess
import sys
import time

import pyatspi

DESKTOP = pyatspi.Registry.getDesktop(0)


class Failed(Exception):
    pass


def children(node):
    try:
        count = node.childCount
    except Exception:  # the node went away meanwhile
        return []
    found = []
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def find(node, role, name=None, description=None, depth=30):
    """The first node under `node` (itself included) with this role and, if given, name."""
    if node is None or depth < 0:
        return None
    try:
        if node.getRoleName() == role and (name is None or node.name == name) and (
                description is None or node.description == description):
            return node
    except Exception:
        return None
    for child in children(node):
        hit = find(child, role, name, description, depth - 1)
        if hit is not None:
            return hit
    return None


def wait_for(what, probe, timeout=30.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = probe()
        except Exception:  # the tree changed under the probe: look again
            value = None
        if value:
            return value
        time.sleep(0.2)
    raise Failed(f"waited {timeout:.0f} s for {what}")


def client():
    for node in children(DESKTOP):
        if node.name == "kelvra":
            return node
    return None


def window(role, name):
    return find(client(), role, name, depth=1)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Failed(f"{node.name!r} cannot be pressed")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def shoot(folder, name):
    if folder:
        subprocess.run(["import", "-window", "root", f"{folder}/{name}"], check=False)


def table_cells(table):
    return [c.name for c in children(table) if c.getRoleName() == "table cell"]


def main(user, password, shots):
    login = wait_for("the login window", lambda: window("dialog", "Kelvra在线对战平台"))
    shoot(shots, "robot-login.png")
    find(login, "text", "Kelvra记忆官网注册账号").queryEditableText().setTextContents(user)
    find(login, "password text", "密码").queryEditableText().setTextContents(password)
    press(find(login, "push button", "登  陆"))
    main_window = wait_for("the main window after the login",
                           lambda: window("frame", "----Kelvra在线对战平台----"))
    print("logged in: the main window is open")
    # The first tab is the web site's news, shown by the browser module from its installed place.
    wait_for("the news page in the first tab", lambda: find(main_window, "document web"), timeout=60)
    print("the news tab shows its page")

    press(wait_for("the 随机数字 tab", lambda: find(main_window, "page tab", "随机数字")))
    page = find(main_window, "filler", "随机数字")
    challenges = wait_for("the challenge table", lambda: find(page, "table", "挑战列表"))

    def practice_row():
        cells = table_cells(challenges)
        columns = 9
        for row in range(len(cells) // columns):
            if cells[row * columns + 1] == "陪练":
                return cells[row * columns]
        press(find(page, "push button", "刷新挑战表"))
        return None

    dzid = wait_for("the practice opponent's challenge in the table", practice_row)
    accept = find(page, "push button", "接受挑战", description=f"对战ID {dzid}")
    if accept is None:
        raise Failed(f"no 接受挑战 button for challenge {dzid}")
    press(accept)
    question = wait_for("the question before accepting", lambda: window("dialog", "Kelvra对战平台提示"))
    if find(question, "label", "真的要接受挑战吗？") is None:
        raise Failed("the question is not 真的要接受挑战吗？")
    press(find(question, "push button", "是"))
    print(f"accepted challenge {dzid} of 陪练")

    grid = find(page, "table", "数字表格")

    def first_digits():
        cells = table_cells(grid)[:2]
        return "".join(cells) if len(cells) == 2 and all(len(c) == 1 and c.isdigit() for c in cells) else None

    digits = wait_for("the digits to memorise", first_digits)
    shoot(shots, "robot-memorise.png")
    submit = find(page, "push button", "提交验证")
    wait_for("recall to begin", lambda: showing(submit) and table_cells(grid)[:1] == [""], timeout=60)
    frame_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^----Kelvra在线对战平台----$"],
                              capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", frame_id], check=True)
    grid.queryComponent().grabFocus()
    wait_for("the digit grid to take the keyboard",
             lambda: grid.getState().contains(pyatspi.STATE_FOCUSED) or
             any(c.getState().contains(pyatspi.STATE_FOCUSED) for c in children(grid)[:60]), timeout=10)
    subprocess.run(["xdotool", "type", "--delay", "50", digits], check=True)
    wait_for("the typed digits in the grid", lambda: "".join(table_cells(grid)[:2]) == digits, timeout=10)
    print(f"recalled {digits}")

    result = wait_for("the result window", lambda: next((w for w in children(client())
                                                          if w.name == "快速数字记忆对战"), None), timeout=60)
    wait_for("the result", lambda: find(result, "label", f"对战ID:{dzid}"), timeout=20)
    for name in ("陪练", user):
        if find(result, "label", name) is None:
            raise Failed(f"the result window does not name {name}")
    verdict = wait_for("the verdict", lambda: next((n for n in ("红方胜", "蓝方胜", "平局")
                                                    if find(result, "label", n)), None), timeout=20)
    shoot(shots, "robot-result.png")
    print(f"duel {dzid}: {user} against 陪练, {verdict}")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    except Failed as failure:
        print(f"play_duel: {failure}", file=sys.stderr)
        for top in children(client()):
            print(f"  open: {top.getRoleName()} {top.name!r}", file=sys.stderr)
            for child in children(top)[:20]:
                print(f"    {child.getRoleName()} {child.name!r}", file=sys.stderr)
        if len(sys.argv) > 3:
            shoot(sys.argv[3], "robot-failed.png")
        sys.exit(1)
