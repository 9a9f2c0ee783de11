// Where an accessor's elements lie in a glTF buffer, for the model loader and the clip reader alike.
// Offsets, counts and strides come from the file, so every sum and product is checked before it is
// made: a hostile file cannot wrap a range past 2^64 back into the buffer.
#pragma once

#include <cstddef>

#include <tiny_gltf.h>

namespace engine {

// The bytes of accessor `a`, `elementSize` bytes an element: null unless its view and buffer exist
// and every element lies inside the buffer. `stride` is set to the distance between elements.
const unsigned char* GltfAccessorBytes(const tinygltf::Model& g, const tinygltf::Accessor& a, size_t elementSize,
                                       size_t& stride);

}  // namespace engine
