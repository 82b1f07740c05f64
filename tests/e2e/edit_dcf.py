#!/usr/bin/env python3
"""Makes a database file that a test needs from an example, by editing its
records as they lie in the file.

usage: edit_dcf.py IN OUT CHANGE

CHANGE:
  unarmed      group 4 without an arming device: its keyboards cleared, its
               SET inputs given to group 3, and no user's rights reach it
  shared-room  group 4 with the room number of group 3
"""

import sys

# Record bodies by tag, as the current program writes them.
BODY = {30: 313, 1: 220, 2: 216, 13: 413, 4: 5, 5: 5, 6: 685, 17: 578}
GROUP, SET_INPUT, USER = 17, 4, 6
GROUP_NUMBER, GROUP_ROOM, GROUP_KEYBOARDS = 201, 204, 216  # room: length and 5 characters; 32 references
USER_RIGHTS = 429  # 128 references


def records(data):
    """The offset of each record's body, with its tag; references count records from 1."""
    out, pos = [], 0
    while pos < len(data):
        tag = data[pos]
        out.append((tag, pos + 1))
        pos += 1 + BODY[tag]
    return out


def ref(data, at):
    return int.from_bytes(data[at:at + 2], "little")


def main():
    src, dst, change = sys.argv[1:4]
    data = bytearray(open(src, "rb").read())
    recs = records(data)
    group = {data[body + GROUP_NUMBER]: (n + 1, body) for n, (tag, body) in enumerate(recs) if tag == GROUP}
    number4, body4 = group[4]
    number3, body3 = group[3]
    if change == "unarmed":
        data[body4 + GROUP_KEYBOARDS:body4 + GROUP_KEYBOARDS + 64] = bytes(64)
        for tag, body in recs:
            if tag == SET_INPUT and ref(data, body) == number4:
                data[body:body + 2] = number3.to_bytes(2, "little")
            if tag == USER:
                for at in range(body + USER_RIGHTS, body + USER_RIGHTS + 256, 2):
                    if ref(data, at) == number4:
                        data[at:at + 2] = bytes(2)
    elif change == "shared-room":
        data[body4 + GROUP_ROOM:body4 + GROUP_ROOM + 6] = data[body3 + GROUP_ROOM:body3 + GROUP_ROOM + 6]
    else:
        sys.exit(f"unknown change {change}")
    with open(dst, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
