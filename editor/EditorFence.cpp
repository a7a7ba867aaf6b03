// The auto-fencer: one Ctrl+right click places the fence piece that fits the tiles and fences
// around the grid point under the cursor (the first of 24 neighbourhood rules), with its
// platform pieces; and the two whole-level commands, relinking floor tiles and deleting every
// fence. Every name it needs (tile and fence keywords, the fence archetype and the piece image
// of each rule) is a GlobalData value.
#include "editor/Editor.h"

#include "data/GlobalData.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"

#include <array>

namespace {

// The order is load-bearing. The first nine values encode column * 3 + row of the tile
// neighbourhood, so Rm is 6, which flagOf splits into column 2 and row 0. L, C and R are the
// columns from left to right; m, 0 and p are the rows from below to above. Fm and Fp stand outside
// that scheme and must stay last.
enum Flag : std::uint8_t { Lm, L0, Lp, Cm, C0, Cp, Rm, R0, Rp, Fm, Fp };

// One neighbourhood pattern. A flag named in neither list may have either value, so a rule with
// short lists fits many neighbourhoods and depends on its place in the table.
struct Rule {
    // Also the ending of the GlobalData key that names the fence archetype for this rule.
    const char* kind;
    std::vector<Flag> set;
    std::vector<Flag> clear;
    // Copied out when the rule is chosen; the bottom corner rules can gain one more piece after
    // that.
    std::vector<FencePiece> pieces;
};

// Built on the first call and then shared. The order of the rows decides between rules that
// overlap: with tiles at L0, Lp and Cp only, both LCornerTL_1 and the broad RightBottomCorner fit,
// and the earlier LCornerTL_1 wins. Moving a row can therefore change what gets placed.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        {"LeftTopCorner", {Rm}, {C0, R0, Cm}, {{"LeftTopCorner", false, false, false}}},
        {"LeftMiddle", {Rm, Cm}, {C0, R0, Lm, L0}, {{"LeftMiddle", false, false, false}}},
        {"Middle", {Rm, Cm, Lm}, {C0, R0, L0}, {{"Middle", false, false, false}}},
        {"RightTopCorner", {Lm}, {C0, Cm, L0}, {{"RightTopCorner", false, true, false}}},
        {"RightMiddle", {Cm, Lm}, {C0, R0, Rm, L0}, {{"RightMiddle", false, false, false}}},
        {"LeftSide", {R0, Rm}, {C0, Cm}, {{"LeftSide", false, false, false}}},
        {"RightSide", {Lm, L0}, {C0, Cm}, {{"RightSide", false, true, false}}},
        {"TipBottom", {Cp}, {Rp, Lp, Fp}, {{"TipBottom", true, false, false}}},
        {"TipBottom1", {R0, L0, Cp}, {Fp}, {{"TipBottom1", true, false, false}}},
        {"TipTop", {Cm}, {Rm, Lm, Fm}, {{"TipTop", false, false, false}}},
        {"TipTop1", {R0, L0, Cm}, {Fm}, {{"TipTop1", false, false, false}, {"TipTop1", false, true, false}}},
        {"BottomLeftMiddle", {Rp, Cp}, {Lp, Fp, R0}, {{"BottomLeftMiddle", true, false, false}}},
        {"LCornerTR", {Rp, Lp, Cp, R0}, {Fp, L0}, {{"LCornerTR", false, false, false}}},
        {"LCornerTR_1", {Rp, Cp, R0}, {Lp, Fp, L0}, {{"LCornerTR_1", true, false, false}}},
        {"LCornerTL", {Rp, Lp, Cp, L0}, {Fp, R0}, {{"LCornerTL", false, false, false}}},
        {"LCornerTL_1", {Lp, Cp, L0}, {Rp, Fp, R0}, {{"LCornerTL_1", true, true, false}}},
        {"LCornerBR", {Rm, Lm, Cm, R0}, {Fm, L0}, {{"LCornerBR", true, false, false}}},
        {"LCornerBR_1", {Rm, Cm, R0}, {Lm, Fm, L0}, {{"LCornerBR_1", false, false, true}}},
        {"LCornerBL", {Rm, Lm, Cm, L0}, {Fm, R0}, {{"LCornerBL", false, true, true}}},
        {"LCornerBL_1", {Lm, Cm, L0}, {Rm, Fm}, {{"LCornerBL_1", false, true, true}}},
        {"BottomMiddle", {Rp, Lp}, {Fp, R0, L0}, {{"BottomMiddle", true, false, false}}},
        {"BottomRightMiddle", {Lp, Cp}, {Rp, Fp, L0}, {{"BottomRightMiddle", true, false, false}}},
        {"RightBottomCorner", {L0}, {Lm}, {{"RightBottomCorner", true, true, false}}},
        {"LeftBottomCorner", {R0}, {Rm}, {{"LeftBottomCorner", true, false, false}}},
    };
    return table;
}

