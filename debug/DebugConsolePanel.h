// The debug console's two inspector panels: each shows one entity of the current scene, picked
// with Ctrl and the left mouse button. PropertyPanel prints its properties with the property
// printer, BufferPanel its history records. A panel dumps its entity once when picked or, with
// live update, every frame, and shows the new text when it changed. The console owns, updates,
// places and draws them.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

#include <iosfwd>
#include <sstream>
#include <streambuf>
#include <string>

class Entity;
class Sprite;
class Text;

class DebugConsolePanel : public Announcer, public Observer {
public:
    explicit DebugConsolePanel(bool liveUpdate) : mLiveUpdate(liveUpdate) {}
    // Deletes the background and the text.
    ~DebugConsolePanel() override;
    DebugConsolePanel(const DebugConsolePanel&) = delete;
    DebugConsolePanel& operator=(const DebugConsolePanel&) = delete;

    // Dumps the picked entity as the panel's mode asks. `consoleBuffer` is where the standard
    // output points outside a dump; `standardOutput` is the real output's own buffer.
    virtual void update(std::streambuf* consoleBuffer, std::streambuf* standardOutput) = 0;
    // Sets the shown text from the last dump when it changed (rendered by the next draw).
    virtual void refreshText() = 0;
    virtual void toggleLiveUpdate() { mLiveUpdate = !mLiveUpdate; }

    // Once: a background of fractions x (1280, 720) half extents and the text at fontSize.
    bool initialize(Vector2 fractions, int fontSize);
    void draw();
    // Picks the current scene's entity under the pointer (none without a scene or an entity).
    void pickEntity();
    // Forgets the picked entity (a scene switch).
    void reset();
    void setPosition(Vector2 position, Vector2 offset);
    // The text set for showing.
    std::string shownText() const;

    bool mInitialised = false;
    bool mLiveUpdate = false;
    bool mNeedsUpdate = false;        // picked just now: dump it once
    bool mTextDirty = true;           // the shown text must be set and rendered again
    std::stringstream mStream;        // the last dump
    Entity* mPicked = nullptr;        // not owned
    Entity* mShown = nullptr;         // the entity mStream shows
    Sprite* mBackground = nullptr;    // owned
    Text* mText = nullptr;            // owned

protected:
    // Writes the entity's dump into `out`.
    virtual void dump(Entity& entity, std::ostream& out, std::streambuf* consoleBuffer) = 0;
    // The steps both panels share; `echo` also writes each new dump to the real output, and
    // `refreshOnlyWithHistory` keeps a live panel from re-dumping an entity without history.
    void updatePanel(std::streambuf* consoleBuffer, std::streambuf* standardOutput, bool echo,
                     bool refreshOnlyWithHistory);
    void setShownText(const char* emptyText);

private:
    // An entity that left the current scene may be deleted: the panel lets go of it before it
    // could print freed memory.
    void dropEntityThatLeft();
};

class PropertyPanel : public DebugConsolePanel {
public:
    PropertyPanel() : DebugConsolePanel(false) {}
    void update(std::streambuf* consoleBuffer, std::streambuf* standardOutput) override;
    void refreshText() override;
    void toggleLiveUpdate() override;

protected:
    void dump(Entity& entity, std::ostream& out, std::streambuf* consoleBuffer) override;
};

class BufferPanel : public DebugConsolePanel {
public:
    BufferPanel() : DebugConsolePanel(true) {}
    void update(std::streambuf* consoleBuffer, std::streambuf* standardOutput) override;
    void refreshText() override;
    void toggleLiveUpdate() override;

protected:
    void dump(Entity& entity, std::ostream& out, std::streambuf* consoleBuffer) override;
};
