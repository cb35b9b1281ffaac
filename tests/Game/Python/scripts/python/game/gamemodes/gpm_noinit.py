def deinit():
    pass
