"""The one error the generators and the checker raise: always names the file at fault."""


class ContentError(Exception):
    def __init__(self, path, message):
        super().__init__(f"{path}: {message}")
        self.path = path
