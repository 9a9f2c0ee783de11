/*
 * Holds the GLSL sources for surfaces, shadow map, sky and effects, and turns a vertex and
 * fragment pair into a linked program. The sources carry no version line: Compile puts the header,
 * the caller's defines and, for vertex shaders, the skinning code in front of them. Defines select
 * variants of one source, and BuildProgram gives both stages the same set so that their interfaces
 * match. Colours are computed in linear space, and the surface, sky and effect shaders encode them
 * with gamma 2.2 as their last step.
 */
#include "platform/render/GlShaders.h"

#include <epoxy/gl.h>

namespace engine::gl {

namespace {
// Shared by every vertex shader, ahead of its own source (nothing unless built with kSkinned).
const char* const kSkinningVertex = R"(
#ifdef SKINNED
// Skinning: the joint matrices of every skinned renderer of the frame sit in one float texture, four
// texels (the matrix columns) per joint and 256 joints a row; an instance names its first joint.
layout(location = 7) in float aPalette;
layout(location = 8) in vec4 aJoints;
layout(location = 9) in vec4 aWeights;
uniform highp sampler2D uJointPalette;
mat4 JointMatrix(float joint) {
    int slot = int(aPalette + joint + 0.5);
    int x = (slot - (slot / 256) * 256) * 4;
    int y = slot / 256;
    return mat4(texelFetch(uJointPalette, ivec2(x, y), 0), texelFetch(uJointPalette, ivec2(x + 1, y), 0),
                texelFetch(uJointPalette, ivec2(x + 2, y), 0), texelFetch(uJointPalette, ivec2(x + 3, y), 0));
}
#ifdef ONE_JOINT
// Meshes whose every vertex hangs wholly on one joint: a quarter of the palette fetches.
mat4 SkinMatrix() { return JointMatrix(aJoints.x); }
#else
mat4 SkinMatrix() {
    return aWeights.x * JointMatrix(aJoints.x) + aWeights.y * JointMatrix(aJoints.y) +
           aWeights.z * JointMatrix(aJoints.z) + aWeights.w * JointMatrix(aJoints.w);
}
#endif
#endif
)";
}  // namespace

// Locations 3 to 6 take the four columns of the model matrix, and 7 to 9 belong to the skinning
// code, so new attributes must avoid them. The skin matrix is applied before the model matrix, as
// joints work in the mesh's own space. For a palette start of 250 and joint 10 the slot is 260:
// row 1, texels 16 to 19. UNSHADOWED drops vLightPos here and in kSurfaceFragment alike.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
out vec3 vNormal;
out vec2 vUv;
#ifndef UNSHADOWED
out vec4 vLightPos;
#endif
// The offset from the camera, not its length: a length interpolated across a large triangle (a
// ground plane) is far too long in its middle, which fogged near ground as if it were far away.
out vec3 vFromCamera;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef SKINNED
    model = model * SkinMatrix();
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(model) * aNormal;
    vUv = aUv;
#ifndef UNSHADOWED
    vLightPos = uLightViewProj * world;
#endif
    vFromCamera = world.xyz - uCameraPos;
    gl_Position = uViewProj * world;
}
)";

// Light direction points away from the light, hence the minus in the dot product. Points outside
// the shadow map count as lit, and the 0.0015 taken off the depth keeps a surface from shadowing
// itself. Shadow dims direct light only: strength 0.8 in full shadow leaves 0.2 of it, with
// ambient untouched. Faces turned away skip the lookup, having no direct light to lose. Fog comes
// after lighting: with start 50 and end 250, a distance of 150 mixes in half. Negative colour is
// cut to 0 because pow() is undefined for it.
const char* const kSurfaceFragment = R"(
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;          // linear
uniform vec3 uLightDir;       // direction the light travels, unit
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbient;        // linear
uniform float uShadowStrength;  // 0 when the surface takes no shadow
uniform float uLit;           // 1 lit, 0 unlit
uniform vec3 uFogColor;       // linear
uniform vec3 uFog;            // start, end, on (1) or off (0)
in vec3 vNormal;
in vec2 vUv;
#ifndef UNSHADOWED
in vec4 vLightPos;
#endif
in vec3 vFromCamera;
out vec4 fragColor;
#ifdef UNSHADOWED
float Shadow() { return 1.0; }
#else
float Shadow() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap: with linear filtering on a depth-compare texture the sampler itself blends the four
    // nearest comparisons (2 x 2 PCF), at a quarter of the cost of four taps under software GL.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}
