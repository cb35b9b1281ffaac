# Administration script of the tests: echoes console commands back as feedback and
# counts its updates.
import host

calls = []


def init():
    calls.append('init')
    host.registerHandler('ConsoleSendCommand', onCommand, 1)


def update():
    calls.append('update')


def shutdown():
    calls.append('shutdown')
    host.rcon_feedback(-1, 'admin shutdown after ' + ','.join(calls))


def onCommand(command, args):
    host.rcon_feedback(-1, ' '.join((command,) + args))
