# Reloads the host from inside its own update, through the console.
import host

log = []


def init():
    log.append('init')


def update():
    log.append('before')
    host.rcon_invoke('probe.reinitialize')
    log.append('after')


def shutdown():
    log.append('shutdown')
