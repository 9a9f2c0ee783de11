#!/usr/bin/env python3
"""Synthesises the game's short sounds into content/sounds/ (mono, 22050 Hz, 16-bit WAV).

Run from anywhere: python3 tools/make_sounds.py [OUTPUT_DIR]. The output is the same on every run
(fixed seed), so regenerating leaves the committed files unchanged unless this script changed.
Loops (engine_loop, menu_music, gameplay_music, gunfire_loop) hold a whole number of cycles / bars and
end where they begin. Each sound is normalised to 0.8 of full scale, so none clips.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # samples per second
PEAK = 0.8    # loudest sample after normalising, of full scale


def seconds(s):
    return int(round(s * RATE))


def env_exp(n, decay):
    """Exponential fade over n samples; decay: time constant in seconds."""
    return [math.exp(-(i / RATE) / decay) for i in range(n)]


def tone(freq, dur, wave_kind="sine", attack=0.004, decay=None, release=0.01):
    """One note: attack ramp, optional exponential decay, and a release ramp to silence at the end."""
    n = seconds(dur)
    out = []
    for i in range(n):
        t = i / RATE
        ph = (freq * t) % 1.0
        if wave_kind == "sine":
            v = math.sin(2 * math.pi * ph)
        elif wave_kind == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif wave_kind == "triangle":
            v = 4 * abs(ph - 0.5) - 1
        else:  # saw
            v = 2 * ph - 1
        a = min(1.0, t / attack) if attack > 0 else 1.0
        d = math.exp(-t / decay) if decay else 1.0
        r = min(1.0, (dur - t) / release) if release > 0 else 1.0
        out.append(v * a * d * r)
    return out


def mix_into(buf, samples, start, gain=1.0):
    for i, v in enumerate(samples):
        j = start + i
        if j < len(buf):
            buf[j] += v * gain


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff in Hz (a constant or a function of the sample index)."""
    out, y = [], 0.0
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1 - math.exp(-2 * math.pi * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def normalise(samples, peak=PEAK):
    m = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / m for v in samples]


