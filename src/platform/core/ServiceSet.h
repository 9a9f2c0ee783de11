// The services of an Engine (global) or of a Scene: one instance per type, made on first use, and
// kept in ascending order() for the frame hooks.
#pragma once

#include <algorithm>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Service.h"

namespace engine {

class ServiceSet {
public:
    // The service of type T, built from `args` on first use. It is built before it is listed:
    // its constructor may ask for other services.
    template <class T, class... A>
    T& Get(A&&... args) {
        auto key = std::type_index(typeid(T));
        if (auto it = map_.find(key); it != map_.end()) return static_cast<T&>(*it->second);
        auto made = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *made;
        map_[key] = std::move(made);
        Sort();
        return ref;
    }
    template <class T>
    T* Find() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Installs a service made elsewhere under T (a real backend in place of the headless one).
    template <class T>
    T& Set(std::unique_ptr<T> s) {
        T& ref = *s;
        map_[std::type_index(typeid(T))] = std::move(s);
        Sort();
        return ref;
    }
    const std::vector<Service*>& ordered() const { return ordered_; }
    void Clear() {
        ordered_.clear();
        map_.clear();
    }

private:
    void Sort() {
        ordered_.clear();
        for (auto& [k, s] : map_) ordered_.push_back(s.get());
        std::stable_sort(ordered_.begin(), ordered_.end(), [](Service* a, Service* b) { return a->order() < b->order(); });
    }
    std::unordered_map<std::type_index, std::unique_ptr<Service>> map_;
    std::vector<Service*> ordered_;
};

}  // namespace engine
