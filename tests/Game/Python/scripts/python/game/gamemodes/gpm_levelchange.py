# Changes the level from inside its own event handler: the host must not end this mode
# while the handler runs.
import host

log = []


def init():
    log.append('init')
    host.registerHandler('RemoteCommand', onCommand, 1)


def deinit():
    log.append('deinit')


def onCommand(playerId, text):
    log.append('handler start')
    host.rcon_invoke('probe.changeLevel')
    log.append('handler end')
