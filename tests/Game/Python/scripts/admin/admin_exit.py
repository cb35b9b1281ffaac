# Its update asks to end the process; the host must only report it.
import sys

updates = []


def init():
    pass


def update():
    updates.append(1)
    sys.exit(3)


def shutdown():
    pass
