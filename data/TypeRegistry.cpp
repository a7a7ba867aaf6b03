/*
 * Queues class registrations by family and turns them into prototype maps when a registry is asked
 * for. registerType only stores a name and a factory; typeRegistry empties that family's queue
 * into its map before returning it. The named accessors and findType all go through typeRegistry,
 * so a class registered after the first use still appears at the next call.
 */
#include "data/TypeRegistry.h"

#include "data/Serializable.h"

#include <array>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// Must equal the number of TypeFamily values, since indexOf uses the enum value as an array index
// without a check.
constexpr std::size_t kFamilyCount = 5;

struct Registration {
    // Only the pointer is kept, so the text must live at least until the queue is emptied;
    // TypeRegistration passes a static constant.
    const char* className;
    PrototypeFactory make;
};

struct Registries {
    std::array<std::vector<Registration>, kFamilyCount> pending;
    std::array<TypeRegistry, kFamilyCount> built;
};

// Made on first use and never destroyed: the prototypes live as long as the process, and no
// static destructor elsewhere can find a registry already gone.
Registries& registries() {
    static Registries* all = new Registries;
    return *all;
}

std::size_t indexOf(TypeFamily family) {
    return static_cast<std::size_t>(family);
}

} // namespace

void registerType(TypeFamily family, const char* className, PrototypeFactory make) {
    registries().pending[indexOf(family)].push_back({className, make});
}

const TypeRegistry& typeRegistry(TypeFamily family) {
    Registries& all = registries();
    std::vector<Registration>& pending = all.pending[indexOf(family)];
    TypeRegistry& registry = all.built[indexOf(family)];
    // Prototypes are made here, not at registration, so their constructors may use anything.
    while (!pending.empty()) {
        // Copied and taken off the queue before the factory runs: a constructor that registers a
        // type or asks for this registry changes the vector, and a reference into it would dangle.
        Registration registration = pending.front();
        pending.erase(pending.begin());
        std::string hash = typeHashOf(registration.className);
        // The first registration of a hash wins; a repeat is dropped before its prototype is made.
        if (registry.count(hash)) {
            std::cout << "Type registered twice: " << registration.className << "\n";
            continue;
        }
        std::shared_ptr<Serializable> prototype(registration.make());
        registry.emplace(std::move(hash), TypeEntry{std::move(prototype), registration.className});
    }
    return registry;
}

const TypeRegistry& entityRegistry() {
    return typeRegistry(TypeFamily::Entity);
}

const TypeRegistry& sceneRegistry() {
    return typeRegistry(TypeFamily::Scene);
}

const TypeRegistry& collisionMaskRegistry() {
    return typeRegistry(TypeFamily::CollisionMask);
}

const TypeRegistry& graphicRegistry() {
    return typeRegistry(TypeFamily::Graphic);
}

const TypeRegistry& soundRegistry() {
    return typeRegistry(TypeFamily::Sound);
}

const TypeEntry* findType(TypeFamily family, std::string_view typeHash) {
    const TypeRegistry& registry = typeRegistry(family);
    auto it = registry.find(typeHash);
    // The pointer stays good while other types are added, as map entries do not move.
    return it != registry.end() ? &it->second : nullptr;
}
