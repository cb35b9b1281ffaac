# Lacks update: must not be enabled, and its init must not run.
ran = []


def init():
    ran.append('init')


shutdown = 'not a function'
