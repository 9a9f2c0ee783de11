// Reading authored field values from content JSON, and writing them out for `dump` and tools.
// Supported kinds: bool, int, float, double, string, enums (by member name), Vector2/3/4, Quaternion
// (Euler degrees), Color, std::vector / std::array, nested records, references to objects,
// transforms and components (by object id), assets (by content path) and events (listeners).
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class SceneTemplate;
// A template named by a field is compiled as the field is read, so its errors are load errors;
// not while it is itself being compiled (a template may name itself, as a thing to spawn).
void CompileReferencedTemplate(const SceneTemplate& tpl);

// Where the reader is: builds the error line "FILE: object "N" (id I), component C, field "F"[2]: WHY".
class LoadContext {
public:
    std::string file;          // display path of the file being read
    std::string objectName;
    long long objectId = -1;
    std::string component;
    std::vector<std::string> fieldPath;
    // Reference fix-ups: run once every object of the file exists; they get the id → object map.
    std::vector<std::function<void(const std::unordered_map<long long, GameObject*>&)>> fixups;

    [[noreturn]] void Fail(const std::string& why) const;
    std::string Where() const;
    // "[i]" onto the current field's name while an element is read, and off again.
    void PushIndex(size_t i);
    void PopIndex();
};

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type { using Inner = T; };
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};

void ReadColor(const nlohmann::json& j, Color& out, LoadContext& ctx);

class FieldReader {
public:
    FieldReader(const nlohmann::json& obj, LoadContext& ctx, std::vector<std::string> reserved = {});

    template <class T>
    void operator()(const char* name, T& field) {
        auto it = obj_.find(name);
        if (it == obj_.end()) return;  // not authored: the constructor's default stands
        ++used_;
        seen_.push_back(name);
        ctx_.fieldPath.push_back(std::string("\"") + name + "\"");
        Read(*it, field);
        ctx_.fieldPath.pop_back();
    }
    // Fails on members no field took (misspelt names are content errors).
    void CheckAllUsed() const;

    template <class T>
    void Read(const nlohmann::json& j, T& out);

private:
    const nlohmann::json& obj_;
    LoadContext& ctx_;
    std::vector<std::string> reserved_;
    std::vector<const char*> seen_;
    size_t used_ = 0;

    void Expect(bool ok, const char* what) const {
        if (!ok) ctx_.Fail(std::string("expected ") + what);
    }
    void ReadListener(const nlohmann::json& j, PersistentListener& out);
    // An integer that fits T: 4294967306 in an int field is an error, not 10.
    template <class T>
    void ReadInteger(const nlohmann::json& j, T& out) {
        using L = std::numeric_limits<T>;
        bool fits = j.is_number_unsigned() ? j.get<unsigned long long>() <= static_cast<unsigned long long>(L::max())
                                           : j.get<long long>() >= static_cast<long long>(L::min()) &&
                                                 (j.get<long long>() < 0 ||
                                                  static_cast<unsigned long long>(j.get<long long>()) <=
                                                      static_cast<unsigned long long>(L::max()));
        if (!fits)
            ctx_.Fail("expected an integer from " + std::to_string(L::min()) + " to " + std::to_string(L::max()) +
                      ", got " + j.dump());
        out = j.is_number_unsigned() ? static_cast<T>(j.get<unsigned long long>()) : static_cast<T>(j.get<long long>());
    }
};

