"""Gently falling snow: a soft flake texture and a gravity-mode particle description.

Positions and speeds are in points of the 320 x 480 design window: flakes are born along a line
just above the top edge, across the whole width, and drift down for longer than a fall takes.
"""

from PIL import Image

from assetlib.canvas import rgba
from assetlib.recipe import Recipe

FLAKE = 32
DESIGN_W, DESIGN_H = 320, 480


def flake(colour):
    # Pillow's radial gradient reads 181 at the middle of an edge, i.e. at the flake's rim.
    distance = Image.radial_gradient("L").resize((FLAKE, FLAKE), Image.LANCZOS)
    # A solid core with a soft rim reads as a flake, not as a glow.
    alpha = distance.point(lambda v: int(255 * min(1.0, max(0.0, (1 - v / 181) / 0.55))))
    img = Image.new("RGBA", (FLAKE, FLAKE), rgba(colour)[:3] + (0,))
    img.putalpha(alpha)
    return img


def emitter():
    lifespan, lifespan_var = 11.0, 3.0
    rate = 11.0
    return {
        "configName": "snow",
        "textureFileName": "snow.png",
        "maxParticles": int(rate * (lifespan + lifespan_var)) + 8,
        "duration": -1.0,
        "emitterType": 0,
        "emissionRate": rate,
        "angle": 270.0,
        "angleVariance": 12.0,
        "speed": 45.0,
        "speedVariance": 15.0,
        "gravityx": 0.0,
        "gravityy": -6.0,
        "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 0.0,
        "particleLifespan": lifespan,
        "particleLifespanVariance": lifespan_var,
        "startParticleSize": 10.0,
        "startParticleSizeVariance": 6.0,
        "finishParticleSize": 8.0,
        "finishParticleSizeVariance": 4.0,
        "rotationStart": 0.0,
        "rotationStartVariance": 180.0,
        "rotationEnd": 0.0,
        "rotationEndVariance": 180.0,
        "startColorRed": 1.0,
        "startColorGreen": 1.0,
        "startColorBlue": 1.0,
        "startColorAlpha": 0.95,
        "startColorVarianceRed": 0.0,
        "startColorVarianceGreen": 0.0,
        "startColorVarianceBlue": 0.0,
        "startColorVarianceAlpha": 0.05,
        "finishColorRed": 1.0,
        "finishColorGreen": 1.0,
        "finishColorBlue": 1.0,
        "finishColorAlpha": 0.5,
        "finishColorVarianceRed": 0.0,
        "finishColorVarianceGreen": 0.0,
        "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.1,
        "sourcePositionx": DESIGN_W / 2,
        "sourcePositiony": DESIGN_H + 10.0,
        "sourcePositionVariancex": DESIGN_W / 2 + 10.0,
        "sourcePositionVariancey": 0.0,
        # Plain alpha blending (source alpha, one minus source alpha).
        "blendFuncSource": 770,
        "blendFuncDestination": 771,
    }


def build(ctx):
    p = ctx.data("palette.json")
    ctx.save_png(flake(p["snow"]), "GameResHD/snow.png")
    ctx.save_plist(emitter(), "GameResHD/snow.plist")


RECIPES = [
    Recipe("snow", ["GameResHD/snow.png", "GameResHD/snow.plist"], build, data=["palette.json"]),
]