// The two fence flags are taken out first because they have no cell: Fm is 9, and 9 / 3 would give
// column 3, past the columns 0 to 2.
bool flagOf(const FenceNeighbourhood& around, Flag flag) {
    switch (flag) {
    case Fm: return around.fenceBelow;
    case Fp: return around.fenceAbove;
    default: return around.tile[flag / 3][flag % 3];
    }
}

// A case-sensitive substring test. An empty part counts as held by any text, because find then
// returns 0.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// False for an entity without a graphic, with a graphic that is no Sprite, or with a sprite that
// has no texture yet.
bool textureNameHolds(const Entity& entity, const char* part) {
    auto* sprite = dynamic_cast<const Sprite*>(entity.graphic);
    return sprite && sprite->texture && holds(sprite->texture->filename, part);
}

} // namespace

// Returns the kind of the first fitting rule and fills pieces, or returns null and leaves pieces
// as it was. Every rule demands at least one tile, so a point with no tile around it gets nothing.
const char* chooseFenceRule(const FenceNeighbourhood& around, std::vector<FencePiece>& pieces) {
    for (const Rule& rule : rules()) {
        // A rule whose fence already stands on the point is blocked; the others are still tried.
        const std::string fence = getGlobal(std::string("Editor_AutoFencer_") + rule.kind, "0");
        // Starts from the blocking test; the two loops below can only turn it to false, so one
        // failed flag rules the row out.
        bool fits = std::find(around.fencesHere.begin(), around.fencesHere.end(), fence) == around.fencesHere.end();
        for (Flag flag : rule.set)
            fits = fits && flagOf(around, flag);
        for (Flag flag : rule.clear)
            fits = fits && !flagOf(around, flag);
        if (!fits)
            continue;
        // A copy, so the side pieces added below do not pile up in the shared table.
        pieces = rule.pieces;
        // The bottom corners add their side piece only where nothing lies above.
        const std::string kind = rule.kind;
        // With a tile at L0 alone, every earlier rule fails and RightBottomCorner fits.
        // tile[1][2], the cell straight above, is empty, so the result is two pieces:
        // RightBottomCorner and RightSide.
        if (kind == "RightBottomCorner" && !around.tile[1][2])
            pieces.push_back({"RightSide", false, true, false});
        if (kind == "LeftBottomCorner" && !around.tile[1][2])
            pieces.push_back({"LeftSide", false, false, false});
        return rule.kind;
    }
    return nullptr;
}

// Sorts the entities near the point into a 3 by 3 tile grid and three fence answers: below, above
// and on the point. Only mEntities is searched, so an entity still queued in mEntitiesToAdd does
// not count.
FenceNeighbourhood Editor::fenceNeighbourhood(Vector2 point) const {
    const std::string tileKeyword = getGlobal("Editor_AutoFencer_TileKeyword", "0");
    const std::string fenceKeyword = getGlobal("Editor_AutoFencer_FenceKeyword", "0");
    const float w = static_cast<float>(mGridWidth), h = static_cast<float>(mGridHeight);
    FenceNeighbourhood around;
    for (const Entity* entity : mEntities) {
        const Vector2 at = entity->position;
        // The area reaches one and a half cells each way. With a cell width of 32 and the point at
        // x 100, that is 52 to 148, edges included.
        if (at.x < point.x - 1.5f * w || at.x > point.x + 1.5f * w || at.y < point.y - 1.5f * h ||
            at.y > point.y + 1.5f * h)
            continue;
        const DataElement* archetype = archetypeFor(entity->id);
        if (!archetype)
            continue;
        // The tile keyword is tested first, so a name holding both keywords counts as a tile and
        // never as a fence.
        if (holds(archetype->name, tileKeyword)) {
            // In the same example x up to 84 is column 0, x from 116 is column 2, and what lies
            // strictly between is column 1. Rows work alike, with row 0 below the point.
            const int column = at.x <= point.x - w / 2.0f ? 0 : (at.x >= point.x + w / 2.0f ? 2 : 1);
            const int row = at.y <= point.y - h / 2.0f ? 0 : (at.y >= point.y + h / 2.0f ? 2 : 1);
            around.tile[column][row] = true;
        } else if (holds(archetype->name, fenceKeyword)) {
            // Fences matter only in the middle column; one standing to the left or right sets no
            // flag.
            if (!(at.x > point.x - w / 2.0f && at.x < point.x + w / 2.0f))
                continue;
            if (at.y <= point.y - h / 2.0f)
                around.fenceBelow = true;
            else if (at.y >= point.y + h / 2.0f)
                around.fenceAbove = true;
            else
                around.fencesHere.push_back(archetype->name);
        }
    }
    return around;
}

