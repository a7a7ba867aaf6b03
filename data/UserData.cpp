#include "data/UserData.h"

#include "core/Files.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// "APPDATA" as this port maps it: the variable itself, else the XDG data folder.
std::string applicationDataFolder() {
    std::string folder = platform::environmentVariable("APPDATA");
    if (folder.empty())
        folder = platform::environmentVariable("XDG_DATA_HOME");
    if (folder.empty()) {
        const std::string home = platform::environmentVariable("HOME");
        if (!home.empty())
            folder = home + "/.local/share";
    }
    return folder;
}

// The decimal digits at the start of a level name, without leading zeros; empty when it has none.
std::string_view leadingNumber(std::string_view name) {
    std::size_t end = 0;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    std::string_view digits = name.substr(0, end);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Whether `name` lies beyond `stored` by the numbers at their starts. Compared as digit strings,
// so no name overflows; a name without a number never moves the furthest level.
bool isFurther(std::string_view name, std::string_view stored) {
    const std::string_view a = leadingNumber(name);
    const std::string_view b = leadingNumber(stored);
    if (a.empty())
        return false;
    if (b.empty())
        return true;
    if (a.size() != b.size())
        return a.size() > b.size();
    return a > b;
}

// A parameter without a name reads but can never be written: kept, it made every later save
// fail, so no progress was stored again. Nothing the game reads has an empty name.
void dropNamelessParameters(DataElement& document) {
    bool dropped = false;
    std::vector<DataElement*> pending{&document};
    while (!pending.empty()) {
        DataElement* element = pending.back();
        pending.pop_back();
        dropped = element->params.erase("") > 0 || dropped;
        pending.insert(pending.end(), element->children.begin(), element->children.end());
    }
    if (dropped)
        std::cout << "Save file: a value without a name was dropped\n";
}

} // namespace

void UserData::resolvePath() {
    const std::string base = applicationDataFolder();
    if (base.empty()) {
        mPathError = 1;
        return;
    }
    std::string folder = base + "/Fernwick";
    mFolderUsable = true;
    if (!platform::isDirectory(folder)) {
        errno = 0;
        if (platform::createDirectories(folder)) {
            std::cout << "Directory does not exist, creating one now\n";
        } else {
            mFolderUsable = false;
            // Said once: the game runs on and keeps the progress of this run in memory.
            if (!mToldUnsaved)
                std::cout << "Save folder " << folder << " could not be made ("
                          << (errno ? std::strerror(errno) : "unknown reason") << "); progress will not be kept\n";
            mToldUnsaved = true;
        }
    }
    mSavePath = folder + "/FernwickData.arc";
}

std::string UserData::freeBackupPath() const {
    // An earlier backup is never written over: the first ".bak", ".bak2", ... not yet taken.
    std::string kept = mSavePath + ".bak";
    for (int n = 2; platform::pathExists(kept); ++n)
        kept = mSavePath + ".bak" + std::to_string(n);
    return kept;
}

void UserData::load() {
    mPathError = 0;
    resolvePath();
    if (mPathError == 1)
        return;
    mDocument.clearChildren();
    std::string problem;
    if (!mDocument.loadFile(mSavePath, false, problem)) {
        // A broken save used to stay half-read and be written back with the furthest level
        // overwritten: start empty instead and keep the broken file beside the new one.
        mDocument.clearChildren();
        if (platform::pathExists(mSavePath)) {
            problem = dataProblemReason(problem);
            const std::string kept = freeBackupPath();
            if (platform::renameFile(mSavePath, kept))
                std::cout << "Save file could not be read (" << problem << "); kept as " << kept << "\n";
            else
                std::cout << "Save file could not be read (" << problem << ") and could not be kept as " << kept
                          << "\n";
        }
        return;
    }
    dropNamelessParameters(mDocument);
    const DataElement* first = mDocument.children.empty() ? nullptr : mDocument.children.front();
    const std::string* current = first ? first->findParam("currentLevel") : nullptr;
    mLoaded = current != nullptr;
    if (current)
        mCurrentLevel = *current;
}

void UserData::recordLevel(const std::string& name) {
    mPathError = 0;
    resolvePath();
    if (mPathError == 1)
        return;
    if (!mLoaded || mDocument.children.empty()) {
        // Kept as stored saves have it: the new "Data:" is appended, the first element is written.
        mDocument.createChild()->name = "Data:";
        DataElement* first = mDocument.children.front();
        first->setParam("currentLevel", name);
        first->setParam(name, "Y");
    } else {
        DataElement* first = mDocument.children.front();
        if (isFurther(name, first->getParam("currentLevel", "")))
            first->setParam("currentLevel", name);
        first->setParam(name, "Y");
    }
    // The current level is the furthest one reached, as the next start reads it back: taken as
    // the level just started, a replay of an early level made "Resume" go back to it.
    mCurrentLevel = mDocument.children.front()->getParam("currentLevel", name);
    save();
    mLoaded = true;
}

bool UserData::hasLevel(const std::string& name) const {
    return mLoaded && !mDocument.children.empty() && mDocument.children.front()->findParam(name);
}

void UserData::setBestMoves(const std::string& name, bool withinPar) {
    if (!mLoaded || mDocument.children.empty())
        return;
    resolvePath();
    if (mDocument.children.size() == 1)
        mDocument.createChild()->name = "PlayerBestMoves:";
    mDocument.children[1]->setParam(name, withinPar ? "1" : "0");
    save();
}

bool UserData::getBestMoves(const std::string& name) const {
    if (mDocument.children.size() < 2)
        return false;
    const std::string value = mDocument.children[1]->getParam(name, "");
    return value == "1" || value == "true";
}

void UserData::deleteSave() {
    if (!mLoaded)
        return;
    if (!mDocument.children.empty() && mDocument.children.front()->findParam("currentLevel")) {
        std::cout << "File Found\n";
        resolvePath();
        // A file that stays (it could not be deleted) keeps the progress whole, the current
        // level included: a failed reset changes nothing.
        if (!deleteFile(mSavePath) && platform::pathExists(mSavePath))
            return;
        mDocument.clearChildren();
        std::cout << "File deleted\n";
        mLoaded = false;
    }
    mCurrentLevel.clear();
}

void UserData::save() {
    if (mFolderUsable)
        mDocument.saveFile(mSavePath, false);
}
