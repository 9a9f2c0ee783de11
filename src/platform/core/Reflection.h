// Reflection: each component or record lists its authored fields and its bindable methods once,
// beside its declaration. The content loader, `dump`, the inspector and named messages use the lists.
//
//   class Robot_AI : public engine::Component {
//   public:
//       float Detection_Radius = 10;  // metres, > 0
//       void ReceiveDamage(float amount);
//       FIELDS(Robot_AI, Detection_Radius)
//       METHODS(Robot_AI, ReceiveDamage)
//   };
//
// FIELDS and METHODS end with `public:`; put them at the end of the class body.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.h"

// --- a for-each over macro arguments (up to 256) ---
#define IH_PARENS ()
#define IH_EXPAND(...) IH_EXPAND4(IH_EXPAND4(IH_EXPAND4(IH_EXPAND4(__VA_ARGS__))))
#define IH_EXPAND4(...) IH_EXPAND3(IH_EXPAND3(IH_EXPAND3(IH_EXPAND3(__VA_ARGS__))))
#define IH_EXPAND3(...) IH_EXPAND2(IH_EXPAND2(IH_EXPAND2(IH_EXPAND2(__VA_ARGS__))))
#define IH_EXPAND2(...) IH_EXPAND1(IH_EXPAND1(IH_EXPAND1(IH_EXPAND1(__VA_ARGS__))))
#define IH_EXPAND1(...) __VA_ARGS__
#define IH_FOR_EACH(macro, ...) __VA_OPT__(IH_EXPAND(IH_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define IH_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(IH_FOR_EACH_AGAIN IH_PARENS(macro, __VA_ARGS__))
#define IH_FOR_EACH_AGAIN() IH_FOR_EACH_HELPER

#define IH_VISIT_FIELD(f) v(#f, self.f);
#define IH_ADD_METHOD(m) t.Add(#m, &Self::m);

// Authored fields, in declaration order (the order they are written in).
#define FIELDS(Type, ...)                                                 \
public:                                                                   \
    static constexpr std::string_view TypeName = #Type;                   \
    template <class V>                                                    \
    static void VisitFields(V& v, Type& self) {                           \
        (void)v;                                                          \
        (void)self;                                                       \
        IH_FOR_EACH(IH_VISIT_FIELD, __VA_ARGS__)                          \
    }

// The same, for a type whose base class has FIELDS of its own (the base's come first).
#define FIELDS_WITH_BASE(Type, Base, ...)                                 \
public:                                                                   \
    static constexpr std::string_view TypeName = #Type;                   \
    template <class V>                                                    \
    static void VisitFields(V& v, Type& self) {                           \
        Base::VisitFields(v, self);                                       \
        IH_FOR_EACH(IH_VISIT_FIELD, __VA_ARGS__)                          \
    }

// Methods that messages, buttons, animation events and script `call` may reach by name.
// Each takes no argument or one of bool, int, float, std::string, GameObject*.
#define METHODS(Type, ...)                                                \
public:                                                                   \
    using MethodsOwner = Type;                                            \
    static void VisitMethods(::engine::MethodTable& t) {                  \
        using Self = Type;                                                \
        (void)t;                                                          \
        IH_FOR_EACH(IH_ADD_METHOD, __VA_ARGS__)                           \
    }

// Names of an enumeration's members, for content and dumps ("by member name").
//   ENUM_NAMES(Scenes, SplashScreen, MainMenu)   — at namespace scope, after the enum.
#define IH_ENUM_ENTRY(m) {EnumType::m, #m},
#define ENUM_NAMES(Enum, ...)                                                           \
    template <>                                                                         \
    struct engine::EnumTraits<Enum> {                                                   \
        using EnumType = Enum;                                                          \
        static constexpr bool defined = true;                                           \
        static const std::vector<std::pair<Enum, std::string_view>>& Members() {        \
            static const std::vector<std::pair<Enum, std::string_view>> m = {           \
                IH_FOR_EACH(IH_ENUM_ENTRY, __VA_ARGS__)};                               \
            return m;                                                                   \
        }                                                                               \
    };

namespace engine {

class Component;

template <class E>
struct EnumTraits {
    static constexpr bool defined = false;
};

template <class E>
std::string_view EnumName(E value) {
    static_assert(EnumTraits<E>::defined, "list the members with ENUM_NAMES");
    for (auto& [v, n] : EnumTraits<E>::Members())
        if (v == value) return n;
    return {};
}
template <class E>
bool EnumFromName(std::string_view name, E& out) {
    for (auto& [v, n] : EnumTraits<E>::Members())
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

template <class T>
concept HasFields = requires(T& t, int& v) { T::TypeName; };
template <class T>
concept HasMethods = requires { typename T::MethodsOwner; };

// The bindable methods of one type, each wrapped to take a Value argument.
class MethodTable {
public:
    using Thunk = std::function<bool(Component&, const Value&)>;  // false: argument did not fit

    template <class C>
    void Add(const char* name, void (C::*fn)()) {
        methods_[name] = {[fn](Component& c, const Value&) {
                              (static_cast<C&>(c).*fn)();
                              return true;
                          },
                          false};
    }
    template <class C, class A>
    void Add(const char* name, void (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        methods_[name] = {[fn](Component& c, const Value& v) {
                              P arg{};
                              if (!ValueAs(v, arg)) return false;
                              (static_cast<C&>(c).*fn)(arg);
                              return true;
                          },
                          true};
    }
    // A method with a result (a sequence it starts, a flag) is called and its result dropped.
    template <class C, class R>
        requires(!std::is_void_v<R>)
    void Add(const char* name, R (C::*fn)()) {
        methods_[name] = {[fn](Component& c, const Value&) {
                              (void)(static_cast<C&>(c).*fn)();
                              return true;
                          },
                          false};
    }

    struct Entry {
        Thunk call;
        bool takesArgument = false;
    };
    const Entry* Find(std::string_view name) const {
        auto it = methods_.find(std::string(name));
        return it == methods_.end() ? nullptr : &it->second;
    }
    const std::unordered_map<std::string, Entry>& all() const { return methods_; }

private:
    std::unordered_map<std::string, Entry> methods_;
};

class FieldReader;
class FieldWriter;
class CloneMap;

// What the engine knows of one component or record type.
struct TypeInfo {
    std::string name;
    MethodTable methods;
    // Set for registered component types (TypeRegistry::RegisterComponent).
    std::function<Component*(class GameObject&)> create;
    std::function<void(void* self, FieldReader&)> readFields;
    std::function<void(void* self, FieldWriter&)> writeFields;
    // Copies the authored fields of `src` (a prototype's component) into `dst` of the same type.
    std::function<void(Component& dst, const Component& src, const CloneMap& map)> copyFields;
};

// The TypeInfo of T, made on first use: its name and methods. Fields and creation by name are
// added when the type is registered for content (TypeRegistry.h).
template <class T>
TypeInfo& TypeOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        if constexpr (HasFields<T>) t.name = std::string(T::TypeName);
        if constexpr (HasMethods<T>) T::VisitMethods(t.methods);
        return t;
    }();
    return info;
}

}  // namespace engine
