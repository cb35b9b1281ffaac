"""Conquest: the default game mode of the mod.

Holds the round's bookkeeping that scripts can see: who is connected and how many kills
each team made. Scoring and tickets belong to the game logic.
"""
import host

connected = set()
kills = {1: 0, 2: 0}


def init():
    connected.clear()
    kills[1] = kills[2] = 0
    host.registerHandler('PlayerConnect', onPlayerConnect, 1)
    host.registerHandler('PlayerDisconnect', onPlayerDisconnect, 1)
    host.registerHandler('PlayerKilled', onPlayerKilled)
    host.registerHandler('Reset', onReset, 1)


def deinit():
    connected.clear()


def onPlayerConnect(player):
    connected.add(player)


def onPlayerDisconnect(player):
    connected.discard(player)


def onPlayerKilled(victim, attacker, weapon, assists, vehicle):
    team = getattr(attacker, 'team', None)
    if attacker is not victim and team in kills:
        kills[team] += 1


def onReset(data):
    kills[1] = kills[2] = 0