def note(name):
    """Frequency of a note name like "C5" or "F#4" (A4 = 440 Hz)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def click(rng):
    return tone(1400, 0.035, "sine", attack=0.001, decay=0.008, release=0.003)


def coin(rng):
    buf = [0.0] * seconds(0.34)
    mix_into(buf, tone(note("B5"), 0.08, "square", decay=0.2), 0, 0.5)
    mix_into(buf, tone(note("E6"), 0.26, "square", decay=0.09), seconds(0.08), 0.5)
    return lowpass(buf, 5000)


def hit(rng):
    n = seconds(0.16)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    noise = [v * e for v, e in zip(lowpass(noise, 1800), env_exp(n, 0.035))]
    thump = tone(110, 0.16, "sine", attack=0.001, decay=0.05)
    buf = [0.0] * n
    mix_into(buf, noise, 0, 1.0)
    mix_into(buf, thump, 0, 0.9)
    return buf


def explosion(rng):
    n = seconds(1.3)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    # The roar darkens as it fades: the low-pass falls from 2.5 kHz to 150 Hz.
    rumble = lowpass(noise, lambda i: 150 + 2350 * math.exp(-(i / RATE) / 0.25))
    env = [min(1.0, (i / RATE) / 0.005) * math.exp(-(i / RATE) / 0.4) for i in range(n)]
    buf = [v * e for v, e in zip(rumble, env)]
    mix_into(buf, tone(45, 0.9, "sine", attack=0.002, decay=0.3), 0, 0.6)
    return buf


def win(rng):
    buf = [0.0] * seconds(1.1)
    for k, name in enumerate(["C5", "E5", "G5"]):
        mix_into(buf, tone(note(name), 0.14, "triangle", decay=0.25), seconds(0.12 * k), 0.6)
    for name in ["C6", "G5", "E5"]:
        mix_into(buf, tone(note(name), 0.7, "triangle", decay=0.35, release=0.1), seconds(0.36), 0.35)
    return buf


def lose(rng):
    buf = [0.0] * seconds(1.4)
    for k, name in enumerate(["G4", "F#4", "F4"]):
        mix_into(buf, tone(note(name), 0.3, "triangle", decay=0.5), seconds(0.3 * k), 0.6)
    # The last note sags a little in pitch as it dies away.
    n = seconds(0.5)
    f0 = note("E4")
    phase, last = 0.0, []
    for i in range(n):
        t = i / RATE
        phase += f0 * (1 - 0.06 * t / 0.5) / RATE
        v = 4 * abs((phase % 1.0) - 0.5) - 1
        last.append(v * math.exp(-t / 0.3) * min(1.0, (0.5 - t) / 0.05))
    mix_into(buf, last, seconds(0.9), 0.6)
    return buf


def engine_loop(rng):
    # 1 s: 55 Hz and its harmonics make whole cycles, the 5 Hz throb too, so the loop is seamless.
    n = seconds(1.0)
    buf = []
    for i in range(n):
        t = i / n  # 0..1 over the loop
        v = 0.0
        for h, g in [(1, 1.0), (2, 0.5), (3, 0.35), (4, 0.2), (6, 0.1)]:
            v += g * math.sin(2 * math.pi * 55 * h * t + h)
        v *= 0.75 + 0.25 * math.sin(2 * math.pi * 5 * t)
        buf.append(v)
    return buf


def falling_sine(length, low, sweep, sweep_tau, decay, fade):
    """A boom: a sine whose pitch falls from low + sweep to low Hz (time constant sweep_tau s),
    dying away with time constant decay s and faded out over the last fade s of its length."""
    out, ph = [], 0.0
    for i in range(seconds(length)):
        t = i / RATE
        ph += (low + sweep * math.exp(-t / sweep_tau)) / RATE
        out.append(math.sin(2 * math.pi * ph) * math.exp(-t / decay) * min(1.0, (length - t) / fade))
    return out


def drum_kick():
    """A bass drum: a sine falling from 130 to 45 Hz under a click."""
    return falling_sine(0.3, 45, 85, 0.03, 0.12, 0.02)


def drum_snare(rng):
    """A snare: a body tone under a bright burst of noise."""
    buf = [0.0] * seconds(0.2)
    n = seconds(0.2)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    bright = [x - y for x, y in zip(noise, lowpass(noise, 1200))]
    mix_into(buf, [v * e for v, e in zip(bright, env_exp(n, 0.05))], 0, 0.7)
    mix_into(buf, tone(190, 0.12, "triangle", attack=0.001, decay=0.04), 0, 0.5)
    return buf


def drum_hat(rng, length=0.05):
    n = seconds(length)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    thin = [x - y for x, y in zip(noise, lowpass(noise, 6000))]
    return [v * e for v, e in zip(thin, env_exp(n, length / 3))]


def song(rng, bpm, chords, hook, bass_pattern, kick_steps, snare_steps, hat_steps, lead="square", pad_gain=0.16):
    """A loop of len(chords) bars of 4/4 at `bpm`: a chord pad per bar, a bass line on eighths, drums on
    sixteenth-note steps (0..15 per bar) and a hook melody of (step, length in steps, note) per bar.
    Every note ends inside the loop, so it closes without a click."""
    step = 60.0 / bpm / 4  # a sixteenth, seconds
    bar = 16 * step
    total = seconds(len(chords) * bar)
    buf = [0.0] * total
    kick, snare = drum_kick(), drum_snare(rng)
    hats = [drum_hat(rng), drum_hat(rng, 0.12)]
    for b, chord in enumerate(chords):
        start = b * bar
        # Pad: the chord's upper notes, soft attack and release inside the bar.
        for name in chord[1:]:
            pad = tone(note(name), bar * 0.96, "triangle", attack=0.08, release=0.25)
            mix_into(buf, lowpass(pad, 1800), seconds(start), pad_gain)
        # Bass: the chord's root, an octave jump on the off-beats of the pattern.
        for k, jump in enumerate(bass_pattern):
            if jump is None:
                continue
            f = note(chord[0]) * (2 if jump else 1)
            b_note = tone(f, step * 1.8, "saw", attack=0.003, decay=0.18, release=0.02)
            mix_into(buf, lowpass(b_note, 700), seconds(start + 2 * k * step), 0.42)
        for k in kick_steps:
            mix_into(buf, kick, seconds(start + k * step), 0.9)
        for k in snare_steps:
            mix_into(buf, snare, seconds(start + k * step), 0.55)
        for k in hat_steps:
            mix_into(buf, hats[1 if k % 8 == 6 else 0], seconds(start + k * step), 0.22)
        for at, length, name in hook[b % len(hook)]:
            n = tone(note(name), length * step * 0.92, lead, attack=0.005, decay=0.35, release=0.03)
            mix_into(buf, lowpass(n, 3200), seconds(start + at * step), 0.2)
    return buf[:total]


def menu_music(rng):
    # 8 bars at 104 beats per minute in C major: an easy, bouncy theme for browsing the menus.
    chords = [["C2", "C4", "E4", "G4"], ["A1", "A3", "C4", "E4"], ["F1", "F3", "A3", "C4"], ["G1", "G3", "B3", "D4"]] * 2
    hook = [[(0, 2, "E5"), (2, 2, "G5"), (4, 4, "C6"), (10, 2, "B5"), (12, 4, "G5")],
            [(0, 3, "A5"), (4, 2, "G5"), (6, 2, "E5"), (8, 6, "C5")],
            [(0, 2, "F5"), (2, 2, "A5"), (4, 4, "C6"), (10, 2, "A5"), (12, 4, "F5")],
            [(0, 4, "G5"), (4, 2, "F5"), (6, 2, "D5"), (8, 6, "B4")],
            [(0, 2, "E5"), (2, 2, "G5"), (4, 4, "C6"), (10, 2, "D6"), (12, 4, "E6")],
            [(0, 3, "C6"), (4, 2, "B5"), (6, 2, "A5"), (8, 6, "E5")],
            [(0, 2, "F5"), (2, 2, "E5"), (4, 4, "D5"), (10, 2, "C5"), (12, 4, "A4")],
            [(0, 4, "B4"), (4, 4, "D5"), (8, 6, "G5")]]
    return song(rng, 104, chords, hook, [False, True, False, True, False, True, False, True],
                kick_steps=[0, 8], snare_steps=[4, 12], hat_steps=[2, 6, 10, 14], lead="triangle", pad_gain=0.2)


def gameplay_music(rng):
    # 8 bars at 132 beats per minute in A minor: driving four-on-the-floor drums, a pumping bass and a
    # square-wave hook, for the fights.
    chords = [["A1", "A3", "C4", "E4"], ["A1", "A3", "C4", "E4"], ["F1", "F3", "A3", "C4"], ["G1", "G3", "B3", "D4"],
              ["D2", "D3", "F3", "A3"], ["A1", "A3", "C4", "E4"], ["E2", "E3", "G#3", "B3"], ["E2", "E3", "G#3", "B3"]]
    hook = [[(0, 2, "A4"), (3, 1, "A4"), (4, 2, "C5"), (6, 2, "E5"), (8, 3, "D5"), (12, 4, "C5")],
            [(0, 2, "E5"), (3, 1, "E5"), (4, 2, "D5"), (6, 2, "C5"), (8, 6, "A4")],
            [(0, 2, "F5"), (3, 1, "F5"), (4, 2, "E5"), (6, 2, "C5"), (8, 6, "A4")],
            [(0, 2, "G5"), (2, 2, "F5"), (4, 2, "E5"), (6, 2, "D5"), (8, 6, "B4")],
            [(0, 2, "D5"), (3, 1, "D5"), (4, 2, "F5"), (6, 2, "A5"), (8, 3, "G5"), (12, 4, "F5")],
            [(0, 2, "E5"), (3, 1, "E5"), (4, 2, "C5"), (6, 2, "A4"), (8, 6, "E5")],
            [(0, 2, "B4"), (2, 2, "D5"), (4, 2, "E5"), (6, 2, "G#5"), (8, 6, "B5")],
            [(0, 4, "G#5"), (4, 4, "E5"), (8, 4, "B4"), (12, 2, "G#4")]]
    return song(rng, 132, chords, hook, [False, True, False, True, False, True, True, True],
                kick_steps=[0, 4, 8, 12], snare_steps=[4, 12], hat_steps=[2, 6, 10, 14, 15])


def countdown_tick(rng):
    """The last seconds of a level's clock: a short wooden tick."""
    buf = [0.0] * seconds(0.09)
    mix_into(buf, tone(2100, 0.05, "sine", attack=0.0005, decay=0.008), 0, 0.8)
    mix_into(buf, noise_burst(rng, 0.02, 5000, 0.004), 0, 0.4)
    return buf


