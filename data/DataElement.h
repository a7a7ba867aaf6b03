// The tree of the ".arc" data format: every data file of the game (levels, archetypes,
// GlobalData, the save file, sprite-sheet metadata, recordings) is read into and written from
// DataElement trees. An element has a name, string parameters kept in key order, and owned
// children in file order. The format knows nothing of objects; the object reader and writer
// map objects onto elements.
#pragma once
#include "data/ParamMap.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What five marker bytes stand for.
enum DataKeyword {
    DataKeywordOpen = 0,         // an element begins; its name follows
    DataKeywordCloseHeader = 1,  // name and parameters end; children follow
    DataKeywordEnd = 2,          // the current element ends
    DataKeywordParamName = 3,    // a parameter key follows
    DataKeywordParamValue = 4,   // the parameter's value follows
    DataKeywordParamEnd = 5,     // the parameter ends
    DataKeywordUnknown = 6,      // not a marker
};

// True for the ten bytes that occur in the markers; names, keys and values must not hold them.
bool isDataDelimiter(unsigned char byte);
// Classifies a marker buffer; anything but five marker bytes is DataKeywordUnknown.
DataKeyword classifyDataKeyword(const char* bytes, std::size_t size);

// The deepest nesting any reader of the format accepts (a level is about six deep): a file
// nested deeper is refused where it is read, so no walk over a tree read from a file runs deep.
constexpr std::size_t kMaxDataDepth = 256;

// A load problem as a reason for a one-line report: without the "Corrupt Data! " prefix and
// the line end ("Unrecognized keyword!").
std::string dataProblemReason(std::string problem);

class DataElement {
public:
    DataElement() = default;
    // Deep copies: the copy has no parent and no source path.
    DataElement(const DataElement& other);
    // Takes the other's name, parameters and copies of its children; keeps parent and source path.
    DataElement& operator=(const DataElement& other);
    ~DataElement();

    // Reads, descrambles and parses the file; its top-level elements are appended to children.
    // False for a missing or empty file (silently) and for bad data ("Corrupt Data!" and
    // "Error parsing file: " lines); what was read before the error stays attached. Data that
    // ends inside an element (a file cut short) is bad data.
    bool loadFile(const std::string& path, bool relativeToGame);
    // The same, printing nothing: on false `problem` says what was wrong, for a caller that
    // reports the file in one line of its own.
    bool loadFile(const std::string& path, bool relativeToGame, std::string& problem);
    // Serializes, scrambles and writes the tree through a temporary file renamed over the old
    // one. Refuses (one line, nothing written, false) a tree whose names, keys or values hold a
    // delimiter byte, since such a file would read back differently.
    bool saveFile(const std::string& path, bool relativeToGame) const;
    // The same, printing nothing: on false `problem` says what failed.
    bool saveFile(const std::string& path, bool relativeToGame, std::string& problem) const;
    // The form the game's later code calls; the middle argument is not looked at.
    bool saveFile(const std::string& path, bool unused, bool relativeToGame) const;
    // Parses unscrambled marker text into this element, as loadFile does after descrambling.
    // Prints the "Corrupt Data!" line and returns false on bad data.
    bool parse(std::string_view text);
    // The same, printing nothing: on false `problem` holds the "Corrupt Data!" text.
    bool parse(std::string_view text, std::string& problem);
    // Appends the unscrambled marker text of this element and its subtree.
    void serialize(std::string& out) const;

    std::string getParam(const std::string& key, const std::string& fallback) const;
    // The stored value, or null when the key is absent.
    const std::string* findParam(std::string_view key) const;
    // The same as a view, which makes no string of a value as read from a file; it lasts until
    // the parameters change or are looked at as strings.
    std::optional<std::string_view> findParamText(std::string_view key) const { return params.findText(key); }
    void setParam(const std::string& key, const std::string& value);

    // False (and nothing changes) when `element` is already a child; does not detach it elsewhere.
    bool addChild(DataElement* element);
    // Detaches without destroying; false when `element` is not a child.
    bool removeChild(DataElement* element);
    DataElement* createChild();
    void clearChildren();
    // The first child whose name equals `childName` exactly, or null.
    DataElement* findChild(std::string_view childName) const;

    std::string getSourcePath() const { return sourcePath; }
    // The subtree in a tag-like form on standard output.
    void debugPrint() const;

    // An element with `bytes` of room after it in its own block, freed with it: where the reader
    // lays out the parameters it read (ParamMap::adoptRead).
    struct Room {
        std::size_t bytes;
    };
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t size, Room room) { return ::operator new(size + room.bytes); }
    static void operator delete(void* block) noexcept { ::operator delete(block); }
    static void operator delete(void* block, Room) noexcept { ::operator delete(block); }

    // What freeing an element reads comes first, so that it takes few lines of memory.
    std::vector<DataElement*> children;  // owned, in file order
    ParamMap params;                     // in byte-wise key order
    std::string name;
    std::string sourcePath;              // set by a successful loadFile; never copied
    DataElement* parent = nullptr;       // the holder, not owned; null for a root

private:
    void copyChildrenFrom(const DataElement& other);
};
