/*
 * Inspects a built level without changing it and returns its faults as one line of text. Entities
 * from both of the level's lists are gathered and indexed by id; one pass then sorts the troubled
 * ones into a Finding per kind. Repeated ids are read from the counts afterwards, and the findings
 * join themselves to the text in a fixed order, with surplus players last.
 */
#include "gameplay/level/LevelDamage.h"

#include "core/Files.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/MissileSpawner.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/objects/PressurePlate.h"
#include "gameplay/objects/Wall.h"

#include <map>
#include <vector>

namespace {

// A kind of damage with the cases found; only the first few are named.
class Finding {
public:
    explicit Finding(std::string what) : mWhat(std::move(what)) {}
    // Counts each item but stores only the first three. Five portals 4, 5, 6, 7 and 8 thus read
    // "4, 5, 6 and 2 more".
    void add(std::string item) {
        if (++mCount <= kNamed)
            mItems.push_back(std::move(item));
    }
    // A kind without cases adds nothing, not even a separator, so a level with no findings ends as
    // an empty string.
    void appendTo(std::string& out) const {
        if (mCount == 0)
            return;
        if (!out.empty())
            out += "; ";
        out += mWhat;
        for (std::size_t i = 0; i < mItems.size(); ++i)
            out += (i == 0 ? " " : ", ") + mItems[i];
        if (mCount > kNamed)
            out += " and " + std::to_string(mCount - kNamed) + " more";
    }

private:
    static constexpr std::size_t kNamed = 3;
    std::string mWhat;
    std::vector<std::string> mItems;
    std::size_t mCount = 0;
};

// The objects of the puzzle, which only work on a cell; the scenery may stand anywhere.
bool isPuzzleObject(const Entity* entity) {
    // dynamic_cast also accepts classes derived from these, so a special kind of box still counts
    // as a puzzle object.
    return dynamic_cast<const Player*>(entity) || dynamic_cast<const Box*>(entity) ||
           dynamic_cast<const Hole*>(entity) || dynamic_cast<const Goal*>(entity) || dynamic_cast<const Door*>(entity) ||
           dynamic_cast<const PressurePlate*>(entity) || dynamic_cast<const Portal*>(entity) ||
           dynamic_cast<const Wall*>(entity) || dynamic_cast<const MissileSpawner*>(entity);
}

} // namespace

std::string describeLevelDamage(const GridScene& level) {
    std::vector<const Entity*> entities;
    // Entities still waiting to be added belong to the level too; without them their partners
    // would seem to be missing. Null entries are dropped here, so the loops below can dereference
    // freely.
    for (const std::vector<Entity*>* list : {&level.mEntities, &level.mEntitiesToAdd})
        for (const Entity* entity : *list)
            if (entity)
                entities.push_back(entity);

    std::map<std::int32_t, const Entity*> byId;
    std::map<std::int32_t, std::size_t> uses;
    for (const Entity* entity : entities) {
        // An id of 0 counts as having none: it can neither be a partner nor be given twice.
        if (entity->id == 0)
            continue;
        // emplace keeps the first entity of an id, so with duplicates a portal is judged by the
        // first one found, while uses counts them all.
        byId.emplace(entity->id, entity);
        ++uses[entity->id];
    }

    Finding unpaired("portal without a partner:"), selfPaired("portal that is its own partner:"),
        wrongPartner("portal whose partner is no portal:"), twice("id given more than once:"),
        outside("object outside the grid:"), badGoal("goal leading to no level name:");
    std::size_t players = 0;
    const Grid& grid = level.grid;
    for (const Entity* entity : entities) {
        if (dynamic_cast<const Player*>(entity))
            ++players;
        if (const auto* portal = dynamic_cast<const Portal*>(entity)) {
            // The order of the tests matters. A portal 4 that names 4 is found in byId and so
            // passes the first test, and being a portal it would pass the last one as well; only
            // the comparison between them catches it.
            const auto partner = byId.find(portal->entToInteractID);
            if (portal->entToInteractID == 0 || partner == byId.end())
                unpaired.add(std::to_string(portal->id));
            else if (portal->entToInteractID == portal->id)
                selfPaired.add(std::to_string(portal->id));
            else if (!dynamic_cast<const Portal*>(partner->second))
                wrongPartner.add(std::to_string(portal->id) + " (" + std::to_string(portal->entToInteractID) + ")");
        }
        if (const auto* goal = dynamic_cast<const Goal*>(entity); goal && !goal->mRefusedLevel.empty())
            badGoal.add(std::to_string(goal->id) + " (\"" + messageQuote(goal->mRefusedLevel) + "\")");
        // worldToCell needs somewhere to write the cell, but only its answer is of interest here.
        std::uint32_t column = 0, row = 0;
        if (isPuzzleObject(entity) && !grid.worldToCell(entity->position, column, row))
            outside.add(std::string(entity->className()) + " " + std::to_string(entity->id));
    }
    // The map is sorted, so repeated ids are listed in ascending order.
    for (const auto& [id, count] : uses)
        if (count > 1)
            twice.add(std::to_string(id) + " (" + std::to_string(count) + " times)");

    std::string out;
    for (const Finding* finding : {&unpaired, &selfPaired, &wrongPartner, &twice, &outside, &badGoal})
        finding->appendTo(out);
    if (players > 1) {
        if (!out.empty())
            out += "; ";
        out += std::to_string(players) + " players";
    }
    return out;
}
