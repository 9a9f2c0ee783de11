// The services of an Engine (global) or of a Scene: one instance per type, made on first use, and
// kept in ascending order() for the frame hooks.
#pragma once

#include <algorithm>
#include <cstdint>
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
        if (auto it = map_.find(key); it != map_.end()) return static_cast<T&>(*it->second.service);
        auto made = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *made;
        Insert(key, std::move(made));
        return ref;
    }
    template <class T>
    T* Find() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second.service.get());
    }
    // Installs a service made elsewhere under T (a real backend in place of the headless one).
    template <class T>
    T& Set(std::unique_ptr<T> s) {
        T& ref = *s;
        Insert(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    // Ascending order(); equal orders in the order the services were made.
    const std::vector<Service*>& ordered() const { return ordered_; }

    // Calls f on each service in order. A service made during the walk joins from the next walk;
    // one replaced during it is not called again. Walks may nest.
    template <class F>
    void ForEach(F&& f) {
        ++walking_;
        const size_t n = walk_.size();
        for (size_t i = 0; i < n; ++i)
            if (Service* s = walk_[i]) f(*s);
        if (--walking_ == 0) {
            if (walkStale_) walk_ = ordered_;
            walkStale_ = false;
            retired_.clear();
        }
    }

    void Clear() {
        ordered_.clear();
        walk_.clear();
        map_.clear();
    }

private:
    struct Entry {
        std::unique_ptr<Service> service;
        uint64_t serial = 0;
    };
    void Insert(std::type_index key, std::unique_ptr<Service> s) {
        Entry& e = map_[key];
        if (e.service) {
            // Replaced: the old one must not be called by a walk under way, and goes once it ends.
            std::replace(walk_.begin(), walk_.end(), e.service.get(), static_cast<Service*>(nullptr));
            retired_.push_back(std::move(e.service));
        }
        e.service = std::move(s);
        e.serial = nextSerial_++;
        ordered_.clear();
        std::vector<const Entry*> entries;
        for (auto& [k, v] : map_) entries.push_back(&v);
        std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) {
            int oa = a->service->order(), ob = b->service->order();
            return oa != ob ? oa < ob : a->serial < b->serial;
        });
        for (const Entry* x : entries) ordered_.push_back(x->service.get());
        if (walking_ > 0) {
            walkStale_ = true;
        } else {
            walk_ = ordered_;
            retired_.clear();
        }
    }
    std::unordered_map<std::type_index, Entry> map_;
    std::vector<Service*> ordered_;
    std::vector<Service*> walk_;  // what walks go over: ordered_ as it was when the outermost began
    std::vector<std::unique_ptr<Service>> retired_;
    uint64_t nextSerial_ = 0;
    int walking_ = 0;
    bool walkStale_ = false;
};

}  // namespace engine