def stomp(rng):
    """The robot landing hard: a deep boom and a scatter of grit."""
    buf = [0.0] * seconds(0.9)
    mix_into(buf, falling_sine(0.9, 32, 60, 0.06, 0.25, 0.05), 0, 1.0)
    mix_into(buf, noise_burst(rng, 0.6, 900, 0.15), 0, 0.6)
    return buf


def noise_burst(rng, dur, cutoff, decay):
    n = seconds(dur)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    return [v * e for v, e in zip(lowpass(noise, cutoff), env_exp(n, decay))]


def punch(rng):
    # A fist on armour: a dull low thump under a short crack of filtered noise.
    buf = [0.0] * seconds(0.22)
    mix_into(buf, noise_burst(rng, 0.09, 2600, 0.018), 0, 0.9)
    mix_into(buf, tone(80, 0.2, "sine", attack=0.001, decay=0.06), 0, 1.0)
    mix_into(buf, tone(160, 0.08, "triangle", attack=0.001, decay=0.02), 0, 0.35)
    return buf


def kick(rng):
    # Heavier than a punch: lower and longer, with a metallic knock on top.
    buf = [0.0] * seconds(0.3)
    mix_into(buf, noise_burst(rng, 0.12, 1500, 0.03), 0, 0.8)
    mix_into(buf, tone(58, 0.28, "sine", attack=0.001, decay=0.09), 0, 1.0)
    mix_into(buf, tone(420, 0.06, "square", attack=0.001, decay=0.012), 0, 0.15)
    return buf


