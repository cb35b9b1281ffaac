#!/usr/bin/env python3
"""Writes the golden byte files of this directory from the layouts in docs/, field by field.

Each record below lists its fields as the documents give them (width in bits, value) and is
packed here with a packer of its own, least significant bit first, independent of the
server's code. The tests write the same records with the project's code and compare bytes,
then read these files and compare the fields. Run it only after a layout change that is
meant: `python3 tests/golden/make-golden.py` rewrites every file.
"""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Bits:
    """Least significant bit first: stream bit k is bit k % 8 of byte k // 8."""

    def __init__(self):
        self.bits = []

    def u(self, value, width):
        value &= (1 << width) - 1
        self.bits.extend((value >> i) & 1 for i in range(width))
        return self

    def flag(self, value):
        return self.u(1 if value else 0, 1)

    def raw(self, data):
        for byte in data:
            self.u(byte, 8)
        return self

    def f32(self, value):
        return self.u(struct.unpack('<I', struct.pack('<f', value))[0], 32)

    def tobytes(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for k, bit in enumerate(self.bits):
            out[k // 8] |= bit << (k % 8)
        return bytes(out)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


# --- Transport (docs/network-transport.md) -------------------------------------------------
PROTOCOL = 61445
VERSION = 269061644        # the network tests' version
PASSWORD = b'kzr'          # server password of the golden handshake
CONN = 0                   # the first connection gets the lowest free id
CLIENT_CLOCK = 0x01020304  # a client clock the server echoes


def basic(conn, ptype):
    return Bits().u(conn, 8).u(ptype, 4)


def extended(b, ack, seq, mask):
    return b.u(ack, 6).u(seq, 6).u(mask, 32)


write('connect-request.bin',
      basic(0, 1).u(PROTOCOL, 32).u(VERSION, 32).u(0, 1)
      .raw(PASSWORD.ljust(32, b'\0')).raw(b'\0\0\0\0').tobytes())
# The accept's server clock (bits 20-51) is the server's own time; the test compares it
# apart. Here it is 0.
write('connect-accept.bin', basic(0, 2).u(CONN, 8).u(0, 32).u(0, 1).tobytes())
write('connect-denied.bin', basic(0, 3).u(22, 32).tobytes())          # 22 banned
write('accept-ack.bin', basic(CONN, 4).tobytes())
write('disconnect.bin', basic(0, 5).u(13, 32).u(3, 16).raw(b'bye').tobytes())
# The server's ping request on a fresh connection: nothing received (0), nothing sent (63),
# empty mask, has-sent-data 0; its clock (bits 57-88) is compared apart (here 0).
write('ping-request.bin', extended(basic(0, 7), 0, 63, 0).u(0, 1).u(0, 32).tobytes())
# The server's answer to the client's ping: the echo, then its own clock (bits 89-120, here 0).
write('ping-response.bin', extended(basic(0, 8), 0, 63, 0).u(0, 1).u(CLIENT_CLOCK, 32).u(0, 32).tobytes())
# The client's ping that the server answers.
write('ping-request-client.bin', extended(basic(CONN, 7), 0, 63, 0).u(0, 1).u(CLIENT_CLOCK, 32).tobytes())
write('server-info-request.bin', basic(CONN, 9).tobytes())
# The server's first data packet: acknowledgement 0, sequence 1, mask 0, length 4.
write('data.bin', extended(basic(CONN, 15), 0, 1, 0).u(4, 16).raw(b'\x11\x22\x33\x44').tobytes())

# --- Game events (docs/game-streams.md); type id 6 bits, zero-padded to whole bytes -------


def event(type_id):
    return Bits().u(type_id, 6)


write('event-destroy-player.bin', event(8).u(5, 8).tobytes())
write('event-medal.bin', event(41).u(12, 32).u(3, 8).u(17, 4).tobytes())
write('event-voice-on-off.bin', event(35).u(4, 8).flag(True).tobytes())
write('event-join-squad.bin', event(16).u(1, 8).u(4, 8).u(2, 8).tobytes())
# set commander (3) of team 1 to player -1: negative 1, magnitude 1
write('event-commander.bin', event(19).u(3, 4).u(1, 8).flag(True).u(1, 15).tobytes())
write('event-destroy-object.bin', event(7).u(700, 16).tobytes())
write('event-missile-init.bin', event(43).u(700, 16).u(3, 8).u(9, 4).flag(True).tobytes())
write('event-remove-spawn-group.bin', event(58).u(200, 8).u(514, 16).tobytes())
write('event-challenge.bin', event(1).raw(b'0123456789').u(3, 8).raw(b'kzr').tobytes())
write('event-remote.bin', event(11).u(6, 4).u(2, 32).f32(0.5).u(3, 8).raw(b'\x01\x02\x03').tobytes())
write('event-script-command.bin', event(49).u(77, 32).u(4, 8).u(2, 4).u(10, 32).u(0xFFFFFFFE, 32).tobytes())
write('event-kick-ban.bin', event(55).u(6, 8).flag(True).u(3, 8).tobytes())
write('event-data-block-header.bin', event(4).flag(True).u(14, 32).u(5, 32).tobytes())
write('event-data-block-chunk.bin', event(4).flag(False).u(4, 8).raw(b'\x01\x00\xff\xff').tobytes())
write('event-string-block-header.bin', event(15).flag(True).u(14, 8).tobytes())
write('event-string-block-chunk.bin', event(15).flag(False).u(2, 8).raw(b'hi').tobytes())

# --- Ghost section (docs/ghost-section.md) with one update record --------------------------
# present, tick 77, count 1, no control block; update (1) of net id 1234, full 0, length 12
# (11 bits on a live connection), then the 12 state bits the networkable wrote (0x05A).
write('ghost-section.bin', Bits().u(1, 1).u(77, 32).u(1, 8).u(0, 1)
      .u(1, 2).u(1234, 16).u(0, 1).u(12, 11).u(0x05A, 12).tobytes())

# --- Game-rule network state (docs/rule-network-state.md) ---------------------------------
# A player's update with its score group and team: mask 0x208; score -5 (sign 1, 5), deaths
# 3, kills 4, rplScore 7, team kills 1; team 2 as 3 in 3 bits; squad leader 1, connected 1.
write('player-update.bin', Bits().u(0x208, 27)
      .u(1, 1).u(5, 11).u(3, 12).u(4, 12).u(0, 1).u(7, 11).u(1, 12)
      .u(3, 3).u(1, 1).u(1, 1).tobytes())
# The score manager's tickets of team 1: mask 0x400; tickets 150, bleed on, ticket state 2.
write('score-manager-update.bin', Bits().u(0x400, 32).u(0, 1).u(150, 17).u(1, 1).u(0, 1).u(2, 17).tobytes())
# A spawn group in full: mask 0x3F; has spawn points 1, team 2, active 1, only for AI 0,
# x 191 and z 63 (256, -256 in a world of 1024), squad 3 as 4.
write('spawn-group-update.bin', Bits().u(0x3F, 6).u(1, 1).u(2, 4).u(1, 1).u(0, 1).u(191, 8).u(63, 8)
      .u(4, 8).tobytes())

# --- Data blocks (docs/server-records.md) -------------------------------------------------
# Map list (type 5): u16 count, u16 current (-1 as 65535), per entry u16 length + map name,
# u16 length + game mode, u16 size.
maplist = struct.pack('<HH', 2, 0)
for name, mode, size in [(b'dunes', b'gpm_cq', 32), (b'dunes', b'gpm_cq', 0)]:
    maplist += struct.pack('<H', len(name)) + name + struct.pack('<H', len(mode)) + mode + struct.pack('<H', size)
write('block-map-list.bin', maplist)
# Client info (type 1): text16(64) name, s31 profile id (sign bit, 31-bit magnitude), flag voice.
write('block-client-info.bin', Bits().u(3, 16).raw(b'Ann').u(0, 1).u(1234, 31).flag(True).tobytes())
# Map info (type 2): text16(32) game mode, text16(256) level path, text16(64) map name, s31
# maximum players, flag commander, s31 challenge ordinal.
write('block-map-info.bin', Bits().u(6, 16).raw(b'gpm_cq').u(22, 16).raw(b'levels/proving_grounds')
      .u(15, 16).raw(b'proving_grounds').u(0, 1).u(32, 31).flag(True).u(0, 1).u(9, 31).tobytes())
# Demo available (type 9): text8(255) URL, text8(255) map name.
write('block-demo-available.bin', Bits().u(14, 8).raw(b'http://d/1.dem').u(5, 8).raw(b'dunes').tobytes())
# Server info (type 0): text16 server name, u16 message count, each message text16, flags
# request-response, voice, nose camera, hit indicator, free camera, u32 relay address (1: the
# relay inside the server), u16 relay port, u16 client port, s31 voice quality, u16 query
# port, s31 radio spam interval, flag count and blocked time, flags content check and voting,
# u16 players needed to start.
write('block-server-info.bin', Bits().u(12, 16).raw(b'Golden Arena').u(1, 16).u(6, 16).raw(b'Hi all')
      .flag(True).flag(True).flag(False).flag(True).flag(False)
      .u(1, 32).u(55125, 16).u(55123, 16).u(0, 1).u(3, 31).u(29900, 16)
      .u(0, 1).u(5, 31).u(0, 1).u(4, 31).u(0, 1).u(20, 31).flag(True).flag(True).u(3, 16).tobytes())


def stored_zlib(data):
    """A zlib stream (RFC 1950) holding one stored deflate block (RFC 1951), made by hand:
    header 78 01, final stored block with LEN and its complement, the bytes, Adler-32."""
    a, b = 1, 0
    for byte in data:
        a = (a + byte) % 65521
        b = (b + a) % 65521
    return (b'\x78\x01' + b'\x01' + struct.pack('<HH', len(data), len(data) ^ 0xFFFF) + data
            + struct.pack('>I', (b << 16) | a))


# End of round (type 8): u32 text length, u32 compressed length, the zlib bytes, s31 delay;
# u8 player count, per player u8 id and s15 kills, skill score, deaths, score, rpl score,
# commander score; u8 round count, per round u8 max players, s7 victory type, u8 winner,
# text8(32) map, text8(32) mode, per team text8(16) name and s31 tickets.
END_TEXT = b'round over'
end = Bits().u(len(END_TEXT), 32).u(len(stored_zlib(END_TEXT)), 32).raw(stored_zlib(END_TEXT)).u(0, 1).u(15, 31)
end.u(2, 8)
end.u(3, 8).u(0, 1).u(7, 15).u(0, 1).u(5, 15).u(0, 1).u(9, 15).u(1, 1).u(40, 15).u(0, 1).u(1, 15).u(0, 1).u(2, 15)
end.u(9, 8).u(0, 1).u(0, 15).u(0, 1).u(0, 15).u(0, 1).u(1, 15).u(0, 1).u(300, 15).u(0, 1).u(0, 15).u(0, 1).u(0, 15)
end.u(1, 8).u(32, 8).u(1, 1).u(3, 7).u(2, 8).u(5, 8).raw(b'dunes').u(6, 8).raw(b'gpm_cq')
end.u(3, 8).raw(b'Red').u(0, 1).u(120, 31).u(4, 8).raw(b'Blue').u(1, 1).u(5, 31)
write('block-end-of-round.bin', end.tobytes())
# String block: text, channel u32, message type u32, sender u8, two extra u8, reserved 0.
write('block-string.bin', b'hi' + struct.pack('<IIBBBB', 2, 1, 0, 0, 0, 0))

# --- Server-browser query port (docs/server-browser-query.md) ------------------------------
# The test's responder: secret bytes 1..16, source 127.0.0.1:40000, clock 1000 s (window 16);
# server keys 1, 5, 8 (Alpha, Dunes, 2), player keys 21, 22 (p0 100, p1 99), team key 28
# (Red, Blue).
SECRET = bytes(range(1, 17))
digest = hashlib.md5(SECRET + bytes([127, 0, 0, 1]) + struct.pack('>H', 40000) + struct.pack('<q', 1000 // 60)).digest()
CHALLENGE = struct.unpack('>i', digest[:4])[0]
write('query-challenge-request.bin', b'\xfe\xfd\x09\x11\x22\x33\x44')
write('query-challenge-reply.bin', b'\x09\x11\x22\x33\x44' + str(CHALLENGE).encode() + b'\0')


def z(*texts):
    return b''.join(t.encode() + b'\0' for t in texts)


write('query-request-all.bin', b'\xfe\xfd\x00\x00\x00\x00\x05\xff\xff\xff')
write('query-reply-all.bin', b'\x00\x00\x00\x00\x05'
      + z('hostname', 'Alpha', 'mapname', 'Dunes', 'numplayers', '2') + b'\0'
      + struct.pack('>H', 2) + z('player_', 'score_') + b'\0' + z('p0', '100', 'p1', '99')
      + struct.pack('>H', 2) + z('team_t') + b'\0' + z('Red', 'Blue'))
write('query-request-keys.bin', b'\xfe\xfd\x00\x00\x00\x00\x06' + bytes([3, 8, 9, 1, 2, 22, 21, 0]))
write('query-reply-keys.bin', b'\x00\x00\x00\x00\x06' + z('2', '', 'Alpha')
      + struct.pack('>H', 2) + z('100', 'p0', '99', 'p1'))
write('query-request-split.bin', b'\xfe\xfd\x00\x00\x00\x00\x07' + struct.pack('>i', CHALLENGE) + b'\xff\xff\xff\x01')
write('query-reply-split.bin', b'\x00\x00\x00\x00\x07' + z('splitnum') + b'\x80'
      + b'\x00' + z('hostname', 'Alpha', 'mapname', 'Dunes', 'numplayers', '2') + b'\0'
      + b'\x01' + z('player_') + b'\x00' + z('p0', 'p1') + b'\0' + z('score_') + b'\x00' + z('100', '99') + b'\0' + b'\0'
      + b'\x02' + z('team_t') + b'\x00' + z('Red', 'Blue') + b'\0' + b'\0')

# --- Files ---------------------------------------------------------------------------------
# Map-list file: one console line per entry.
write('maplist.con', b'maplist.append "dunes" "gpm_cq" 32\nmaplist.append "dunes" "gpm_cq" 0\n')

# Settings file (docs/server-records.md, "Settings file"): every key in the documented order
# with its default, except the three values the test sets.
SETTINGS = [
    ('serverName', 'q', 'Golden Arena'), ('password', 'q', ''), ('internet', 'n', '0'),
    ('bandwidthChoke', 'n', '0'), ('serverIP', 'q', ''), ('serverPort', 'n', '16567'),
    ('welcomeMessage', 'q', ''), ('allowFreeCam', 'n', '1'), ('allowExternalViews', 'n', '1'),
    ('allowNoseCam', 'n', '1'), ('hitIndicator', 'n', '1'), ('maxPlayers', 'n', '16'),
    ('numPlayersNeededToStart', 'n', '2'), ('notEnoughPlayersRestartDelay', 'n', '5'),
    ('startDelay', 'n', '2'), ('endDelay', 'n', '10'), ('spawnTime', 'n', '7.5'),
    ('manDownTime', 'n', '10'), ('endOfRoundDelay', 'n', '15'), ('ticketRatio', 'n', '100'),
    ('roundsPerMap', 'n', '3'), ('timeLimit', 'n', '0'), ('scoreLimit', 'n', '0'),
    ('soldierFriendlyFire', 'n', '100'), ('vehicleFriendlyFire', 'n', '100'),
    ('soldierSplashFriendlyFire', 'n', '100'), ('vehicleSplashFriendlyFire', 'n', '100'),
    ('tkPunishEnabled', 'n', '0'), ('tkNumPunishToKick', 'n', '3'), ('tkPunishByDefault', 'n', '1'),
    ('votingEnabled', 'n', '1'), ('voteTime', 'n', '60'), ('minPlayersForVoting', 'n', '2'),
    ('gameSpyPort', 'n', '29900'), ('allowNATNegotiation', 'n', '0'), ('interfaceIP', 'b', '10.0.0.1'),
    ('autoRecord', 'n', '0'), ('demoIndexURL', 'q', ''), ('demoDownloadURL', 'q', ''),
    ('autoDemoHook', 'q', ''), ('demoQuality', 'n', '1'), ('adminScript', 'q', ''),
    ('timeBeforeRestartMap', 'n', '30'), ('autoBalanceTeam', 'n', '0'), ('teamRatioPercent', 'n', '100'),
    ('voipEnabled', 'n', '1'), ('voipQuality', 'n', '3'), ('voipServerRemote', 'n', '0'),
    ('voipServerRemoteIP', 'b', ''), ('voipServerPort', 'n', '55125'), ('voipZQClientPort', 'n', '55123'),
    ('voipZQServerPort', 'n', '55124'), ('voipSharedPassword', 'b', ''), ('useGlobalRank', 'n', '1'),
    ('useGlobalUnlocks', 'n', '1'), ('sponsorText', 'q', ''), ('sponsorLogoURL', 'q', ''),
    ('communityLogoURL', 'q', ''), ('radioSpamInterval', 'n', '6'), ('radioMaxSpamFlagCount', 'n', '6'),
    ('radioBlockedDurationTime', 'n', '30'),
]
write('settings.con', ''.join('sv.%s %s\n' % (k, '"%s"' % v if f == 'q' else v) for k, f, v in SETTINGS).encode())

# Ban file (docs/server-records.md, "Ban file"): addresses first, then keys, each in byte order.
write('banlist.con', b'admin.addAddressToBanList 10.0.0.5 Perm\n'
                     b'admin.addAddressToBanList 10.0.0.9:99 :4102448400\n'
                     b'admin.addKeyToBanList 0123abcd Perm\n')

# Collision mesh 0.8 (docs/collision-mesh.md): one template, one geometry, one record with
# one face over three vertices, vertex materials, the box and a one-node tree whose two
# leaves both hold face 0.
mesh = struct.pack('<III', 0, 8, 1)          # version 0.8, one template
mesh += struct.pack('<I', 1)                  # one geometry
mesh += struct.pack('<I', 1)                  # one record (its index is its position)
mesh += struct.pack('<I', 1) + struct.pack('<HHHH', 0, 2, 1, 5)      # face v0 v2 v1, material 5
mesh += struct.pack('<I', 3) + struct.pack('<9f', 0, 0, 0, 1, 0, 0, 0, 0, 1)
mesh += struct.pack('<HHH', 1, 2, 3)          # vertex materials
mesh += struct.pack('<6f', 0, 0, 0, 1, 0, 1)  # box
mesh += b'1'                                  # a tree follows
mesh += struct.pack('<6f', 0, 0, 0, 1, 0, 1)  # tree box
flags = 0 | 4 | 8 | (1 << 16) | (1 << 24)    # axis x, both sides leaves of one face each
mesh += struct.pack('<I', 1) + struct.pack('<fIII', 0.5, flags, 0, 0)
mesh += struct.pack('<I', 1) + struct.pack('<H', 0)
write('mesh.collisionMesh', mesh)

# Heightmap files (docs/terrain-files.md): 3 x 3 samples, rows from the lowest z, each from
# the lowest x; 16-bit samples little-endian, then 8-bit samples; materials with scale 1.
heights16 = [0, 1, 2, 256, 513, 1000, 65280, 40000, 7]
write('heightmap16.raw', struct.pack('<9H', *heights16))
write('heightmap8.raw', bytes([0, 1, 2, 3, 4, 5, 250, 128, 7]))
write('heightmap.mat', bytes([1, 2, 3, 0, 1, 2, 3, 0, 1]))
