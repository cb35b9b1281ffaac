"""The mod's script package.

The host imports it once per start. It supplies the player objects that scripts receive
(playerConvFunc) and, in init_module, routes the interpreter's error output to the host's
log, so that the host can report the text of a failing script.
"""
import sys

import host


class Player:
    """A player as scripts see it: its id in the player manager."""

    def __init__(self, index):
        self.index = index

    def __repr__(self):
        return 'Player(%d)' % self.index


_players = {}


def playerConvFunc(index):
    """The script object of the player with this id (the same object every time)."""
    player = _players.get(index)
    if player is None:
        player = _players[index] = Player(index)
    return player


class _HostLog:
    """A text stream that hands each complete line to host.log."""

    def __init__(self):
        self._pending = ''

    def write(self, text):
        self._pending += text
        while '\n' in self._pending:
            line, self._pending = self._pending.split('\n', 1)
            host.log(line)
        return len(text)

    def flush(self):
        if self._pending:
            host.log(self._pending)
            self._pending = ''


def init_module():
    sys.stderr = _HostLog()
