"""A watch of `battle` and `list Gun` lines read back: each look's state with the guns it listed."""
import json


def looks(path, kinds):
    """[state, guns of `kinds` listed after it] for each `battle` line of the output at `path`."""
    polls = []
    for line in open(path):
        line = line.strip()
        if line.startswith("{"):
            polls.append([json.loads(line), 0])
        elif line in kinds and polls:
            polls[-1][1] += 1
    return polls
