attempts = []


def init():
    pass


def deinit():
    attempts.append(1)
    if len(attempts) == 1:
        raise RuntimeError('not yet')