def sword_swing(rng):
    # Air cut by a blade: band of noise whose brightness rises and falls over the swing.
    n = seconds(0.32)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    shaped = lowpass(noise, lambda i: 500 + 3500 * math.sin(math.pi * i / n) ** 2)
    high = [x - y for x, y in zip(shaped, lowpass(shaped, 300))]
    env = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    return [v * e for v, e in zip(high, env)]


def sword_hit(rng):
    # Steel on steel: two inharmonic ringing partials over a sharp noise strike.
    buf = [0.0] * seconds(0.6)
    mix_into(buf, noise_burst(rng, 0.05, 6000, 0.008), 0, 0.8)
    for freq, gain, decay in [(1870, 0.5, 0.18), (2730, 0.35, 0.12), (1230, 0.3, 0.25)]:
        mix_into(buf, tone(freq, 0.58, "sine", attack=0.0005, decay=decay, release=0.02), 0, gain)
    mix_into(buf, tone(90, 0.15, "sine", attack=0.001, decay=0.04), 0, 0.5)
    return buf


def gunfire_loop(rng):
    # 1 s of automatic fire at 10 shots per second: each shot a crack and a short boom, fading out
    # inside its tenth of a second, so the loop closes without a click.
    buf = [0.0] * seconds(1.0)
    for k in range(10):
        shot = [0.0] * seconds(0.095)
        mix_into(shot, noise_burst(rng, 0.06, 4200, 0.012), 0, 0.9)
        mix_into(shot, tone(70 + 6 * (k % 3), 0.09, "sine", attack=0.0005, decay=0.025), 0, 0.8)
        mix_into(buf, shot, seconds(0.1 * k), 1.0)
    return buf


def bullet_impact(rng):
    # A bullet striking metal or stone: tiny crack, a ricochet chirp sliding down.
    buf = [0.0] * seconds(0.25)
    mix_into(buf, noise_burst(rng, 0.04, 5000, 0.006), 0, 0.8)
    n = seconds(0.18)
    phase, chirp = 0.0, []
    for i in range(n):
        t = i / RATE
        phase += (3200 - 2200 * t / 0.18) / RATE
        chirp.append(math.sin(2 * math.pi * phase) * math.exp(-t / 0.05))
    mix_into(buf, chirp, seconds(0.01), 0.3)
    return buf


