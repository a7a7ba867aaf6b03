// The player's progress: the furthest level reached, every level reached, and per finished level
// whether it was finished within par. The whole save document is kept in memory and written back
// whole on every change, to "Fernwick/FernwickData.arc" under the application-data folder.
// Held by the Engine (loaded at start-up, a level recorded on every start); read by the
// level-select map, written by the level-complete window, deleted by the main menu.
#pragma once
#include "data/DataElement.h"

#include <string>

class UserData {
public:
    // Reads the save file. A file that exists but does not read whole is moved aside to ".bak"
    // (".bak2", ... when taken) and progress starts empty, so nothing the player had is
    // overwritten.
    void load();
    // Notes that a level was started (the furthest level moves forward by the number at the start
    // of the names) and saves. A name that is no level name (a path, "..") is never recorded.
    void recordLevel(const std::string& name);
    bool hasLevel(const std::string& name) const;
    std::string getCurrentLevel() const { return mCurrentLevel; }
    // Stores the par result and saves; nothing before a level was recorded.
    void setBestMoves(const std::string& name, bool withinPar);
    bool getBestMoves(const std::string& name) const;
    // A level's end in one write: its par result (a result within par, once stored, stays) and
    // the next level reached (none when empty).
    void recordLevelEnd(const std::string& finished, bool withinPar, const std::string& next);
    // Deletes the save file and forgets the progress; a file that cannot be deleted keeps it all.
    void deleteSave();
    // Makes the save path and creates its folder; sets the path error when there is no
    // application-data folder.
    void resolvePath();

    bool isLoaded() const { return mLoaded; }
    const std::string& getSavePath() const { return mSavePath; }

private:
    // Writes the whole document under the save's lock; a failure is said in one line (once
    // until a save works again) and the progress stays in memory for the next save.
    bool save();
    // The changes of recordLevel and setBestMoves without the write; false when nothing changed.
    bool noteLevel(const std::string& name);
    bool noteBestMoves(const std::string& name, bool withinPar);
    // The sections, found by name ("Data:", "PlayerBestMoves:"); null when absent.
    DataElement* dataSection() const;
    DataElement* bestSection() const;
    void tellNoFolder();
    std::string freeBackupPath() const;

    bool mLoaded = false;         // progress is in memory
    int mPathError = 0;           // 1 when the last resolvePath found no application-data folder
    bool mFolderUsable = true;    // the save folder exists or could be made
    bool mToldUnsaved = false;    // the player was told progress will not be kept
    bool mSaveFailing = false;    // the last save failed (and the player was told)
    std::string mSavePath;        // full path of the save file
    DataElement mDocument;        // root: the "Data:" and "PlayerBestMoves:" sections
    std::string mCurrentLevel;    // the level last recorded or loaded as current
};
