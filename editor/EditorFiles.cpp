// The editor's level files: save, load and New, the play-test, and where the editor writes.
// Every file goes into the game folder's own assets (where Load, the palette and the game's
// level loader read) and also into each sibling build folder beside the game folder that
// exists; every failed write is named on the status line.
#include "editor/Editor.h"

#include "core/Engine.h"
#include "core/Files.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "editor/UITextBox.h"
#include "gameplay/level/GridScene.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The sibling build folders, in the order levels are written to them.
const std::vector<const char*> kLevelFolders{"Debug", "Release", "Editor", "Quillrun"};
constexpr float kConfirmWindow = 5.0f;

// A second release within the window confirms; otherwise it asks (again) and restarts it.
bool confirmed(Editor& editor, float& askTime, const char* button) {
    if (editor.mClock - askTime > kConfirmWindow) {
        editor.showMessage(std::string("Are you sure? Press ") + button + " again to confirm");
        askTime = editor.mClock;
        return false;
    }
    return true;
}

} // namespace

void Editor::refuseName(const std::string& what) {
    showMessage(what + ": a name must not be empty or hold /, \\, .. or control characters");
}

std::vector<std::string> Editor::writeToAssetFolders(const DataElement& document, const std::string& relative,
                                                     const std::vector<const char*>& folders) {
    std::vector<std::string> failed;
    if (!document.saveFile(relative, true))
        failed.push_back(relative);
    for (const char* folder : folders) {
        const std::string root = std::string("../") + folder;
        if (!fileExists(root))
            continue;
        const std::string path = root + "/" + relative;
        if (!document.saveFile(path, true))
            failed.push_back(path);
    }
    return failed;
}

void Editor::reportWrites(const std::string& name, const std::vector<std::string>& failed) {
    if (failed.empty()) {
        showMessage(name + " saved.");
        return;
    }
    std::string text = "Failed to save " + name + ":";
    for (const std::string& path : failed)
        text += " " + path;
    showMessage(text);
}

void Editor::writeLevelDocument(DataElement& document) {
    // The edited scene holds the editor's entities only while it is written.
    mEditedScene->mEntities = mEntities;
    serializeObject(*document.createChild(), mEditedScene->getProperties(), *mEditedScene, "Scene");
    mEditedScene->mEntities.clear();
}

bool Editor::saveLevel(const std::string& name) {
    if (name.empty()) {
        showMessage("No filename specified");
        return false;
    }
    if (!isSafeFileName(name)) {
        refuseName("Not saved");
        return false;
    }
    const std::string relative = "assets/data/levels/" + name + ".arc";
    // An empty level never goes over a level file unasked: after a play-test it wrote 553 bytes
    // over a whole level and said "saved".
    if (levelIsEmpty() && fileExists(relative)) {
        if (mClock - mSaveAskTime > kConfirmWindow) {
            mSaveAskTime = mClock;
            showMessage("The level is empty and " + name + " exists: save again to empty it");
            return false;
        }
    }
    mSaveAskTime = -kConfirmWindow - 1.0f;
    DataElement document;
    writeLevelDocument(document);
    const std::vector<std::string> failed = writeToAssetFolders(document, relative, kLevelFolders);
    reportWrites(name, failed);
    return failed.empty();
}

bool Editor::loadLevel(const std::string& path) {
    DataElement document;
    if (!document.loadFile(path, true) || document.children.empty()) {
        showMessage("Failed to load " + path);
        return false;
    }
    DataElement& sceneElement = *document.children.front();
    // The entities come out before the scene is made, so the scene is made without them.
    DataElement entities;
    for (DataElement* child : sceneElement.children) {
        if (child->name != "entityContainer")
            continue;
        for (DataElement* entity : child->children)
            entities.children.push_back(entity);
        child->children.clear();
    }
    // Nothing of the level changes before the file's scene stands: a file whose first element
    // is no level scene used to leave the editor without an edited scene.
    Serializable* made = createSceneFromNode(sceneElement);
    auto* scene = dynamic_cast<GridScene*>(made);
    if (!scene) {
        delete made;
        showMessage("Failed to load " + path);
        return false;
    }
    // Only now: resetting it before a load that then failed gave new entities the ids of those
    // still in the level.
    Serializable::idCounter = 1;
    clearLevel();
    delete mEditedScene;
    mEditedScene = scene;
    maxLayer = std::max(maxLayer, scene->maxLayer);
    for (DataElement* element : entities.children) {
        auto* entity = dynamic_cast<Entity*>(createEntityFromNode(*element));
        if (!entity) {
            std::printf("%s: skipped %s, whose type is not registered\n", path.c_str(), element->name.c_str());
            continue;
        }
        DataElement* archetype = findArchetype(element->name);
        if (!archetype) {
            archetype = new DataElement(*element);
            mArchetypeLibrary.addChild(archetype);
        }
        mArchetypeLinks[entity->id] = archetype;
        entity->loadGraphics();
        mEntitiesToAdd.push_back(entity);
    }
    mEntityListRefreshRequested = true;
    showMessage(path + " loaded.");
    return true;
}

