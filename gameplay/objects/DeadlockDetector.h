// An invisible marker on a cell that says the level can no longer be solved: after each turn
// (and after each undo) it tests what stands on its cell, alone or together with the other
// detectors of its groups, and when its rule holds it fires and the level shows the undo
// prompt. Detectors change nothing in the level.
#pragma once
#include "scene/GridEntity.h"

#include <map>
#include <string>
#include <vector>

class Door;

class DeadlockDetector : public GridEntity {
public:
    static constexpr const char* kClassName = "DeadlockDetector";

    // The Entity rows, the five "groupTags" rows and the rule switches with their separators.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    DeadlockDetector* clone() const override;
    const char* className() const override;

    void initialize() override {}
    // Glide target, groups from the five texts; joins the level's detector list.
    void registerWithScene() override;
    // Re-checks on the player's EventTurnEnded (after an undo).
    void lateStart() override;
    // Invisible in play.
    void draw() override {}
    KeptDraw keptDraw(DrawKey&, std::size_t) const override { return KeptDraw::Still; }
    void stepForward() override;
    void stepBackward() override;

    // One evaluation of the rules; fires at the first that holds.
    void checkDeadlock();
    void onTurnEnded(Event event);
    // Adds the group numbers of one text to mGroups.
    void parseGroupTags(const std::string& text);

    bool hasTagOnCell(const std::string& tag) const;
    Entity* findTaggedOnCell(const std::string& tag) const;
    bool doorStateMatches(const Door& door) const;
    bool testBoxAndPlayer() const;
    bool testDoorsAndPlayer() const;
    bool checkMultiBoxes();
    bool checkMultiBoxAndPlayer();
    bool checkMultiDoorsAndPlayer();

    bool mFired = false;
    std::string groupTags = "0";
    std::string groupTags2;
    std::string groupTags3;
    std::string groupTags4;
    std::string groupTags5;
    bool detectPlayer = false;
    bool detectBox = false;
    bool detectMultiBoxes = false;
    bool checkBoxNoHistory = false;
    bool detectMultiBoxAndPlayer = false;
    bool dMBAPDetectPlayer = false;
    bool dMBAPDetectBox = false;
    bool detectMultiDoorsAndPlayer = false;
    bool dMDAPDetectPlayer = false;
    bool dMDAPDetectDoor = false;
    bool dMDAPCheckIsDoorOpen = false;
    std::map<std::int32_t, bool> mGroups;  // group number -> already evaluated this time

    // The level's end-of-turn reset: every group flag and every mFired cleared; answers
    // whether any detector of the list had fired.
    static bool resetAll(const std::vector<Entity*>& detectors);

private:
    using Test = bool (DeadlockDetector::*)() const;
    bool hasBoxOnCell() const;
    // The group scheme shared by the three group rules, with the per-detector test.
    bool checkGroups(Test test);
    void fire();

    Entity* mTurnSource = nullptr;
};