#endif
void main() {
#ifdef UNTEXTURED
    vec4 base = uColor;
#else
    vec4 base = texture(uMainTex, vUv) * uColor;
#endif
    vec3 rgb = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float shadow = uShadowStrength > 0.0 && diffuse > 0.0 ? Shadow() : 1.0;
        float visible = 1.0 - uShadowStrength * (1.0 - shadow);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse * visible);
    }
    if (uFog.z > 0.5) {
        float f = clamp((length(vFromCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
)";

// Uses the attribute locations of kSurfaceVertex, so the same mesh and instance layout serves
// both. The position must be computed just as it is there, skinning included, since the surface
// shader compares its own light-space depth with the one drawn here.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef SKINNED
    model = model * SkinMatrix();
#endif
    gl_Position = uLightViewProj * (model * vec4(aPosition, 1.0));
}
)";

// The colour carries no information; the surface shader reads only depth from the shadow map.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex buffer: IDs 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), which
// enclose the whole -1..1 square without a diagonal seam. Depth comes out as exactly 1, so against
// a buffer cleared to 1 a strict less-than test would reject it. vFar is the world point on the
// far plane, from which the fragment shader takes its view direction.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    // Vertices 0, 1, 2 make a triangle that covers clip space; it sits on the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vFar = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ground colour is reached in full at d.y = -1/6, roughly 10 degrees below the horizon, while
// the upper blend runs all the way to the zenith. uSunDir points towards the sun, opposite to the
// surface shader's uLightDir. Where the dot product is 0.99 the disc term has already fallen to
// about 0.018, but the glow is still 0.89 before its weight of 0.18.
const char* const kSkyFragment = R"(
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;      // linear
uniform vec3 uSkyHorizon;  // linear
uniform vec3 uSkyGround;   // linear
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, 0 without a light
in vec3 vFar;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar - uCameraPos);
    vec3 c;
    if (d.y >= 0.0) c = mix(uSkyHorizon, uSkyTop, pow(d.y, 0.6));
    else c = mix(uSkyHorizon, uSkyGround, clamp(-d.y * 6.0, 0.0, 1.0));
    // The sun's disc (s^400) and glow (s^12) by squaring: software GL evaluates each pow() as a
    // logarithm and an exponential in every pixel of the sky.
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128;
    c += uSunColor * (s256 * s128 * s16 * 1.5 + s8 * s4 * 0.18);
    fragColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix. The fog distance is a length
// interpolated between vertices, which stays close to the truth only on small triangles;
// kSurfaceVertex passes the offset instead for that reason.
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec4 vColor;
out vec2 vUv;
out float vDistance;
void main() {
    vColor = aColor;
    vUv = aUv;
    vDistance = length(aPosition - uCameraPos);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Unlit: texture, uniform and vertex colours are multiplied, alpha included. Fog changes the
// colour but not the alpha, and the gamma step leaves alpha alone as well.
const char* const kEffectFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;    // linear
uniform vec3 uFogColor;
uniform vec3 uFog;
in vec4 vColor;
in vec2 vUv;
in float vDistance;
out vec4 fragColor;
void main() {
    vec4 c = texture(uMainTex, vUv) * uColor * vColor;
    if (uFog.z > 0.5) {
        float f = clamp((vDistance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = vec4(pow(max(c.rgb, vec3(0.0)), vec3(1.0 / 2.2)), c.a);
}
)";

namespace {
// Returns 0 on failure, after adding the driver's message to log if there is one; otherwise the
// caller owns the shader.
GLuint Compile(GLenum kind, const char* body, const char* defines, std::string* log) {
    // Desktop GL and GLES differ only in this line; the bodies keep to what both accept.
    const char* header = epoxy_is_desktop_gl() ? "#version 330 core\nprecision highp float;\n"
                                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    // The order matters: the version line must come first, the defines must precede the #ifdefs
    // that test them, and SkinMatrix() must be declared before the body calls it. Each source
    // starts with a line break, so a last define without one still ends properly.
    const char* parts[4] = {header, defines ? defines : "", kind == GL_VERTEX_SHADER ? kSkinningVertex : "", body};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (log) *log += std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Needs a current GL context. Returns 0 on failure, otherwise a program the caller must delete.
// Text is appended to log, not written over it, and log may be null.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string* log, const char* defines) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, log);
    // Checked after both compiles, so that log holds the errors of both stages at once; whichever
    // shader did succeed is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go when the program does, so this is right
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        if (log) *log += std::string("link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl
