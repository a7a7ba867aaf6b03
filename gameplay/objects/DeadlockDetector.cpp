/*
 * Tests what stands on the detector's own cell against the enabled rules, and at the first rule
 * that holds marks both the detector and the level as deadlocked. Steps in either direction and
 * the player's turn-ended event all lead to checkDeadlock. The group rules reach across detectors
 * through the level's list: whichever member evaluates a group first does so for all of them and
 * sets the flag in each member's mGroups. Those flags stay set until resetAll clears them, so it
 * has to run between two evaluations.
 */
#include "gameplay/objects/DeadlockDetector.h"

#include "data/TypeRegistry.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/PressurePlate.h"
#include "scene/BufferList.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

const TypeRegistration<DeadlockDetector> gDeadlockDetectorType(TypeFamily::Entity);

} // namespace

const PropertyTable& DeadlockDetector::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&DeadlockDetector::groupTags>("groupTags"),
        propertyRow<&DeadlockDetector::groupTags2>("groupTags2"),
        propertyRow<&DeadlockDetector::groupTags3>("groupTags3"),
        propertyRow<&DeadlockDetector::groupTags4>("groupTags4"),
        propertyRow<&DeadlockDetector::groupTags5>("groupTags5"),
        propertyRow<&Entity::mSeparator>("_SEPARATOR_"),
        propertyRow<&DeadlockDetector::detectPlayer>("detectPlayer"),
        propertyRow<&DeadlockDetector::detectBox>("detectBox"),
        propertyRow<&DeadlockDetector::detectMultiBoxes>("detectMultiBoxes"),
        propertyRow<&DeadlockDetector::checkBoxNoHistory>("checkBoxNoHistory"),
        propertyRow<&Entity::mSeparator>("_SEPARATOR_"),
        propertyRow<&DeadlockDetector::detectMultiBoxAndPlayer>("detectMultiBoxAndPlayer"),
        propertyRow<&DeadlockDetector::dMBAPDetectPlayer>("dMBAPDetectPlayer"),
        propertyRow<&DeadlockDetector::dMBAPDetectBox>("dMBAPDetectBox"),
        propertyRow<&Entity::mSeparator>("_SEPARATOR_"),
        propertyRow<&DeadlockDetector::detectMultiDoorsAndPlayer>("detectMultiDoorsAndPlayer"),
        propertyRow<&DeadlockDetector::dMDAPDetectPlayer>("dMDAPDetectPlayer"),
        propertyRow<&DeadlockDetector::dMDAPDetectDoor>("dMDAPDetectDoor"),
        propertyRow<&DeadlockDetector::dMDAPCheckIsDoorOpen>("dMDAPCheckIsDoorOpen"),
    });
    return table;
}

const PropertyTable& DeadlockDetector::getProperties() const {
    return properties();
}

// Returns a detector with default fields; nothing is copied from this one.
DeadlockDetector* DeadlockDetector::clone() const {
    return new DeadlockDetector();
}

const char* DeadlockDetector::className() const {
    return kClassName;
}

void DeadlockDetector::registerWithScene() {
    mTargetPosition = position;
    for (const std::string* text : {&groupTags, &groupTags2, &groupTags3, &groupTags4, &groupTags5})
        parseGroupTags(*text);
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mDeadlockDetectors.push_back(this);
}

void DeadlockDetector::lateStart() {
    auto* level = dynamic_cast<GridScene*>(scene);
    // mTurnSource remembers the player already subscribed to, so a second lateStart with the same
    // player adds no second handler.
    if (!level || !level->mPlayer || mTurnSource == level->mPlayer)
        return;
    level->mPlayer->subscribe(EventTurnEnded, this, &DeadlockDetector::onTurnEnded);
    mTurnSource = level->mPlayer;
}

void DeadlockDetector::stepForward() {
    mHandledThisTurn = true;
    checkDeadlock();
}

void DeadlockDetector::stepBackward() {
    mHandledThisTurn = true;
    checkDeadlock();
}

void DeadlockDetector::onTurnEnded(Event) {
    // The plates set their doors from the undone state on this same event; a door rule must
    // see them settled whichever handler the announcer calls first.
    if (auto* level = dynamic_cast<GridScene*>(scene))
        for (Entity* entity : level->mPressurePlates)
            if (auto* plate = dynamic_cast<PressurePlate*>(entity))
                plate->settleUndo();
    checkDeadlock();
}

// Reads numbers and drops the one character after each: "1,2" gives 1, drops the comma, gives 2
// and ends. Reading stops at the first thing that is not a number, so "1,,2" yields only group 1
// and an empty text adds none.
void DeadlockDetector::parseGroupTags(const std::string& text) {
    std::istringstream in(text);
    while (true) {
        std::int32_t number = 0;
        in >> number;
        if (in.fail())
            return;
        // emplace leaves an existing entry alone, so a number repeated in several of the five
        // texts counts once.
        mGroups.emplace(number, false);
        const int next = in.peek();
        if (next == std::char_traits<char>::eof())
            return;
        if (!(next >= '1' && next <= '9'))
            in.get();
    }
}

bool DeadlockDetector::hasTagOnCell(const std::string& tag) const {
    if (!scene)
        return false;
    for (Entity* entity : scene->getEntitiesAt(gridPos)) {
        if (!hasTag(tag, entity->tags))
            continue;
        // The first entity with the tag settles the answer, even when another box shares the cell.
        // With checkBoxNoHistory a box counts only if it has no buffer or its buffer reports all
        // idle.
        if ((tag == "Box" || tag == "BoxInHole") && checkBoxNoHistory)
            return !entity->mEntityBuffer || entity->mEntityBuffer->isAllIdle();
        return true;
    }
    return false;
}

