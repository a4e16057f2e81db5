"""Sound effects and music: synthesised with sox, encoded as AAC with ffmpeg.

The AAC is stored in an MP4 (M4A) container, under the ".aac" names the tables use: its edit
list records the encoder's priming and padding, so a decoder that honours it starts an effect at
once and joins a music loop without a gap (a raw ADTS stream would add both as silence).

sox runs in repeatable mode and ffmpeg writes no metadata, so the same recipe gives the same
bytes. Music tracks are whole bars long and every note ends inside its bar, so a track loops
without a click.
"""

import os
import shutil
import subprocess
import tempfile

from .errors import ContentError

RATE = 22050
SFX_BITRATE = "32k"
MUSIC_BITRATE = "32k"


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise ContentError(name, "missing source: the program is not installed")
    return path


def tone(dur, freq, shape="sine", attack=0.005, release=None, gain=-3):
    release = min(float(dur) * 0.6 if release is None else release, float(dur) - attack)
    return ["synth", f"{dur}", shape, f"{freq}", "fade", "q", f"{attack}", f"{dur}", f"{release}", "gain", f"{gain}"]


def chain(*parts):
    """Effect chains played one after another."""
    out = []
    for p in parts:
        if out:
            out.append(":")
        out += p
    return out


def notes(seq, shape="sine", gain=-4):
    """(duration, frequency) pairs in a row."""
    return chain(*[tone(d, f, shape, release=d * 0.7, gain=gain) for d, f in seq])


def noise(dur, colour="pinknoise", lo=None, hi=None, attack=0.005, release=None, gain=-6):
    release = min(dur * 0.8 if release is None else release, dur - attack)
    r = ["synth", f"{dur}", colour]
    if lo:
        r += ["highpass", f"{lo}"]
    if hi:
        r += ["lowpass", f"{hi}"]
    return r + ["fade", "q", f"{attack}", f"{dur}", f"{release}", "gain", f"{gain}"]


def loop_hum(dur, freq, wobble=4, colour=None):
    """A steady loop: a tone with tremolo whose cycles fit the length exactly."""
    cycles = max(1, round(dur * wobble))
    r = ["synth", f"{dur}", "sine", f"{freq}"] if colour is None else ["synth", f"{dur}", colour, "lowpass", f"{freq}"]
    return r + ["tremolo", f"{cycles / dur:.4f}", "60", "fade", "q", "0.02", f"{dur}", "0.02", "gain", "-6"]


C4, D4, E4, F4, G4, A4, B4, C5, D5, E5, G5, C6 = 261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25, 587.33, 659.25, 783.99, 1046.5

up3 = lambda base, d=0.07: notes([(d, base), (d, base * 1.26), (d * 1.6, base * 1.5)], "triangle")  # noqa: E731
down3 = lambda base, d=0.07: notes([(d, base * 1.5), (d, base * 1.26), (d * 1.6, base)], "triangle")  # noqa: E731

