// The one translation unit of the program that compiles tinygltf's implementation. Every other
// module (the renderer's model loading too) includes <tiny_gltf.h> and links this module.
// The stb image reader and writer it calls are compiled into libstb, so no stb implementation here.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