def footstep(rng):
    # A metal foot on the ground: low clank, a little grit.
    buf = [0.0] * seconds(0.18)
    mix_into(buf, tone(65, 0.16, "sine", attack=0.002, decay=0.04), 0, 1.0)
    mix_into(buf, noise_burst(rng, 0.08, 900, 0.02), 0, 0.5)
    mix_into(buf, tone(310, 0.05, "triangle", attack=0.001, decay=0.012), 0, 0.2)
    return buf


def engine_rev(base):
    """An engine loop at `base` Hz (a whole number): whole cycles in 1 s, so each band loops seamlessly.
    Higher bands are the same engine at higher revs, a little rougher."""
    def make(rng):
        n = seconds(1.0)
        throb = max(4, int(base / 11))
        buf = []
        for i in range(n):
            t = i / n
            v = 0.0
            for h, g in [(1, 1.0), (2, 0.55), (3, 0.35), (4, 0.22), (6, 0.12), (8, 0.06)]:
                v += g * math.sin(2 * math.pi * base * h * t + h)
            v *= 0.78 + 0.22 * math.sin(2 * math.pi * throb * t)
            buf.append(v)
        return buf
    return make


def transform_whirr(pitch):
    """Servos whining up and down with latches clunking: the robot folding into another shape (1.9 s)."""
    def make(rng):
        n = seconds(1.9)
        buf = [0.0] * n
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = pitch * (1.0 + 0.8 * math.sin(math.pi * t / 1.9)) + 40 * math.sin(2 * math.pi * 7 * t)
            phase += f / RATE
            v = 2 * (phase % 1.0) - 1
            env = min(1.0, t / 0.05) * min(1.0, (1.9 - t) / 0.2)
            buf[i] = 0.3 * v * env
        buf = lowpass(buf, 2200)
        for k, at in enumerate([0.12, 0.55, 0.8, 1.15, 1.5, 1.75]):
            m = seconds(0.09)
            noise = [rng.uniform(-1, 1) for _ in range(m)]
            clank = [v * e for v, e in zip(lowpass(noise, 3000 - 300 * k), env_exp(m, 0.02))]
            mix_into(buf, clank, seconds(at), 0.8)
            mix_into(buf, tone(180 + 40 * k, 0.09, "square", attack=0.001, decay=0.02), seconds(at), 0.35)
        return buf
    return make


def health_pack(rng):
    buf = [0.0] * seconds(0.6)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(buf, tone(note(name), 0.3, "sine", decay=0.15, release=0.05), seconds(0.07 * k), 0.5)
        mix_into(buf, tone(note(name) * 2, 0.2, "triangle", decay=0.08), seconds(0.07 * k), 0.15)
    return buf


def player_hurt(rng):
    n = seconds(0.22)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    clang = [v * e for v, e in zip(lowpass(noise, 4000), env_exp(n, 0.03))]
    buf = [0.0] * n
    mix_into(buf, clang, 0, 0.7)
    for f in (523, 787, 1130):  # a struck metal plate: inharmonic partials
        mix_into(buf, tone(f, 0.22, "sine", attack=0.001, decay=0.06), 0, 0.3)
    mix_into(buf, tone(90, 0.18, "sine", attack=0.001, decay=0.05), 0, 0.6)
    return buf



def enemy_laser(rng):
    """An enemy robot's laser: a fast downward sweep with a buzzy edge."""
    n = seconds(0.22)
    buf = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = 1700 * math.exp(-t / 0.06) + 220
        ph = (ph + f / RATE) % 1.0
        v = (2 * ph - 1) * 0.6 + math.sin(2 * math.pi * ph) * 0.4
        buf.append(v * min(1.0, t / 0.002) * math.exp(-t / 0.08))
    return lowpass(buf, 5000)


def enemy_gun(rng):
    """A heavy machine-gun round: a sharp crack over a short low thud."""
    n = seconds(0.14)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    crack = [v * e for v, e in zip(lowpass(noise, 3500), env_exp(n, 0.018))]
    buf = [0.0] * n
    mix_into(buf, crack, 0, 1.0)
    mix_into(buf, tone(80, 0.14, "sine", attack=0.001, decay=0.04), 0, 0.8)
    return buf