# id -> (file name under Sfx/ without ".aac", sox effects). Names say what the sound is for.
SOUNDS = {
    1: ("ui_click", tone(0.06, 1400, "square", release=0.05, gain=-14)),
    2: ("collect_farm", notes([(0.05, G5), (0.08, C6)], "triangle")),
    3: ("collect_mine", notes([(0.05, 880), (0.08, 1320)], "square", gain=-12)),
    4: ("menu_start", up3(C5, 0.09)),
    5: ("collect_sea", ["synth", "0.18", "sine", "600:1400", "fade", "q", "0.005", "0.18", "0.12", "gain", "-5"]),
    6: ("herold_voice_01", notes([(0.1, 220), (0.12, 260), (0.15, 200)], "sawtooth", gain=-14)),
    7: ("herold_voice_02", notes([(0.12, 240), (0.1, 200), (0.14, 280)], "sawtooth", gain=-14)),
    8: ("herold_voice_03", notes([(0.08, 260), (0.08, 300), (0.16, 240)], "sawtooth", gain=-14)),
    9: ("land_bubble", ["synth", "0.12", "sine", "300:900", "fade", "q", "0.005", "0.12", "0.08", "gain", "-6"]),
    10: ("castle_fanfare", notes([(0.12, C5), (0.12, E5), (0.12, G5), (0.4, C6)], "sawtooth", gain=-12)),
    11: ("gas_explosion", noise(0.6, "brownnoise", hi=900, gain=0)),
    12: ("obstacle_appears", noise(0.3, "pinknoise", hi=2000, gain=-8)),
    18: ("chain_step", tone(0.07, 900, "triangle", release=0.05, gain=-8)),
    19: ("moves_left_warning", notes([(0.12, 660), (0.12, 520), (0.12, 660), (0.12, 520)], "square", gain=-14)),
    20: ("intro_open", chain(["synth", "3.5", "sine", "110:440", "fade", "q", "0.5", "3.5", "1.5", "gain", "-8"])),
    21: ("coins_refresh", notes([(0.04, 1800), (0.04, 2200), (0.08, 2600)], "triangle", gain=-8)),
    22: ("sea_counter_up", tone(0.08, 1200, "sine", gain=-6)),
    23: ("ship_sailing_loop", loop_hum(2.0, 600, 1.5, colour="pinknoise")),
    25: ("sea_chain_first", tone(0.12, 700, "sine", gain=-4)),
    26: ("sea_chain_loop", loop_hum(1.0, 420, 4)),
    29: ("long_chain_result", up3(E5, 0.08)),
    38: ("building_built", chain(noise(0.2, "brownnoise", hi=600, gain=-2), up3(C5, 0.08))),
    39: ("bonus_throw", ["synth", "0.2", "sine", "400:1000", "fade", "q", "0.01", "0.2", "0.1", "gain", "-6"]),
    40: ("bonus_fly", noise(0.35, "pinknoise", lo=1500, hi=5000, attack=0.1, gain=-12)),
    41: ("bonus_collect", notes([(0.05, 1320), (0.1, 1760)], "triangle", gain=-6)),
    42: ("experience_flow_loop", loop_hum(1.0, 880, 8)),
    43: ("level_up_fanfare", notes([(0.1, C5), (0.1, E5), (0.1, G5), (0.1, C6), (0.5, G5)], "triangle")),
    44: ("herold_entrance", notes([(0.15, G4), (0.15, C5), (0.4, E5)], "sawtooth", gain=-12)),
    46: ("resource_unit_done", notes([(0.06, 990), (0.12, 1320)], "sine", gain=-6)),
    47: ("worker_hired", up3(G4, 0.08)),
    48: ("worker_hired_voice", notes([(0.1, 300), (0.1, 380), (0.2, 340)], "sawtooth", gain=-14)),
    49: ("board_finished", notes([(0.12, G4), (0.12, C5), (0.12, E5), (0.4, G5)], "triangle")),
    55: ("discovery", notes([(0.1, E5), (0.1, G5), (0.3, C6)], "sine")),
    61: ("changer_jump_a", ["synth", "0.18", "sine", "300:900", "fade", "q", "0.005", "0.18", "0.1", "gain", "-6"]),
    62: ("changer_jump_b", ["synth", "0.18", "sine", "250:700", "fade", "q", "0.005", "0.18", "0.1", "gain", "-6"]),
    71: ("ship_cargo", chain(noise(0.15, "brownnoise", hi=500, gain=-4), tone(0.2, 330, "triangle"))),
    72: ("cloud_whoosh", noise(0.7, "pinknoise", lo=300, hi=3000, attack=0.25, release=0.4, gain=-8)),
    73: ("caravan_leaves", chain(noise(0.3, "brownnoise", hi=400, gain=-4), notes([(0.15, 392), (0.25, 523)], "triangle"))),
    74: ("paint_splash", noise(0.25, "pinknoise", lo=800, hi=4000, gain=-8)),
    75: ("end_village_collect", notes([(0.05, 1320), (0.1, 1980)], "triangle", gain=-6)),
    76: ("level_up", notes([(0.1, G4), (0.1, C5), (0.1, E5), (0.5, G5)], "sawtooth", gain=-12)),
    78: ("end_village_tick", tone(0.04, 1600, "square", release=0.03, gain=-16)),
    80: ("intro_step_01", tone(0.6, 220, "triangle", release=0.4)),
    81: ("intro_wind_loop", loop_hum(2.0, 500, 0.5, colour="pinknoise")),
    82: ("intro_birds_loop", chain(*[tone(0.125, f, "sine", release=0.08, gain=-14) for f in (2400, 2800, 0.001, 2600, 3000, 0.001, 2500, 0.001)] * 2)),
    83: ("intro_step_02", tone(0.6, 262, "triangle", release=0.4)),
    84: ("influence_count_loop", loop_hum(1.0, 700, 10)),
    86: ("intro_skip", down3(E5, 0.06)),
    87: ("ui_select", tone(0.05, 1000, "triangle", release=0.04, gain=-8)),
    88: ("spot_preview", tone(0.15, 660, "sine", gain=-6)),
    89: ("reward_collected", notes([(0.06, 1320), (0.06, 1760), (0.12, 2640)], "sine", gain=-6)),
    91: ("chest_appears", notes([(0.08, 523), (0.08, 659), (0.2, 784)], "triangle")),
    92: ("chalk_star", tone(0.1, 2000, "sine", gain=-8)),
    94: ("worker_lands", noise(0.15, "brownnoise", hi=500, gain=-2)),
    95: ("changer_goat", ["synth", "0.3", "sawtooth", "500:420", "tremolo", "18", "80", "fade", "q", "0.01", "0.3", "0.1", "gain", "-14"]),
    96: ("banner_in_01", ["synth", "0.25", "sine", "500:1000", "fade", "q", "0.01", "0.25", "0.1", "gain", "-6"]),
    97: ("banner_in_02", ["synth", "0.25", "sine", "600:1200", "fade", "q", "0.01", "0.25", "0.1", "gain", "-6"]),
    98: ("banner_in_03", ["synth", "0.25", "sine", "700:1400", "fade", "q", "0.01", "0.25", "0.1", "gain", "-6"]),
    99: ("sparkle", notes([(0.04, 2600), (0.04, 3100), (0.08, 3500)], "sine", gain=-10)),
    100: ("discovery_rare", notes([(0.1, G5), (0.1, C6), (0.1, E5), (0.4, C6)], "sine")),
    101: ("tool_bought", notes([(0.05, 1500), (0.1, 2000)], "square", gain=-14)),
    103: ("workers_drop", up3(A4, 0.06)),
    104: ("dialog_banner", ["synth", "0.2", "sine", "700:1000", "fade", "q", "0.01", "0.2", "0.1", "gain", "-6"]),
    105: ("village_entered", notes([(0.12, C5), (0.12, G4), (0.12, C5), (0.4, E5)], "triangle")),
    107: ("piece_change", ["synth", "0.2", "sine", "900:400", "fade", "q", "0.005", "0.2", "0.1", "gain", "-6"]),
    108: ("morpher_loop", loop_hum(1.0, 320, 6)),
    110: ("present_opened", chain(noise(0.1, "pinknoise", lo=2000, gain=-10), up3(C5, 0.07))),
    116: ("changer_crow", ["synth", "0.25", "sawtooth", "900:600", "fade", "q", "0.01", "0.25", "0.1", "gain", "-16"]),
    117: ("chest_popup", notes([(0.1, 392), (0.1, 494), (0.25, 587)], "triangle")),
    118: ("chest_reveal_item", notes([(0.08, 1046), (0.2, 1568)], "sine")),
    119: ("chest_reveal_other_b", tone(0.2, 880, "triangle")),
    120: ("map_complete", notes([(0.1, C5), (0.1, D5), (0.1, E5), (0.3, G5)], "triangle")),
    121: ("chest_reached", notes([(0.08, 784), (0.2, 1046)], "triangle")),
    122: ("chest_reveal_other_a", notes([(0.1, 659), (0.25, 880)], "sine")),
    123: ("chest_reveal_coins", notes([(0.04, 1800), (0.04, 2200), (0.04, 2600), (0.1, 3000)], "triangle", gain=-8)),
    124: ("chest_reveal_runes", notes([(0.08, 700), (0.08, 1050), (0.2, 1400)], "sine")),
    137: ("calendar_node", tone(0.1, 1200, "triangle", gain=-8)),
    138: ("intro_step_03", tone(0.6, 330, "triangle", release=0.4)),
    139: ("booster_bought", up3(D5, 0.07)),
    140: ("lava_flow", noise(0.8, "brownnoise", hi=300, attack=0.1, gain=0)),
    145: ("tool_target", tone(0.08, 1500, "sine", gain=-6)),
    146: ("village_ambient_loop", loop_hum(4.0, 1200, 0.5, colour="pinknoise")),
    148: ("fresh_start", notes([(0.12, C5), (0.12, E5), (0.12, G5), (0.12, E5), (0.5, C6)], "triangle")),
    149: ("intro_step_04", tone(0.8, 392, "triangle", release=0.6)),
    150: ("rabbit_reaction", notes([(0.06, 1200), (0.06, 1500), (0.06, 1200)], "sine", gain=-8)),
    157: ("pieces_collected", notes([(0.05, 880), (0.05, 1100), (0.05, 1320)], "triangle", gain=-6)),
    158: ("mole_dig_01", noise(0.2, "brownnoise", hi=700, gain=-2)),
    160: ("mole_dig_02", noise(0.25, "brownnoise", hi=500, gain=-2)),
    161: ("mole_dig_03", noise(0.15, "brownnoise", hi=900, gain=-2)),
    162: ("booster_tools_drop", chain(noise(0.1, "brownnoise", hi=800, gain=-4), tone(0.15, 990, "triangle"))),
    169: ("pirate_fire", noise(0.5, "brownnoise", hi=1200, attack=0.002, gain=2)),
    170: ("pirate_fire_far", noise(0.6, "brownnoise", hi=700, attack=0.002, gain=-2)),
    171: ("trade_bought", notes([(0.06, 1320), (0.06, 1760), (0.15, 2200)], "triangle", gain=-8)),
    172: ("bubble_pop", ["synth", "0.06", "sine", "400:1600", "fade", "q", "0.002", "0.06", "0.04", "gain", "-6"]),
    173: ("intro_theme", chain(*[tone(0.46, f, "triangle", release=0.35, gain=-8) for f in
                                 (C4, E4, G4, C5, A4, F4, D4, G4, E4, G4, C5, E5, D5, B4, G4, C5,
                                  C4, E4, G4, C5, A4, F4, D4, G4, C4)])),
    180: ("confetti", chain(noise(0.15, "whitenoise", lo=3000, gain=-12), up3(G5, 0.05))),
    181: ("mole_dig_04", noise(0.2, "brownnoise", hi=600, gain=-2)),
}
# The local-notification sound of the debug menu.
DEBUG_SOUNDS = {"village/ruszanie_karawany": chain(noise(0.3, "brownnoise", hi=400, gain=-4), notes([(0.15, 392), (0.3, 523)], "triangle"))}

# Music: id -> (file name under Music/ without ".aac", scale root Hz, tempo bpm, minor, voice).
MUSIC = {
    1: ("music_kingdom", 196.0, 96, False, "triangle"),
    2: ("music_village_01", 220.0, 104, False, "triangle"),
    3: ("music_village_02", 174.6, 92, True, "sine"),
    5: ("music_sea", 233.1, 100, False, "sine"),
    6: ("music_mine", 164.8, 88, True, "square"),
    7: ("music_menu", 261.6, 100, False, "triangle"),
    8: ("music_farm", 246.9, 112, False, "triangle"),
    9: ("music_intro", 196.0, 84, True, "sine"),
    11: ("music_surfer", 293.7, 132, False, "square"),
}

MAJOR = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16]
MINOR = [0, 2, 3, 5, 7, 8, 10, 12, 14, 15]


def melody_plan(seed, bars, minor):
    """Deterministic melody: scale degrees per eighth note, resting on the tonic at the end."""
    x = seed
    out = []
    prog = [0, 4, 5, 3] if not minor else [0, 5, 2, 6]
    for bar in range(bars):
        root = prog[bar % 4]
        for step in range(8):
            x = (x * 1103515245 + 12345) & 0x7FFFFFFF
            if step % 2 == 0:
                deg = root + [0, 2, 4][(x >> 8) % 3]
            else:
                deg = root + (x >> 10) % 5
            rest = (x >> 16) % 7 == 0 and step % 4 == 3
            out.append(None if rest else deg)
    out[-2:] = [0, None]
    return out, prog


def music_parts(root, tempo, minor, voice, seed, bars=8):
    scale = MINOR if minor else MAJOR
    eighth = 30.0 / tempo
    plan, prog = melody_plan(seed, bars, minor)

    def freq(deg, octave=1.0):
        octs, i = divmod(deg, 7)
        return root * octave * (2 ** octs) * 2 ** (scale[i] / 12)
    mel = []
    for deg in plan:
        if deg is None:
            mel.append(tone(f"{eighth:.4f}", 1, "sine", gain=-60))
        else:
            mel.append(tone(f"{eighth:.4f}", f"{freq(deg, 2):.2f}", voice, release=eighth * 0.7, gain=-9 if voice != "square" else -16))
    bass = []
    for bar in range(bars):
        r = prog[bar % 4]
        for beat in range(4):
            deg = r if beat % 2 == 0 else r + 4
            bass.append(tone(f"{eighth * 2:.4f}", f"{freq(deg, 0.5):.2f}", "triangle", release=eighth * 1.4, gain=-8))
    pad = []
    for bar in range(bars):
        r = prog[bar % 4]
        pad.append(["synth", f"{eighth * 8:.4f}", "sine", f"{freq(r):.2f}", "sine", f"{freq(r + 2):.2f}", "sine", f"{freq(r + 4):.2f}",
                    "remix", "-", "fade", "q", f"{eighth:.4f}", f"{eighth * 8:.4f}", f"{eighth * 2:.4f}", "gain", "-16"])
    return [chain(*mel), chain(*bass), chain(*pad)]


