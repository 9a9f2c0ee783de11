// GLSL sources of the renderer, written in the common subset of GLSL 330 core and GLSL ES 300 (the
// version line is prepended per platform), and a small compile-and-link helper.
#pragma once

#include <string>

namespace engine::gl {

// Lit or unlit surfaces of meshes: instanced model matrices, one directional light with a shadow
// map, ambient light, linear fog, sRGB output. Built with kSkinned for skinned meshes (the shadow
// pair too): four joints per vertex from the joint palette texture. Built with kUnshadowed for
// surfaces no shadow can reach: the same light without the shadow map's lookup, which software GL
// would pay for in every pixel. Built with kUntextured for materials without a main texture: their
// colour alone, without sampling the white texel that stands in for the texture (the same colour,
// a filtered texture fetch fewer per pixel). The defines combine, one after the other.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Depth only, from the light (shadow map).
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Trails, lines and particles: world-space vertices with colours, unlit, fogged.
// The sky: one triangle over the whole view, coloured by the direction each pixel looks in.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

extern const char* const kEffectVertex;
extern const char* const kEffectFragment;

inline constexpr const char* kSkinned = "#define SKINNED 1\n";
inline constexpr const char* kUnshadowed = "#define UNSHADOWED 1\n";
inline constexpr const char* kUntextured = "#define UNTEXTURED 1\n";
// Skinned meshes whose every vertex has its first joint at full weight (software GL runs vertex
// shaders on the thread that draws: three joints' fetches fewer per vertex, the same pose).
inline constexpr const char* kSkinnedOneJoint = "#define SKINNED 1\n#define ONE_JOINT 1\n";

// Compiles and links a program; returns 0 and fills `log` on failure. Attribute locations are fixed
// in the sources with layout qualifiers. `defines` (lines of #define) go after the version line.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string* log, const char* defines = nullptr);

}  // namespace engine::gl
