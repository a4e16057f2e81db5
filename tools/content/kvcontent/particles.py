"""Particle effects: emitter property lists under Particles/ and the small textures they use."""

import os
import plistlib

from . import art
from .art import Canvas, rgb

SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA = 770, 1, 771


def textures():
    t = {}
    t["particle_dot.png"] = art.glow(32, 32, (255, 255, 255))
    t["particle_spark.png"] = art.glow(32, 32, (255, 255, 255), rays=4)
    t["particle_star.png"] = art.emoji("⭐", 32)
    t["particle_coin.png"] = art.emoji("🪙", 32)
    t["particle_rune.png"] = art.emoji("🔮", 32)
    t["particle_crown.png"] = art.emoji("👑", 32)
    t["particle_worker.png"] = art.emoji("👷", 32)
    t["particle_flake.png"] = art.emoji("❄️", 32)
    t["particle_leaf.png"] = art.emoji("🍃", 32)
    t["particle_drop.png"] = art.emoji("💧", 32)
    t["particle_plank.png"] = art.emoji("🪵", 32)
    t["particle_earth.png"] = art.emoji("🟤", 24)
    c = Canvas(16, 10)
    c.rrect(0, 0, 16, 10, 2, rgb((255, 255, 255)))
    t["particle_confetti.png"] = c.done()
    c = Canvas(32, 32)
    c.ellipse(2, 2, 30, 30, (255, 255, 255, 160))
    t["particle_smoke.png"] = c.done()
    return t


def emitter(texture, **kw):
    """A gravity-mode emitter with every key written; kw overrides."""
    d = {
        "configName": "", "maxParticles": 40, "duration": -1.0, "angle": 90.0, "angleVariance": 20.0,
        "blendFuncSource": SRC_ALPHA, "blendFuncDestination": ONE_MINUS_SRC_ALPHA,
        "startColorRed": 1.0, "startColorGreen": 1.0, "startColorBlue": 1.0, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0, "startColorVarianceBlue": 0.0, "startColorVarianceAlpha": 0.0,
        "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
        "startParticleSize": 24.0, "startParticleSizeVariance": 6.0, "finishParticleSize": 12.0, "finishParticleSizeVariance": 4.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0, "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "emitterType": 0, "gravityx": 0.0, "gravityy": 0.0, "speed": 80.0, "speedVariance": 20.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "rotationIsDir": False, "particleLifespan": 1.0, "particleLifespanVariance": 0.3, "positionType": 0,
        "textureFileName": texture, "yCoordFlipped": 1,
    }
    d.update(kw)
    return d


def burst(texture, count=30, life=0.8, speed=160, size=28, color=(1, 1, 1), additive=False, gravity=-200, **kw):
    """A one-shot explosion outwards: the whole emission happens in the first tenth of a second."""
    r, g, b = color
    return emitter(texture, maxParticles=count, duration=0.1, particleLifespan=life, particleLifespanVariance=life * 0.3,
                   angle=90.0, angleVariance=180.0, speed=float(speed), speedVariance=speed * 0.4, gravityy=float(gravity),
                   startParticleSize=float(size), finishParticleSize=size * 0.4,
                   startColorRed=r, startColorGreen=g, startColorBlue=b, finishColorRed=r, finishColorGreen=g, finishColorBlue=b,
                   blendFuncDestination=ONE if additive else ONE_MINUS_SRC_ALPHA, **kw)


def trail(texture, count=40, life=0.6, size=20, color=(1, 1, 1), additive=True, **kw):
    r, g, b = color
    return emitter(texture, maxParticles=count, particleLifespan=life, speed=10.0, speedVariance=10.0, angleVariance=180.0,
                   startParticleSize=float(size), finishParticleSize=2.0, positionType=0,
                   sourcePositionVariancex=3.0, sourcePositionVariancey=3.0,
                   startColorRed=r, startColorGreen=g, startColorBlue=b, finishColorRed=r, finishColorGreen=g, finishColorBlue=b,
                   blendFuncDestination=ONE if additive else ONE_MINUS_SRC_ALPHA, **kw)


def effects():
    gold, rune, red = (1.0, 0.85, 0.3), (0.75, 0.5, 1.0), (1.0, 0.4, 0.2)
    e = {
        "Earth.plist": burst("particle_earth.png", 20, 0.7, 120, 16, gravity=-400),
        "Experience.plist": trail("particle_star.png", 30, 0.8, 26, (1.0, 1.0, 0.8), additive=False),
        "LevelUp.plist": burst("particle_star.png", 80, 1.6, 260, 34, gravity=-120),
        "almanac_boing_particle.plist": burst("particle_spark.png", 24, 0.5, 140, 24, (1.0, 0.95, 0.6), additive=True, gravity=0),
        "challenge_01_particle.plist": burst("particle_star.png", 40, 1.0, 200, 28),
        "challenge_big_particle.plist": burst("particle_confetti.png", 120, 2.0, 300, 16, startColorVarianceRed=0.5,
                                              startColorVarianceGreen=0.5, startColorVarianceBlue=0.5, rotationEnd=720.0, rotationEndVariance=360.0),
        "coin_01_particle.plist": burst("particle_coin.png", 16, 0.9, 180, 28),
        "coin_particle.plist": trail("particle_coin.png", 20, 0.6, 24, additive=False),
        "coin_ship_particle.plist": burst("particle_coin.png", 24, 1.0, 200, 26, gravity=-300),
        "confetti_particle.plist": burst("particle_confetti.png", 150, 2.5, 320, 14, startColorVarianceRed=0.5,
                                         startColorVarianceGreen=0.5, startColorVarianceBlue=0.5, rotationEnd=720.0, rotationEndVariance=360.0),
        "enter_field_particle.plist": burst("particle_leaf.png", 40, 1.2, 150, 24, gravity=-60, rotationEnd=360.0),
        "exp_particle.plist": trail("particle_star.png", 20, 0.5, 22, (1.0, 1.0, 0.6)),
        "influence_particle.plist": trail("particle_crown.png", 20, 0.5, 22, additive=False),
        "land_barrier_01.plist": emitter("particle_smoke.png", maxParticles=30, particleLifespan=2.0, speed=20.0, angle=90.0,
                                         angleVariance=30.0, startParticleSize=40.0, finishParticleSize=70.0,
                                         startColorAlpha=0.6, sourcePositionVariancex=40.0),
        "lava_01_particle.plist": emitter("particle_dot.png", maxParticles=30, particleLifespan=0.8, speed=60.0,
                                          startColorRed=1.0, startColorGreen=0.45, startColorBlue=0.1, finishColorRed=0.6,
                                          finishColorGreen=0.1, finishColorBlue=0.0, blendFuncDestination=ONE, gravityy=-80.0),
        "lava_02_particle.plist": emitter("particle_spark.png", maxParticles=20, particleLifespan=1.2, speed=30.0,
                                          startColorRed=1.0, startColorGreen=0.6, startColorBlue=0.2, blendFuncDestination=ONE,
                                          startParticleSize=18.0, finishParticleSize=4.0),
        "lava_03_particle.plist": burst("particle_dot.png", 40, 0.9, 180, 22, red, additive=True),
        "mine_rune_01_particle.plist": emitter("particle_spark.png", maxParticles=20, particleLifespan=1.0, speed=20.0,
                                               startColorRed=rune[0], startColorGreen=rune[1], startColorBlue=rune[2],
                                               finishColorRed=rune[0], finishColorGreen=rune[1], finishColorBlue=rune[2],
                                               blendFuncDestination=ONE, emitterType=1, maxRadius=40.0, maxRadiusVariance=5.0,
                                               minRadius=0.0, rotatePerSecond=180.0, rotatePerSecondVariance=30.0),
        "mine_rune_02_particle.plist": burst("particle_rune.png", 20, 0.8, 160, 26),
        "plank_particle.plist": burst("particle_plank.png", 14, 1.1, 200, 26, gravity=-500, rotationEnd=540.0),
        "rune_particle.plist": trail("particle_rune.png", 20, 0.5, 22, additive=False),
        "rune_trail_particle.plist": trail("particle_dot.png", 50, 0.5, 18, rune),
        "trail_particle.plist": trail("particle_dot.png", 50, 0.5, 18, gold),
        "village_snow_01.plist": emitter("particle_flake.png", maxParticles=120, particleLifespan=8.0, particleLifespanVariance=2.0,
                                         angle=270.0, angleVariance=15.0, speed=50.0, speedVariance=20.0, startParticleSize=18.0,
                                         startParticleSizeVariance=8.0, finishParticleSize=-1.0, finishColorAlpha=0.8,
                                         sourcePositionx=512.0, sourcePositiony=800.0, sourcePositionVariancex=560.0,
                                         sourcePositionVariancey=0.0, rotationEnd=180.0, rotationEndVariance=180.0),
        "water_particle.plist": burst("particle_drop.png", 24, 0.7, 150, 20, gravity=-400),
        "worker_particle.plist": trail("particle_worker.png", 16, 0.5, 24, additive=False),
        # Data-named effects of the demo world (pieces, village and land layouts).
        "piece_collect_particle.plist": burst("particle_spark.png", 16, 0.5, 120, 20, gold, additive=True, gravity=0),
        "village_leaves.plist": emitter("particle_leaf.png", maxParticles=30, particleLifespan=6.0, angle=250.0, speed=40.0,
                                        sourcePositionVariancex=300.0, rotationEnd=360.0, rotationEndVariance=180.0, finishParticleSize=-1.0),
        "land_sparkle.plist": emitter("particle_spark.png", maxParticles=20, particleLifespan=1.5, speed=5.0,
                                      sourcePositionVariancex=40.0, sourcePositionVariancey=30.0, blendFuncDestination=ONE),
    }
    for n, col in enumerate([(1.0, 0.9, 0.4), (0.6, 0.9, 1.0), (0.7, 1.0, 0.6), (1.0, 0.6, 0.8)], 1):
        e[f"puzzle_appear_0{n}_particle.plist"] = burst("particle_spark.png", 40, 1.0, 180, 26, col, additive=True, gravity=0)
    return e


def write(root):
    pdir = os.path.join(root, "Particles")
    os.makedirs(pdir, exist_ok=True)
    for name, img in textures().items():
        img.save(os.path.join(pdir, name), optimize=True)
    for name, d in effects().items():
        with open(os.path.join(pdir, name), "wb") as f:
            plistlib.dump(d, f, sort_keys=True)
