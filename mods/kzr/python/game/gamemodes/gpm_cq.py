"""Conquest: the default game mode of the mod.

Each team starts a round with the tickets that the game logic gives it for the map's
player count (the level's GamePlayObjects.con sets them) and hands them to the game logic
when the round goes into play (the logic's reset empties them after the Reset event, and
it spawns nobody of a team without tickets). A death costs the dead player's
team one ticket; every BLEED_INTERVAL seconds the team that holds fewer control points loses
one more; the first team at 0 tickets loses the round. Each ticket change is reported on
the server console as "gpm_cq: team <t> tickets <n>".

The mode runs on the server only (`host`). Functions of the host that the running server
does not offer yet are skipped: the mode then keeps the count itself and ends no round.
"""
import host

BLEED_INTERVAL = 10.0
GAME_STATUS_PLAYING = 1
TEAMS = (1, 2)
CONTROL_POINT_TYPE = 'kelo.ruv.world.ObjectTemplate.ControlPoint'

connected = set()
kills = {1: 0, 2: 0}
tickets = {1: 0, 2: 0}
_state = {'timer': None, 'ended': False}


def _host(name):
    """The host function of that name, or None on a server without it."""
    return getattr(host, name, None)


def _report(team):
    host.rcon_feedback(-1, 'gpm_cq: team %d tickets %d' % (team, tickets[team]))


def _playerTeam(player):
    """The team of a player (1 or 2), or None when the server cannot tell."""
    get = _host('pmgr_p_get')
    index = getattr(player, 'index', player)
    if get is None or not isinstance(index, int):
        return getattr(player, 'team', None)
    try:
        team = get('team', index)
    except RuntimeError:
        return None
    return team if team in TEAMS else None


def _startTickets(team):
    getParam = _host('sgl_getParam')
    if getParam is None:
        return 0
    try:
        return int(getParam('startTickets', team, 0))
    except RuntimeError:
        return 0


def _writeTickets(team):
    """Hands the team's tickets to the game logic (which refuses spawns at 0)."""
    setParam = _host('sgl_setParam')
    if setParam is not None:
        try:
            setParam('tickets', team, tickets[team], 0)
        except RuntimeError:
            pass


def _setTickets(team, value):
    tickets[team] = max(0, value)
    _writeTickets(team)
    _report(team)
    if tickets[team] == 0 and not _state['ended']:
        _endRound(loser=team)


def _endRound(loser):
    _state['ended'] = True
    endGame = _host('sgl_endGame')
    if endGame is not None:
        winner = 2 if loser == 1 else 1
        endGame(winner, 3)  # victory type 3: the other side ran out of tickets


def _controlPointsHeld():
    """Control points held by each team, from the level's control point objects."""
    held = {1: 0, 2: 0}
    try:
        points = host.omgr_getObjectsOfType(CONTROL_POINT_TYPE)
    except RuntimeError:
        return held  # no control points on this server yet
    for point in points:
        if point is None or not getattr(point, 'isControlPoint', 0) or not point.isValid():
            continue
        team = point.cp_getParam('team')
        if team in held:
            held[team] += 1
    return held


class _BleedTimer:
    """Every interval, the team with fewer control points loses a ticket."""

    def __init__(self, interval):
        self.interval = interval
        self.time = host.timer_getWallTime() + interval
        host.timer_created(self)

    def onTrigger(self):
        if _state['ended']:
            return
        held = _controlPointsHeld()
        if held[1] == held[2]:
            return
        weaker = 1 if held[1] < held[2] else 2
        if tickets[weaker] > 0:
            _setTickets(weaker, tickets[weaker] - 1)

    def destroy(self):
        host.timer_destroy(self)


def _startRound():
    _state['ended'] = False
    for team in TEAMS:
        kills[team] = 0
        tickets[team] = _startTickets(team)
    if _state['timer'] is None:
        _state['timer'] = _BleedTimer(BLEED_INTERVAL)


def init():
    connected.clear()
    host.registerHandler('PlayerConnect', onPlayerConnect, 1)
    host.registerHandler('PlayerDisconnect', onPlayerDisconnect, 1)
    host.registerHandler('PlayerKilled', onPlayerKilled)
    host.registerHandler('PlayerDeath', onPlayerDeath)
    host.registerHandler('Reset', onReset, 1)
    register = _host('registerGameStatusHandler')
    if register is not None:
        register(onGameStatusChanged)
    _startRound()


def deinit():
    connected.clear()
    unregister = _host('unregisterGameStatusHandler')
    if unregister is not None:
        unregister(onGameStatusChanged)
    if _state['timer'] is not None:
        _state['timer'].destroy()
        _state['timer'] = None


def onPlayerConnect(player):
    connected.add(player)


def onPlayerDisconnect(player):
    connected.discard(player)


def onPlayerKilled(victim, attacker, weapon, assists, vehicle):
    team = _playerTeam(attacker) if attacker is not None else None
    if attacker is not victim and team in kills:
        kills[team] += 1


def onPlayerDeath(victim, vehicle):
    team = _playerTeam(victim)
    if team in tickets and not _state['ended'] and tickets[team] > 0:
        _setTickets(team, tickets[team] - 1)


def onReset(data):
    _startRound()


def onGameStatusChanged(status):
    if status == GAME_STATUS_PLAYING and not _state['ended']:
        for team in TEAMS:
            _writeTickets(team)
