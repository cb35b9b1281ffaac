def init():
    raise ValueError('admin init refused')


def update():
    pass


def shutdown():
    pass
