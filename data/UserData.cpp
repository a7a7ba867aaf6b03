#include "data/UserData.h"

#include "core/Files.h"
#include "platform/FileSystem.h"

#include <algorithm>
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

constexpr const char* kDataSection = "Data:";
constexpr const char* kBestSection = "PlayerBestMoves:";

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
    mPathError = 0;
    const std::string base = applicationDataFolder();
    if (base.empty()) {
        mPathError = 1;
        mSavePath.clear();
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

DataElement* UserData::dataSection() const {
    // By name: a save whose sections stood the other way round had its level keys written into
    // the best results. A first section of another name is read as the progress, as ever.
    if (DataElement* named = mDocument.findChild(kDataSection))
        return named;
    if (!mDocument.children.empty() && mDocument.children.front()->name != kBestSection)
        return mDocument.children.front();
    return nullptr;
}

DataElement* UserData::bestSection() const {
    if (DataElement* named = mDocument.findChild(kBestSection))
        return named;
    const DataElement* data = dataSection();
    if (mDocument.children.size() >= 2 && mDocument.children[1] != data && mDocument.children[1]->name != kDataSection)
        return mDocument.children[1];
    return nullptr;
}

void UserData::load() {
    resolvePath();
    if (mPathError == 1) {
        tellNoFolder();
        return;
    }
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
    const DataElement* data = dataSection();
    const std::string* current = data ? data->findParam("currentLevel") : nullptr;
    mLoaded = current != nullptr;
    if (current)
        mCurrentLevel = *current;
}

bool UserData::noteLevel(const std::string& name) {
    // A name the save would hand back to the level loader must be a level's name.
    if (!isSafeFileName(name))
        return false;
    DataElement* data = mLoaded ? dataSection() : nullptr;
    if (!data) {
        // First, where a reader of sections by position looks too.
        data = mDocument.createChild();
        data->name = kDataSection;
        std::rotate(mDocument.children.begin(), mDocument.children.end() - 1, mDocument.children.end());
        data->setParam("currentLevel", name);
    } else if (isFurther(name, data->getParam("currentLevel", ""))) {
        data->setParam("currentLevel", name);
    }
    data->setParam(name, "Y");
    // The current level is the furthest one reached, as the next start reads it back: taken as
    // the level just started, a replay of an early level made "Resume" go back to it.
    mCurrentLevel = data->getParam("currentLevel", name);
    mLoaded = true;
    return true;
}

bool UserData::noteBestMoves(const std::string& name, bool withinPar) {
    if (!mLoaded || !dataSection())
        return false;
    DataElement* best = bestSection();
    if (!best) {
        best = mDocument.createChild();
        best->name = kBestSection;
    }
    best->setParam(name, withinPar ? "1" : "0");
    return true;
}

void UserData::recordLevel(const std::string& name) {
    if (noteLevel(name))
        save();
}

bool UserData::hasLevel(const std::string& name) const {
    const DataElement* data = mLoaded ? dataSection() : nullptr;
    return data && data->findParam(name);
}

void UserData::setBestMoves(const std::string& name, bool withinPar) {
    if (noteBestMoves(name, withinPar))
        save();
}

void UserData::recordLevelEnd(const std::string& finished, bool withinPar, const std::string& next) {
    // One write for both: a stop between two saves kept the star without the next level.
    bool changed = false;
    if (!getBestMoves(finished))
        changed = noteBestMoves(finished, withinPar);
    if (!next.empty())
        changed = noteLevel(next) || changed;
    if (changed)
        save();
}

bool UserData::getBestMoves(const std::string& name) const {
    // A save without progress holds no results either, as it holds no levels: read from it, a
    // result showed that the first level recorded (a section of its own) then lost.
    const DataElement* best = mLoaded ? bestSection() : nullptr;
    const std::string value = best ? best->getParam(name, "") : std::string();
    return value == "1" || value == "true";
}

void UserData::deleteSave() {
    if (!mLoaded)
        return;
    if (const DataElement* data = dataSection(); data && data->findParam("currentLevel")) {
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

void UserData::tellNoFolder() {
    if (!mToldUnsaved)
        std::cout << "No folder for the save (none of APPDATA, XDG_DATA_HOME and HOME is set); progress will not "
                     "be kept\n";
    mToldUnsaved = true;
}

bool UserData::save() {
    // The folder may have come back (or gone) since the last save.
    resolvePath();
    if (mPathError == 1) {
        tellNoFolder();
        return false;
    }
    if (!mFolderUsable)
        return false;
    std::string problem;
    {
        // Two copies of the game take turns: each write and its rename land whole, in order.
        platform::FileLock lock;
        if (!lock.lock(mSavePath + ".lock"))
            problem = "cannot lock " + mSavePath + ".lock: " + platform::lastErrorText();
        else if (mDocument.saveFile(mSavePath, false, problem))
            problem.clear();
    }
    if (problem.empty()) {
        if (mSaveFailing)
            std::cout << "Progress saved to " << mSavePath << " again\n";
        mSaveFailing = false;
        return true;
    }
    // Said once until a save works again; the progress stays in memory and the next save that
    // can write it holds all of it.
    if (!mSaveFailing)
        std::cout << "Progress not saved to " << mSavePath << " (" << problem
                  << "); it is kept for the next save\n";
    mSaveFailing = true;
    return false;
}
