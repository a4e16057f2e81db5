"""AES-256-CBC deciphering with PKCS7 padding, standard library only: how the server reads the
games service's enciphered player identifiers."""


def _sbox():
    box = [0] * 256
    p = q = 1
    while True:
        # p runs through the multiplicative group, q through its inverses.
        p = p ^ ((p << 1) & 0xFF) ^ (0x1B if p & 0x80 else 0)
        q ^= q << 1
        q ^= q << 2
        q ^= q << 4
        q &= 0xFF
        if q & 0x80:
            q ^= 0x09
        x = q ^ ((q << 1) | (q >> 7)) & 0xFF ^ ((q << 2) | (q >> 6)) & 0xFF \
            ^ ((q << 3) | (q >> 5)) & 0xFF ^ ((q << 4) | (q >> 4)) & 0xFF
        box[p] = (x ^ 0x63) & 0xFF
        if p == 1:
            break
    box[0] = 0x63
    return box


SBOX = _sbox()
INV_SBOX = [0] * 256
for _i, _v in enumerate(SBOX):
    INV_SBOX[_v] = _i


def _xtime(a):
    return ((a << 1) ^ 0x1B) & 0xFF if a & 0x80 else a << 1


def _mul(a, b):
    result = 0
    while b:
        if b & 1:
            result ^= a
        a = _xtime(a)
        b >>= 1
    return result


def _round_keys(key):
    words = [list(key[i:i + 4]) for i in range(0, 32, 4)]
    rcon = 1
    for i in range(8, 60):
        word = list(words[i - 1])
        if i % 8 == 0:
            word = [SBOX[b] for b in word[1:] + word[:1]]
            word[0] ^= rcon
            rcon = _xtime(rcon)
        elif i % 8 == 4:
            word = [SBOX[b] for b in word]
        words.append([a ^ b for a, b in zip(words[i - 8], word)])
    return [sum(words[r * 4:r * 4 + 4], []) for r in range(15)]


def _decipher_block(block, keys):
    state = [b ^ k for b, k in zip(block, keys[14])]
    for round_index in range(13, -1, -1):
        # Inverse shift of the rows (column-major state), then the inverse S-box.
        state = [state[(i - 4 * (i % 4)) % 16] for i in range(16)]
        state = [INV_SBOX[b] for b in state]
        state = [b ^ k for b, k in zip(state, keys[round_index])]
        if round_index:
            mixed = []
            for c in range(4):
                a = state[c * 4:c * 4 + 4]
                for r in range(4):
                    mixed.append(_mul(a[r], 14) ^ _mul(a[(r + 1) % 4], 11) ^ _mul(a[(r + 2) % 4], 13)
                                 ^ _mul(a[(r + 3) % 4], 9))
            state = mixed
    return state


def decipher(data, key, vector):
    """The plain bytes, or None when the key is not 32 bytes, the vector not 16, or the data
    or its padding is malformed."""
    if len(key) != 32 or len(vector) != 16 or not data or len(data) % 16:
        return None
    keys = _round_keys(key)
    previous, plain = list(vector), []
    for i in range(0, len(data), 16):
        block = list(data[i:i + 16])
        plain.extend(a ^ b for a, b in zip(_decipher_block(block, keys), previous))
        previous = block
    pad = plain[-1]
    if not 1 <= pad <= 16 or plain[-pad:] != [pad] * pad:
        return None
    return bytes(plain[:-pad])
