#!/usr/bin/env python3
"""A small scripted game server for looking at the client: it admits any login straight into
the game on one hand-drawn map, then sits idle (optionally sending a few chat lines).

Usage: idle_server.py [--port N] [--chat] [--crowd N]
--crowd N: N other players on the map, each walking a step back or forth every 400 ms.
Prints "listening PORT" on stdout once it accepts connections, and one line per received
message on stderr.
"""
import argparse
import socket
import sys
import threading
import time

SEP = b"\x00"
END = bytes([237])

# Tile numbers of the picture sheet (see src/protocol/catalogue.h).
GRASS, GRASS_TUFTS, GRASS_FLOWERS, DARK_GRASS = 1, 2, 3, 4
PATH_NW, PATH_N, PATH_NE, PATH_W, PATH, PATH_E, PATH_SW, PATH_S, PATH_SE = 7, 8, 9, 14, 15, 16, 21, 22, 23
SHORE = {(-1, -1): 28, (0, -1): 29, (1, -1): 30, (-1, 0): 35, (0, 0): 36, (1, 0): 37,
         (-1, 1): 42, (0, 1): 43, (1, 1): 44}
WATER_ANIM_STEP = 3
FLOWERS_RED, FLOWERS_YELLOW, ROCK, BUSH, SIGN = 24, 25, 34, 41, 48
TREE_TRUNK, TREE_TOP, PINE_TRUNK, PINE_TOP = 66, 59, 67, 60
TALL_GRASS = 26
BLOCKED = 1


def message(*pieces):
    out = SEP.join(str(p).encode("latin-1") for p in pieces)
    return out + SEP + END


def build_map():
    """16 x 12 tiles: [ground, mask, anim, fringe, type, data1, data2, data3]."""
    tiles = [[[GRASS, 0, 0, 0, 0, 0, 0, 0] for _ in range(16)] for _ in range(12)]
    for y in range(12):
        for x in range(16):
            h = (x * 7 + y * 13 + x * y) % 11
            tiles[y][x][0] = GRASS_TUFTS if h == 3 else GRASS_FLOWERS if h == 7 else DARK_GRASS if h == 9 else GRASS
    # A path from the west edge to the east edge, three tiles wide, rows 6 to 8.
    for x in range(16):
        tiles[6][x][0], tiles[7][x][0], tiles[8][x][0] = PATH_N, PATH, PATH_S
    # A pond in the north-east.
    for y in range(1, 5):
        for x in range(10, 15):
            dx = -1 if x == 10 else 1 if x == 14 else 0
            dy = -1 if y == 1 else 1 if y == 4 else 0
            n = SHORE[(dx, dy)]
            tiles[y][x][1] = n
            tiles[y][x][2] = n + WATER_ANIM_STEP
            if (dx, dy) == (0, 0):
                tiles[y][x][4] = BLOCKED
    # Trees along the north-west, their tops over the tile above.
    for x, kind in ((1, 0), (3, 1), (5, 0), (2, 1), (7, 0)):
        y = 3 if x % 2 else 2
        trunk, top = (TREE_TRUNK, TREE_TOP) if kind == 0 else (PINE_TRUNK, PINE_TOP)
        tiles[y][x][1] = trunk
        tiles[y][x][4] = BLOCKED
        tiles[y - 1][x][3] = top
    for x, y, n in ((3, 10, FLOWERS_RED), (4, 10, FLOWERS_YELLOW), (12, 10, ROCK), (13, 10, BUSH),
                    (8, 5, SIGN), (1, 10, TALL_GRASS), (14, 9, TALL_GRASS)):
        tiles[y][x][3 if n == TALL_GRASS else 1] = n
        if n in (ROCK, BUSH, SIGN):
            tiles[y][x][4] = BLOCKED
    return tiles


def map_data(number, revision):
    fields = ["mapdata", number, "Meadow by the Pond", revision, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
    for row in build_map():
        for tile in row:
            fields.extend(tile)
    fields.extend([0] * 5)
    return message(*fields)


def crowd_walk(client, count):
    """Players 2..count+1 walk east and west along rows 1 to 11, a step each every 400 ms."""
    people = []
    for k in range(count):
        index, x, y = 2 + k, k % 16, 1 + (k // 16) * 2 % 11
        people.append([index, x, y, 3 if k % 2 else 2])
        client.send(message("playerdata", index, f"Walker{index}", 1 + k % 12, 1, x, y, 3, 0, 0))
    while not client.closed:
        time.sleep(0.4)
        burst = b""
        for person in people:
            index, x, y, d = person
            nx = x + (1 if d == 3 else -1)
            if nx < 0 or nx > 15:
                d = 2 if d == 3 else 3
                nx = x + (1 if d == 3 else -1)
            person[1], person[3] = nx, d
            burst += message("playermove", index, nx, y, d, 1)
        try:
            client.send(burst)
        except OSError:
            return


class Client:
    def __init__(self, conn, chat, crowd=0):
        self.conn = conn
        self.chat = chat
        self.crowd = crowd
        self.closed = False
        self.lock = threading.Lock()
        self.pending = b""

    def send(self, data):
        with self.lock:
            self.conn.sendall(data)

    def on_message(self, pieces):
        name = pieces[0].decode("latin-1").lower()
        print("received", "|".join(p.decode("latin-1") for p in pieces if p), file=sys.stderr, flush=True)
        if name == "login":
            self.enter_game(pieces[1].decode("latin-1") if len(pieces) > 1 else "Player")
        elif name == "needmap":
            if len(pieces) > 1 and pieces[1].decode("latin-1").lower() == "yes":
                self.send(map_data(1, 1))
            self.send(message("mapitemdata", *([0] * 100)))
            self.send(message("mapnpcdata", *([0] * 20)))
            self.send(message("mapdone"))
            # Announcing a map hides every other player until it is sent again.
            self.send(message("playerdata", 2, "Mira", 3, 1, 4, 8, 3, 0, 0))
            if self.chat:
                for text, colour in (("Welcome to Orvane Online!", 14), ("Mira says, 'Well met, traveller.'", 15),
                                     ("The pond glitters in the morning sun.", 11), ("Type /help for a list of commands.", 5)):
                    self.send(message("mapmsg", text, colour))
            if self.crowd:
                threading.Thread(target=crowd_walk, args=(self, self.crowd), daemon=True).start()

    def enter_game(self, name):
        self.send(message("loginok", 1))
        self.send(message("ingame"))
        self.send(message("playerdata", 1, name or "Player", 0, 1, 7, 7, 1, 0, 0))
        self.send(message("playerhp", 120, 90))
        self.send(message("playermp", 60, 60))
        self.send(message("playersp", 80, 44))
        self.send(message("checkformap", 1, 1))

    def feed(self, data):
        self.pending += data
        while END in self.pending:
            raw, self.pending = self.pending.split(END, 1)
            if raw.endswith(SEP):
                raw = raw[:-1]
            if raw:
                self.on_message(raw.split(SEP))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--chat", action="store_true", help="send a few chat lines after the map")
    parser.add_argument("--crowd", type=int, default=0, help="other players walking on the map")
    args = parser.parse_args()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(1)
    print("listening", server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        client = Client(conn, args.chat, args.crowd)
        with conn:
            while True:
                data = conn.recv(65536)
                if not data:
                    client.closed = True
                    break
                client.feed(data)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