template <class T>
void FieldReader::Read(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        Expect(j.is_boolean(), "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (EnumTraits<T>::defined) {
            if (j.is_string()) {
                if (!EnumFromName(j.get<std::string>(), out))
                    ctx_.Fail("no member \"" + j.get<std::string>() + "\"");
                return;
            }
        }
        Expect(j.is_number_integer(), "a member name or an integer");
        std::underlying_type_t<T> raw{};
        ReadInteger(j, raw);
        if constexpr (EnumTraits<T>::defined) {
            bool member = false;
            for (auto& [v, n] : EnumTraits<T>::Members()) member = member || v == static_cast<T>(raw);
            if (!member) ctx_.Fail("no member has the value " + j.dump());
        }
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        Expect(j.is_number_integer(), "an integer");
        ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        Expect(j.is_number(), "a number");
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        Expect(j.is_string(), "a string");
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        constexpr int n = T::length();
        Expect(j.is_array() && int(j.size()) == n && std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); }),
               n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w]");
        for (int i = 0; i < n; ++i) out[i] = j[i].template get<float>();
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        Vector3 e;
        Read(j, e);
        out = Quat::Euler(e);
    } else if constexpr (std::is_same_v<T, Color>) {
        ReadColor(j, out, ctx_);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename IsOptional<T>::Inner inner{};
        Read(j, inner);
        out = std::move(inner);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        Expect(j.is_array() && std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_boolean(); }),
               "an array of true / false");
        out.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].template get<bool>();
    } else if constexpr (IsStdVector<T>::value) {
        Expect(j.is_array(), "an array");
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx_.PushIndex(i);
            Read(j[i], out[i]);
            ctx_.PopIndex();
        }
    } else if constexpr (IsStdArray<T>::value) {
        Expect(j.is_array() && j.size() <= out.size(), "an array of at most the fixed length");
        for (size_t i = 0; i < j.size(); ++i) {
            ctx_.PushIndex(i);
            Read(j[i], out[i]);
            ctx_.PopIndex();
        }
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (j.is_null()) {
            out.reset();
            return;
        }
        Expect(j.is_number_integer(), "an object id or null");
        long long id = j.get<long long>();
        std::string where = ctx_.Where();
        T* slot = &out;
        ctx_.fixups.push_back([slot, id, where](const std::unordered_map<long long, GameObject*>& ids) {
            auto it = ids.find(id);
            if (it == ids.end()) throw ContentError(where + ": no object with id " + std::to_string(id));
            if constexpr (std::is_same_v<Target, GameObject>) {
                *slot = it->second;
            } else if constexpr (std::is_same_v<Target, Transform>) {
                *slot = &it->second->transform();
            } else {
                Target* c = it->second->GetComponent<Target>();
                if (!c)
                    throw ContentError(where + ": object id " + std::to_string(id) + " has no component " +
                                       std::string(TypeOf<Target>().name));
                *slot = c;
            }
        });
    } else if constexpr (IsSharedPtr<T>::value) {
        using Target = typename IsSharedPtr<T>::Target;
        if (j.is_null()) {
            out.reset();
            return;
        }
        Expect(j.is_string(), "a content path or null");
        try {
            out = Assets::Load<Target>(j.get<std::string>());
            if constexpr (std::is_same_v<Target, SceneTemplate>) CompileReferencedTemplate(*out);
        } catch (const ContentError& e) {
            ctx_.Fail(e.what());
        }
    } else if constexpr (IsEvent<T>::value) {
        Expect(j.is_array(), "an array of listeners");
        // Sized first: reference fix-ups keep the address of each listener's target.
        out.persistent().clear();
        out.persistent().resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx_.PushIndex(i);
            ReadListener(j[i], out.persistent()[i]);
            ctx_.PopIndex();
        }
    } else if constexpr (HasFields<T>) {
        Expect(j.is_object(), "an object of fields");
        FieldReader nested(j, ctx_);
        T::VisitFields(nested, out);
        nested.CheckAllUsed();
    } else {
        static_assert(sizeof(T) == 0, "this field kind cannot be authored in content");
    }
}

// Writes fields as JSON the way content writes them, with references as object paths (null when
// gone), assets as their content path, events as listeners whose target is an object path, enums as
// member names.
class FieldWriter {
public:
    explicit FieldWriter(nlohmann::ordered_json& out) : out_(out) {}
    template <class T>
    void operator()(const char* name, const T& field) {
        out_[name] = Write(field);
    }
    template <class T>
    static nlohmann::ordered_json Write(const T& v);

private:
    nlohmann::ordered_json& out_;
};

std::string ObjectPath(const GameObject& g);  // "Root/Child/Leaf"
nlohmann::ordered_json ValueJson(const Value& v);  // a listener's fixed argument
// A float as the double that prints as its shortest form (0.1f is written 0.1, not 0.100000001...).
double ShortestFloat(float f);

template <class T>
nlohmann::ordered_json FieldWriter::Write(const T& v) {
    using J = nlohmann::ordered_json;
    if constexpr (std::is_same_v<T, float>) {
        return ShortestFloat(v);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (EnumTraits<T>::defined) return std::string(EnumName(v));
        else return static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        J a = J::array();
        for (int i = 0; i < T::length(); ++i) a.push_back(ShortestFloat(v[i]));
        return a;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return Write(Quat::ToEuler(v));
    } else if constexpr (std::is_same_v<T, Color>) {
        return J::array({ShortestFloat(v.r), ShortestFloat(v.g), ShortestFloat(v.b), ShortestFloat(v.a)});
    } else if constexpr (IsOptional<T>::value) {
        if (!v) return nullptr;
        return Write(*v);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        J a = J::array();
        for (bool e : v) a.push_back(e);
        return a;
    } else if constexpr (IsStdVector<T>::value || IsStdArray<T>::value) {
        J a = J::array();
        for (const auto& e : v) a.push_back(Write(e));
        return a;
    } else if constexpr (IsRef<T>::value) {
        auto* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>) return ObjectPath(*p);
        else return ObjectPath(p->gameObject());
    } else if constexpr (IsSharedPtr<T>::value) {
        if (!v) return nullptr;
        return Assets::PathOf(v.get());
    } else if constexpr (IsEvent<T>::value) {
        J a = J::array();
        for (auto& l : v.persistent()) {
            J e = J::object();
            e["target"] = l.target ? J(ObjectPath(*l.target)) : J(nullptr);
            e["component"] = l.component;
            e["method"] = l.method;
            if (l.dynamic) e["dynamic"] = true;
            else if (!std::holds_alternative<std::monostate>(l.argument)) e["arg"] = ValueJson(l.argument);
            a.push_back(std::move(e));
        }
        return a;
    } else if constexpr (HasFields<T>) {
        J o = J::object();
        FieldWriter w(o);
        T::VisitFields(w, const_cast<T&>(v));
        return o;
    } else {
        return nullptr;  // a kind with no JSON form
    }
}

}  // namespace engine
