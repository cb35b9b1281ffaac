# Game mode of the tests: records init and deinit.
import host

log = []


def init():
    log.append('init')


def deinit():
    log.append('deinit')