Entity* DeadlockDetector::findTaggedOnCell(const std::string& tag) const {
    if (!scene)
        return nullptr;
    for (Entity* entity : scene->getEntitiesAt(gridPos)) {
        if (hasTag(tag, entity->tags))
            return entity;
        // An open door has swapped its "Door" tag for "OpenedDoor". Without this second test a
        // rule that waits for an open door would never find one.
        if (tag == "Door" && hasTag("OpenedDoor", entity->tags))
            return entity;
    }
    return nullptr;
}

bool DeadlockDetector::doorStateMatches(const Door& door) const {
    return door.mOpen == dMDAPCheckIsDoorOpen;
}

bool DeadlockDetector::hasBoxOnCell() const {
    return hasTagOnCell("Box") || hasTagOnCell("BoxInHole");
}

// The player switch wins when both are set. The box case looks for "Box" alone, while hasBoxOnCell
// also accepts "BoxInHole". With neither switch set the test fails, and so does any group whose
// evaluation reaches this detector.
bool DeadlockDetector::testBoxAndPlayer() const {
    if (dMBAPDetectPlayer)
        return hasTagOnCell("Player");
    if (dMBAPDetectBox)
        return hasTagOnCell("Box");
    std::printf("Should not come here, please check deadlockDetector settings again for checkDetectMultiBoxAndPlayer\n");
    return false;
}

bool DeadlockDetector::testDoorsAndPlayer() const {
    if (dMDAPDetectPlayer)
        return hasTagOnCell("Player");
    if (dMDAPDetectDoor) {
        // No door on the cell, or a tagged entity that is not a Door, counts as a failed test.
        auto* door = dynamic_cast<Door*>(findTaggedOnCell("Door"));
        return door && doorStateMatches(*door);
    }
    std::printf("Should not come here, please check deadlockDetector settings again for checkDetectMultiDoorsAndPlayer\n");
    return false;
}

// A group holds when the test passes on every member not yet evaluated. Say detectors A and B
// share group 3 and both have a box: A passes its own test, polls A and B, flags both and returns
// true. B then finds group 3 already flagged and skips it. Each member is tested with its own
// switches and on its own cell.
bool DeadlockDetector::checkGroups(Test test) {
    // A detector whose own test fails returns before touching a flag, leaving its groups for the
    // other members to evaluate.
    if (!(this->*test)())
        return false;
    auto* level = dynamic_cast<GridScene*>(scene);
    for (auto& [number, evaluated] : mGroups) {
        if (evaluated)
            continue;
        bool result = true;
        // Outside a GridScene there is no list to poll, so the detector's own passed test decides
        // the group.
        if (level) {
            // Only registerWithScene fills the list, with detectors; the tests change nothing in
            // it. Run after every move for every group, a cast and a copy here cost the search
            // more than the rest of the detector.
            for (Entity* entity : level->mDeadlockDetectors) {
                auto* other = static_cast<DeadlockDetector*>(entity);
                auto found = other->mGroups.find(number);
                if (found == other->mGroups.end() || found->second)
                    continue;
                // After one failure the remaining tests are skipped, but the flag below is still
                // set on each member, so that none of them evaluates the group again before the
                // reset.
                result = result && (other->*test)();
                found->second = true;
            }
        }
        // The loop sets this flag only if this detector is in the level's list; here it is set in
        // the other cases too.
        evaluated = true;
        // Groups run in ascending number, and those after the first that holds stay unflagged.
        if (result)
            return true;
    }
    return false;
}

bool DeadlockDetector::checkMultiBoxes() {
    return checkGroups(&DeadlockDetector::hasBoxOnCell);
}

bool DeadlockDetector::checkMultiBoxAndPlayer() {
    return checkGroups(&DeadlockDetector::testBoxAndPlayer);
}

bool DeadlockDetector::checkMultiDoorsAndPlayer() {
    return checkGroups(&DeadlockDetector::testDoorsAndPlayer);
}

void DeadlockDetector::checkDeadlock() {
    // Evaluation stops at the first rule that holds. The order matters because the group rules set
    // flags: a single-cell rule that holds leaves them untouched, and a group flagged by one group
    // rule is skipped by the next.
    const bool holds = (detectPlayer && hasTagOnCell("Player")) || (detectBox && hasBoxOnCell()) ||
                       (detectMultiBoxes && checkMultiBoxes()) ||
                       (detectMultiBoxAndPlayer && checkMultiBoxAndPlayer()) ||
                       (detectMultiDoorsAndPlayer && checkMultiDoorsAndPlayer());
    if (holds)
        fire();
}

void DeadlockDetector::fire() {
    if (!scene)
        return;
    // mFired stays set until resetAll reads and clears it; the level's mDeadlocked is not touched
    // there.
    mFired = true;
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mDeadlocked = true;
}

bool DeadlockDetector::resetAll(const std::vector<Entity*>& detectors) {
    bool anyFired = false;
    for (Entity* entity : detectors) {
        auto* detector = dynamic_cast<DeadlockDetector*>(entity);
        if (!detector)
            continue;
        // A flag left set would make checkGroups pass over that group in the next evaluation.
        for (auto& group : detector->mGroups)
            group.second = false;
        // The old mFired has to be read before the next line clears it.
        anyFired = anyFired || detector->mFired;
        detector->mFired = false;
    }
    return anyFired;
}