void Editor::autoFence() {
    const Vector2 cursor = cursorWorldPosition();
    const Vector2 point = snapToGrid(cursor.x, cursor.y);
    std::vector<FencePiece> pieces;
    const char* kind = chooseFenceRule(fenceNeighbourhood(point), pieces);
    if (!kind)
        return;
    const DataElement* platformBase = findArchetype("PlatformBase");
    // The same key that chooseFenceRule compared with the fences on the point, so what is placed
    // now blocks this rule at the point next time.
    const DataElement* fence = findArchetype(getGlobal(std::string("Editor_AutoFencer_") + kind, "0"));
    if (!fence)
        return;
    Entity* made = spawnFromArchetype(*fence, true, true);
    if (!made)
        return;
    std::vector<Entity*> placed{made};
    const float h = static_cast<float>(mGridHeight);
    for (const FencePiece& piece : pieces) {
        // A piece starts as another copy of the fence and is then turned into a platform part: no
        // collision, layer 9, its own link and its own image.
        Entity* part = spawnFromArchetype(*fence, true, true);
        if (!part)
            continue;
        part->isCollidable = false;
        part->dynamicLayer = true;
        // Filed under its new layer too: it was drawn from the bucket it was added to.
        part->setLayer(9);
        part->layer = 9;
        if (piece.down)
            part->position.y -= h;
        // Replaces any link to the fence archetype. The name PlatformBase contains "Platform",
        // which is how deleteAllFences finds these pieces again.
        if (platformBase)
            mArchetypeLinks[part->id] = platformBase;
        if (auto* sprite = dynamic_cast<Sprite*>(part->graphic)) {
            sprite->reflectX = piece.reflectX;
            sprite->reflectY = piece.reflectY;
            // The key uses the piece's kind, not the rule's: the side piece of a RightBottomCorner
            // takes the RightSide image.
            sprite->texture = getDataTexture(
                getGlobalFile(std::string("Editor_AutoFencer_Platform_") + piece.kind, "assets/sprites/", ".png"), true);
        }
        placed.push_back(part);
    }
    // One step takes back the fence with its pieces (they stayed behind before).
    pushUndo(placed, UndoCreated);
}

void Editor::relinkFloorArchetypes() {
    const DataElement* floor = nullptr;
    const DataElement* plain = nullptr;
    for (const DataElement* archetype : mArchetypeLibrary.children) {
        // A later match replaces an earlier one until "Entity" has been seen too. For FloorA,
        // FloorB, Entity the result is FloorB; for Entity, FloorA, FloorB the search stops at
        // FloorA.
        if (holds(archetype->name, "Floor"))
            floor = archetype;
        if (archetype->name == "Entity")
            plain = archetype;
        if (floor && plain)
            break;
    }
    if (floor)
        for (const Entity* entity : mEntities) {
            const DataElement* link = archetypeFor(entity->id);
            // Only entities with no link or with the plain "Entity" link are changed, so a link to
            // a more specific archetype survives.
            if ((!link || link == plain) && textureNameHolds(*entity, "Tile"))
                mArchetypeLinks[entity->id] = floor;
        }
    showMessage("Relinked all floor archetypes.");
}

void Editor::deleteAllFences() {
    // Gathered first, so that mEntities is not walked while entities are being removed from it.
    std::vector<Entity*> fences;
    for (Entity* entity : mEntities) {
        const DataElement* link = archetypeFor(entity->id);
        // An entity without an archetype link stays, even if its texture name holds "Fence".
        if (link && (holds(link->name, "Platform") || textureNameHolds(*entity, "Fence")))
            fences.push_back(entity);
    }
    // Undoable as one step (it could not be taken back before).
    if (!fences.empty())
        pushUndo(fences, UndoDeleted);
    // Cleared before the deletes, since either could point at an entity that is about to go.
    mSelection.clear();
    mSelectedEntity = nullptr;
    for (Entity* entity : fences) {
        deleteEntity(entity, true);
        delete entity;
    }
    flushPendingRemoves();
    refreshObjectProperties();
    if (mEntityListWindow.isVisible)
        refreshEntityList();
    showMessage("Deleted all fences.");
}