bool Editor::levelIsEmpty() const {
    return mEntities.empty() && mEntitiesToAdd.empty();
}

bool Editor::levelHolds(const char* className) const {
    for (const std::vector<Entity*>* list : {&mEntities, &mEntitiesToAdd})
        for (const Entity* entity : *list)
            if (std::strcmp(entity->className(), className) == 0)
                return true;
    return false;
}

void Editor::onSaveClicked(Event event) {
    if (event.uiButton.pressed || !mSaveNameBox || !mEditedScene)
        return;
    commitFocusedBox();
    saveLevel(mSaveNameBox->getText());
    if (mLoadNameBox)
        mLoadNameBox->setText(mSaveNameBox->getText());
}

void Editor::onLoadClicked(Event event) {
    if (event.uiButton.pressed || !confirmed(*this, mLoadAskTime, "Load"))
        return;
    mLoadAskTime = 0.0f;
    if (!mLoadNameBox)
        return;
    const std::string name = mLoadNameBox->getText();
    if (!isSafeFileName(name)) {
        refuseName("Not loaded");
        return;
    }
    // A load that fails keeps the level, and its history with it.
    if (!loadLevel("assets/data/levels/" + name + ".arc"))
        return;
    mUndoList.clear();
    mRedoList.clear();
    if (mSaveNameBox)
        mSaveNameBox->setText(name);
}

void Editor::onNewClicked(Event event) {
    if (event.uiButton.pressed || !confirmed(*this, mNewAskTime, "New"))
        return;
    mUndoList.clear();
    mRedoList.clear();
    mNewAskTime = 0.0f;
    clearLevel();
    if (mLoadNameBox)
        mLoadNameBox->setText("");
    if (mSaveNameBox)
        mSaveNameBox->setText("");
    showMessage("New Level");
    Serializable::idCounter = 1;
    mSelection.clear();
}

void Editor::onPlayClicked(Event event) {
    if (event.uiButton.pressed || !confirmed(*this, mPlayAskTime, "Play"))
        return;
    mPlayAskTime = 0.0f;
    // A level without its player or its goal could never end.
    const char* missing = nullptr;
    if (!levelHolds("Player"))
        missing = "a player";
    else if (!levelHolds("Goal"))
        missing = "a goal";
    if (missing) {
        showMessage(std::string("Not played: the level needs ") + missing);
        return;
    }
    DataElement document;
    writeLevelDocument(document);
    document.saveFile("assets/data/levels/tmp.arc", true);
    // The play-test runs in a scene of its own, made from the written level as the game's loader
    // makes a level; the edited scene keeps only the settings and never owns played entities.
    auto* scene = dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front()));
    if (!scene) {
        showMessage("Failed to play the level");
        return;
    }
    scene->mName = "tmp.arc";
    scene->load();
    // The editor keeps the level (the one in tmp.arc), its selection and its undo history, so
    // F11 comes back to it; it went empty and a Save then wrote the empty scene over the file.
    if (mPlayScene && gEngine && gEngine->mCurrentScene != mPlayScene && gEngine->mNextScene != mPlayScene) {
        if (gEngine->mSceneBeforeEditor == mPlayScene)
            gEngine->mSceneBeforeEditor = scene;
        delete mPlayScene;
    }
    mPlayScene = scene;
    if (gEngine) {
        gEngine->startLevelEffects();
        gEngine->mNextScene = scene;
    }
}
