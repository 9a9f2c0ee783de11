// Component types that content can name. Each module registers its types once at start-up
// (RegisterXTypes functions); the content loader then creates components by type name.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/FieldCopy.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"

namespace engine {

class TypeRegistry {
public:
    template <class T>
    static TypeInfo& RegisterComponent() {
        static_assert(HasFields<T>, "a registered component lists its FIELDS (maybe empty)");
        TypeInfo& t = TypeOf<T>();
        t.create = [](GameObject& g) -> Component* { return g.AddComponent<T>(); };
        t.readFields = [](void* self, FieldReader& r) { T::VisitFields(r, *static_cast<T*>(self)); };
        t.writeFields = [](void* self, FieldWriter& w) { T::VisitFields(w, *static_cast<T*>(self)); };
        t.copyFields = [](Component& dst, const Component& src, const CloneMap& map) {
            T& d = static_cast<T&>(dst);
            FieldCopier copier(&d, &static_cast<const T&>(src), sizeof(T), map);
            T::VisitFields(copier, d);
        };
        Add(t);
        return t;
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

private:
    static void Add(TypeInfo& t);
};

}  // namespace engine
