/*
 * Checks an accessor's way through view and buffer before forming a pointer, subtracting and
 * dividing where adding or multiplying the file's numbers could wrap.
 */
#include "platform/animation/GltfAccessor.h"

namespace engine {

const unsigned char* GltfAccessorBytes(const tinygltf::Model& g, const tinygltf::Accessor& a, size_t elementSize,
                                       size_t& stride) {
    if (a.bufferView < 0 || size_t(a.bufferView) >= g.bufferViews.size() || elementSize == 0) return nullptr;
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= g.buffers.size()) return nullptr;
    const std::vector<unsigned char>& data = g.buffers[size_t(v.buffer)].data;
    stride = v.byteStride ? v.byteStride : elementSize;
    const size_t size = data.size();
    if (v.byteOffset > size || a.byteOffset > size - v.byteOffset) return nullptr;
    const size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0) {
        const size_t room = size - start;
        // The last element needs its own size, not a whole stride: 3 elements of 12 bytes at
        // stride 16 fit in 44 bytes, as (44 - 12) / 16 = 2 = count - 1.
        if (elementSize > room || (a.count - 1) > (room - elementSize) / stride) return nullptr;
    }
    return data.data() + start;
}

}  // namespace engine