def rocket_launch(rng):
    """A rocket leaving its pod: a rising hiss that thins out."""
    n = seconds(0.7)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    hiss = lowpass(noise, lambda i: 600 + 3000 * min(1.0, (i / RATE) / 0.25))
    env = [min(1.0, (i / RATE) / 0.03) * math.exp(-(i / RATE) / 0.3) for i in range(n)]
    return [v * e for v, e in zip(hiss, env)]


def jump(rng):
    """The robot's legs firing it upwards: a hydraulic push, rising in pitch, with a puff of air."""
    n = seconds(0.32)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        ph += (90 + 260 * t / 0.32) / RATE
        out.append((2 * (ph % 1.0) - 1) * min(1.0, t / 0.01) * math.exp(-t / 0.12))
    buf = lowpass(out, 1400)
    mix_into(buf, noise_burst(rng, 0.25, 2500, 0.06), 0, 0.5)
    return buf


def land(rng):
    """Metal feet meeting the ground after a jump: a heavier footstep with a short rattle."""
    buf = [0.0] * seconds(0.35)
    mix_into(buf, tone(55, 0.3, "sine", attack=0.001, decay=0.08), 0, 1.0)
    mix_into(buf, noise_burst(rng, 0.15, 1200, 0.04), 0, 0.7)
    for k, f in enumerate((340, 470)):
        mix_into(buf, tone(f, 0.06, "triangle", attack=0.001, decay=0.015), seconds(0.03 + 0.04 * k), 0.2)
    return buf


def roar(rng):
    """The dino's roar: a growling saw with a slow wobble, through a throat-like low-pass, swelling and dying."""
    n = seconds(1.2)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 95 + 35 * math.sin(math.pi * t / 1.2) + 6 * math.sin(2 * math.pi * 23 * t)
        ph += f / RATE
        v = 2 * (ph % 1.0) - 1 + 0.35 * rng.uniform(-1, 1)
        env = min(1.0, t / 0.15) * min(1.0, (1.2 - t) / 0.4)
        out.append(v * env)
    return lowpass(out, lambda i: 500 + 1300 * math.sin(math.pi * i / n))


def brake(rng):
    """Tyres skidding: a squeal of narrow-band noise that wavers and fades."""
    n = seconds(0.8)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    band = lowpass(noise, 3200)
    band = [x - y for x, y in zip(band, lowpass(band, 2200))]
    buf = []
    for i, v in enumerate(band):
        t = i / RATE
        squeal = math.sin(2 * math.pi * (1900 + 60 * math.sin(2 * math.pi * 9 * t)) * t)
        env = min(1.0, t / 0.03) * min(1.0, (0.8 - t) / 0.3)
        buf.append((0.7 * v + 0.35 * squeal) * env)
    return buf


SOUNDS = {
    "click": click,
    "coin": coin,
    "hit": hit,
    "explosion": explosion,
    "win": win,
    "lose": lose,
    "engine_loop": engine_loop,
    "menu_music": menu_music,
    "gameplay_music": gameplay_music,
    "countdown_tick": countdown_tick,
    "stomp": stomp,
    "jump": jump,
    "land": land,
    "roar": roar,
    "brake": brake,
    "punch": punch,
    "kick": kick,
    "sword_swing": sword_swing,
    "sword_hit": sword_hit,
    "gunfire_loop": gunfire_loop,
    "bullet_impact": bullet_impact,
    "footstep": footstep,
    "transform_a": transform_whirr(260),
    "transform_b": transform_whirr(210),
    "health_pack": health_pack,
    "player_hurt": player_hurt,
    "engine_rev0": engine_rev(45),
    "engine_rev1": engine_rev(62),
    "engine_rev2": engine_rev(84),
    "engine_rev3": engine_rev(110),
    "enemy_laser": enemy_laser,
    "enemy_gun": enemy_gun,
    "rocket_launch": rocket_launch,
}


def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        rng = random.Random(name)  # each sound its own fixed noise
        samples = normalise(make(rng))
        path = os.path.join(out, name + ".wav")
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
