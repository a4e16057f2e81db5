"""Checks of the shader stages at the pack's root, one function per rule.

The engine compiles every stage after a precision line and the declarations of its "EN_"
uniforms, and binds the standard attributes by name; the overlay programs' users set the vec4
uniform "u_overlayColor", and the lit mine pieces also the frame and light uniforms below. Each
check takes the pack's root and a `fault(path, message)` callback.
"""

import os
import re

VERTEX_ATTRIBUTES = [("vec4", "a_position"), ("vec2", "a_texCoord"), ("vec4", "a_color")]
OVERLAY_UNIFORM = re.compile(r"\buniform\s+(?:(?:lowp|mediump|highp)\s+)?vec4\s+u_overlayColor\s*;")
BUILTIN_DECLARATION = re.compile(r"\buniform\s+\w+(?:\s+\w+)?\s+EN_\w+")

# What the mine pieces write into their lit program, by stage.
MINE_UNIFORMS = {
    "mine.vert": [("vec2", "u_contentSize"), ("float", "u_sOffset"), ("float", "u_tOffset"), ("int", "u_Rotated")],
    "minesinglelight.frag": [("sampler2D", "u_normalMap"), ("vec3", "u_lightPosInLocalSpace"), ("vec4", "u_lightInfo")],
    "minemultiplelights.frag": [("sampler2D", "u_normalMap")]
    + [(kind, f"{name}_{i}") for i in range(10) for kind, name in (("vec3", "u_lightPosInLocalSpace"), ("vec4", "u_lightInfo"))],
}


def required_shaders(required):
    path = os.path.join(required, "shaders.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]


def read_stage(root, path):
    """The stage's text without comments, or None when it is missing or not text."""
    full = os.path.join(root, path)
    if not os.path.exists(full):
        return None
    try:
        with open(full, encoding="ascii") as f:
            text = f.read()
    except UnicodeDecodeError:
        return ""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def check_present(root, paths, fault):
    for path in paths:
        if not os.path.exists(os.path.join(root, path)):
            fault(path, "required shader stage is missing")


def check_vertex_attributes(path, text, fault):
    for kind, name in VERTEX_ATTRIBUTES:
        if not re.search(rf"\battribute\s+{kind}\s+{name}\s*;", text):
            fault(path, f"does not declare the standard attribute '{kind} {name}'")
    if "gl_Position" not in text:
        fault(path, "never writes gl_Position")


def check_overlay_fragment(path, text, fault):
    if not OVERLAY_UNIFORM.search(text):
        fault(path, "does not declare 'uniform vec4 u_overlayColor'")
    if not re.search(r"texture2D\s*\(\s*EN_Texture0\b", text):
        fault(path, "does not sample the node's texture EN_Texture0 (unit 0)")
    if "gl_FragColor" not in text:
        fault(path, "never writes gl_FragColor")


def check_mine_uniforms(path, text, fault):
    for kind, name in MINE_UNIFORMS.get(os.path.basename(path), []):
        if not re.search(rf"\buniform\s+(?:(?:lowp|mediump|highp)\s+)?{kind}\s+{name}\s*;", text):
            fault(path, f"does not declare 'uniform {kind} {name}'")


def check_no_builtin_redeclaration(path, text, fault):
    # The engine declares them in front of every stage; a second declaration does not compile.
    match = BUILTIN_DECLARATION.search(text)
    if match:
        fault(path, f"declares the engine's built-in uniform ('{match.group(0)}')")


def check_all(root, required, fault):
    paths = required_shaders(required)
    check_present(root, paths, fault)
    for path in paths:
        text = read_stage(root, path)
        if text is None:
            continue
        if text == "":
            fault(path, "is empty or not ASCII text")
            continue
        if path.endswith(".vert"):
            check_vertex_attributes(path, text, fault)
        elif path.endswith(".frag"):
            check_overlay_fragment(path, text, fault)
        check_mine_uniforms(path, text, fault)
        check_no_builtin_redeclaration(path, text, fault)
