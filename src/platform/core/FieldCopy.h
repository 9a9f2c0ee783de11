// Copies authored field values from a prototype's component to a fresh one of the same type, when a
// template is instantiated: plain values are assigned, references into the prototype are re-aimed
// at the matching objects of the new copy. No JSON and no field names are touched.
#pragma once

#include <cassert>
#include <cstddef>

#include "platform/core/FieldIO.h"

namespace engine {

// Maps an object or component of a prototype to its counterpart in the copy being made; anything
// outside the prototype maps to itself.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual GameObject* Map(GameObject* original) const = 0;
    virtual Component* Map(Component* original) const = 0;
};

class FieldCopier {
public:
    // `dst` and `src` are the same most-derived type, `size` bytes long.
    FieldCopier(void* dst, const void* src, size_t size, const CloneMap& map)
        : dst_(static_cast<char*>(dst)), src_(static_cast<const char*>(src)), size_(size), map_(map) {}

    // Visiting the destination's fields: the source field sits at the same offset in the source.
    template <class T>
    void operator()(const char*, T& field) {
        ptrdiff_t offset = reinterpret_cast<char*>(&field) - dst_;
        assert(offset >= 0 && size_t(offset) + sizeof(T) <= size_ && "FIELDS lists members of the object");
        Copy(field, *reinterpret_cast<const T*>(src_ + offset), map_);
    }

    template <class T>
    static void Copy(T& out, const T& in, const CloneMap& map);

private:
    char* dst_;
    const char* src_;
    size_t size_;
    const CloneMap& map_;
};

template <class T>
void FieldCopier::Copy(T& out, const T& in, const CloneMap& map) {
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        Target* p = in.get();
        if (!p) {
            out.reset();
        } else if constexpr (std::is_same_v<Target, GameObject>) {
            out = map.Map(p);
        } else {
            out = static_cast<Target*>(map.Map(static_cast<Component*>(p)));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (!in) {
            out.reset();
        } else {
            if (!out) out.emplace();
            Copy(*out, *in, map);
        }
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        out = in;
    } else if constexpr (IsStdVector<T>::value) {
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) Copy(out[i], in[i], map);
    } else if constexpr (IsStdArray<T>::value) {
        for (size_t i = 0; i < in.size(); ++i) Copy(out[i], in[i], map);
    } else if constexpr (IsEvent<T>::value) {
        // Authored listeners only; runtime ones belong to the object that added them.
        auto& dst = out.persistent();
        dst = in.persistent();
        for (auto& l : dst) l.target = l.target ? map.Map(l.target.get()) : nullptr;
    } else if constexpr (HasFields<T> && !std::is_arithmetic_v<T>) {
        FieldCopier nested(&out, &in, sizeof(T), map);
        T::VisitFields(nested, out);
    } else {
        out = in;
    }
}

}  // namespace engine