def _render(effects, wav, channels=1):
    cmd = [tool("sox"), "-R", "-c", f"{channels}", "-r", f"{RATE}", "-n", "-c", "1", wav] + effects
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise ContentError(wav, f"sox failed: {r.stderr.strip()}")


def _encode(wav, out, bitrate):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    cmd = [tool("ffmpeg"), "-v", "error", "-y", "-i", wav, "-map_metadata", "-1", "-c:a", "aac", "-b:a", bitrate,
           "-ac", "1", "-flags", "+bitexact", "-fflags", "+bitexact", "-f", "ipod", out]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise ContentError(out, f"ffmpeg failed: {r.stderr.strip()}")


def write(root):
    with tempfile.TemporaryDirectory() as tmp:
        jobs = [(f"Sfx/{name}.aac", fx, SFX_BITRATE) for name, fx in SOUNDS.values()]
        jobs += [(f"Sfx/{name}.aac", fx, SFX_BITRATE) for name, fx in DEBUG_SOUNDS.items()]
        for i, (path, fx, rate) in enumerate(jobs):
            wav = os.path.join(tmp, f"{i}.wav")
            _render(fx, wav)
            _encode(wav, os.path.join(root, path), rate)
        for mid, (name, base, tempo, minor, voice) in MUSIC.items():
            parts = []
            for k, fx in enumerate(music_parts(base, tempo, minor, voice, seed=mid * 7919)):
                wav = os.path.join(tmp, f"m{mid}_{k}.wav")
                # The pad's chords are three tones each: render bar by bar and join.
                if "remix" in fx:
                    bars = []
                    cur = []
                    for v in fx + [":"]:
                        if v == ":":
                            bars.append(cur)
                            cur = []
                        else:
                            cur.append(v)
                    pieces = []
                    for j, b in enumerate(bars):
                        pw = os.path.join(tmp, f"m{mid}_{k}_{j}.wav")
                        _render(b, pw, 3)
                        pieces.append(pw)
                    r = subprocess.run([tool("sox")] + pieces + [wav], capture_output=True, text=True)
                    if r.returncode != 0:
                        raise ContentError(wav, r.stderr.strip())
                else:
                    _render(fx, wav)
                parts.append(wav)
            mix = os.path.join(tmp, f"m{mid}.wav")
            r = subprocess.run([tool("sox"), "-R", "-m"] + parts + [mix, "norm", "-2"], capture_output=True, text=True)
            if r.returncode != 0:
                raise ContentError(mix, r.stderr.strip())
            _encode(mix, os.path.join(root, f"Music/{name}.aac"), MUSIC_BITRATE)


def table():
    """(kind, id, file) rows for the checker's list and the tables."""
    rows = [("sound", sid, f"Sfx/{name}.aac") for sid, (name, _) in sorted(SOUNDS.items())]
    rows += [("sound", "-", f"Sfx/{name}.aac") for name in DEBUG_SOUNDS]
    rows += [("music", mid, f"Music/{m[0]}.aac") for mid, m in sorted(MUSIC.items())]
    return rows
