#include "data/DataElement.h"

#include "core/Files.h"
#include "core/Heap.h"
#include "data/Markers.h"
#include "data/MarkerReader.h"
#include "data/Scramble.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <utility>

namespace {

using markers::kIsDelimiter;
using markers::kSize;

// Writes the header of an element that is not transparent; false for a transparent one (empty
// name, no parameters), whose children stand at its parent's level.
bool writeHeader(const DataElement& element, std::string& out) {
    if (element.name.empty() && element.params.empty())
        return false;
    out.append(markers::kOpen, kSize);
    out += element.name;
    for (const auto& [key, value] : element.params) {
        out.append(markers::kParamName, kSize);
        out += key;
        out.append(markers::kParamValue, kSize);
        out += value;
        out.append(markers::kParamEnd, kSize);
    }
    out.append(markers::kCloseHeader, kSize);
    return true;
}

bool holdsDelimiter(const std::string& text) {
    for (char c : text)
        if (kIsDelimiter[static_cast<unsigned char>(c)])
            return true;
    return false;
}

// Printable form of a text for a message: bytes outside plain ASCII as \xHH.
std::string printable(const std::string& text) {
    std::string result;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '}') {
            result += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            result += hex;
        }
    }
    return result;
}

constexpr const char* kReserved = " holds a byte that the data format reserves";
constexpr std::string_view kUnwritable = "unwritable: ";

// Describes the first name, key or value that the writer would garble, or nothing.
std::optional<std::string> findUnwritableText(const DataElement& root) {
    std::vector<const DataElement*> pending{&root};
    while (!pending.empty()) {
        const DataElement* element = pending.back();
        pending.pop_back();
        if (holdsDelimiter(element->name))
            return "the element name \"" + printable(element->name) + "\"" + kReserved;
        for (const auto& [key, value] : element->params) {
            // A value under an empty key is read back as an error.
            if (key.empty())
                return "the element \"" + printable(element->name) + "\" has an empty key, which does not read back";
            if (holdsDelimiter(key))
                return "the key \"" + printable(key) + "\"" + kReserved;
            if (holdsDelimiter(value))
                return "the value of the key \"" + printable(key) + "\"" + kReserved;
        }
        for (auto it = element->children.rbegin(); it != element->children.rend(); ++it)
            pending.push_back(*it);
    }
    return std::nullopt;
}

// Destroys a list of elements and everything below them without recursion, so a deep tree
// from a hostile file cannot exhaust the stack.
void destroyAll(std::vector<DataElement*> pending) {
    if (pending.empty())
        return;
    // A tree read from a file is spread over megabytes, each element with its parameters (never
    // looked at here): the elements due soon are fetched ahead, their child lists once they are
    // in, and the last child of each once its list is in (it is the next one taken), so that the
    // walk does not wait on memory for each element in turn.
    constexpr std::size_t kElementsAhead = 16, kListsAhead = 8, kLastChildAhead = 4;
    while (!pending.empty()) {
        const std::size_t count = pending.size();
        if (count > kElementsAhead) {
            const char* ahead = reinterpret_cast<const char*>(pending[count - 1 - kElementsAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + sizeof(DataElement) - 1);
        }
        if (count > kListsAhead)
            __builtin_prefetch(pending[count - 1 - kListsAhead]->children.data());
        if (count > kLastChildAhead) {
            const std::vector<DataElement*>& list = pending[count - 1 - kLastChildAhead]->children;
            if (!list.empty()) {
                const char* next = reinterpret_cast<const char*>(list.back());
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);
                __builtin_prefetch(next + sizeof(DataElement) - 1);
            }
        }
        DataElement* element = pending.back();
        pending.pop_back();
        // One at a time: a range insert copies even one child with a call to memmove.
        for (DataElement* child : element->children)
            pending.push_back(child);
        element->children.clear();
        delete element;
    }
    // A tree read from a file lies in arena chunks: let them go back as soon as it is gone.
    privateHeapSettleFrees();
}

} // namespace

bool isDataDelimiter(unsigned char byte) {
    return kIsDelimiter[byte];
}

DataKeyword classifyDataKeyword(const char* bytes, std::size_t size) {
    if (size != kSize)
        return DataKeywordUnknown;
    const auto b = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (b(0) == 0x7D && b(1) == 0x89 && b(3) == 0x89 && b(4) == 0x7D) {
        switch (b(2)) {
        case 0xAE: return DataKeywordOpen;
        case 0xCA: return DataKeywordCloseHeader;
        case 0xB1: return DataKeywordEnd;
        default: return DataKeywordUnknown;
        }
    }
    if (b(0) == 0x8C && b(1) == 0xB6 && b(3) == 0xB6 && b(4) == 0x8C) {
        switch (b(2)) {
        case 0xAB: return DataKeywordParamName;
        case 0xF0: return DataKeywordParamValue;
        case 0xA7: return DataKeywordParamEnd;
        default: return DataKeywordUnknown;
        }
    }
    return DataKeywordUnknown;
}

DataElement::DataElement(const DataElement& other) : params(other.params), name(other.name) {
    copyChildrenFrom(other);
}

DataElement& DataElement::operator=(const DataElement& other) {
    if (this == &other)
        return *this;
    // Copy first: `other` may lie inside this element's own subtree.
    DataElement copy(other);
    clearChildren();
    name = std::move(copy.name);
    params = std::move(copy.params);
    children = std::move(copy.children);
    copy.children.clear();
    for (DataElement* child : children)
        child->parent = this;
    return *this;
}

DataElement::~DataElement() {
    // Each element below is emptied before it is deleted, so only the top one walks.
    if (!children.empty())
        clearChildren();
}

void DataElement::copyChildrenFrom(const DataElement& other) {
    // Iterative deep copy; (source, copy) pairs whose children are still to be copied.
    std::vector<std::pair<const DataElement*, DataElement*>> pending{{&other, this}};
    while (!pending.empty()) {
        auto [source, target] = pending.back();
        pending.pop_back();
        target->children.reserve(source->children.size());
        for (const DataElement* child : source->children) {
            auto* copy = new DataElement;
            copy->name = child->name;
            copy->params = child->params;
            copy->parent = target;
            target->children.push_back(copy);
            pending.emplace_back(child, copy);
        }
    }
}

std::string dataProblemReason(std::string problem) {
    constexpr std::string_view prefix = "Corrupt Data! ";
    if (problem.starts_with(prefix))
        problem.erase(0, prefix.size());
    while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' '))
        problem.pop_back();
    return problem;
}

bool DataElement::loadFile(const std::string& path, bool relativeToGame) {
    std::string problem;
    if (loadFile(path, relativeToGame, problem))
        return true;
    // A missing or empty file is no error of the data and says nothing.
    if (problem.starts_with("Corrupt Data!")) {
        std::cout << problem;
        std::cout << "Error parsing file: " << path << "\n";
    }
    return false;
}

bool DataElement::loadFile(const std::string& path, bool relativeToGame, std::string& problem) {
    std::string bytes = readFile(path, relativeToGame);
    if (bytes.empty()) {
        problem = "missing or empty";
        return false;
    }
    scrambleInPlace(bytes);
    if (!parse(bytes, problem))
        return false;
    sourcePath = path;
    return true;
}

bool DataElement::saveFile(const std::string& path, bool relativeToGame) const {
    std::string problem;
    if (saveFile(path, relativeToGame, problem))
        return true;
    // A write that failed is logged by the file layer; an unwritable tree says why here.
    if (problem.starts_with(kUnwritable))
        std::cout << "Not saving " << path << ": " << problem.substr(kUnwritable.size()) << "\n";
    return false;
}

bool DataElement::saveFile(const std::string& path, bool relativeToGame, std::string& problem) const {
    // Nothing is escaped in the format, so such a text would come back cut or misread.
    if (std::optional<std::string> unwritable = findUnwritableText(*this)) {
        problem = std::string(kUnwritable) + *unwritable;
        return false;
    }
    std::string text;
    serialize(text);
    scrambleInPlace(text);
    // A save cut short by a crash must not load as good: write beside, then rename over.
    return replaceFile(path, text, relativeToGame, problem);
}

bool DataElement::saveFile(const std::string& path, bool /*unused*/, bool relativeToGame) const {
    return saveFile(path, relativeToGame);
}

bool DataElement::parse(std::string_view text) {
    std::string problem;
    if (parse(text, problem))
        return true;
    std::cout << problem;
    return false;
}

bool DataElement::parse(std::string_view text, std::string& problem) {
    // The elements, their lists and texts are cut from arena chunks together: the tree is
    // freed by counting, and many files read and freed in turn leave the C heap no holes.
    HeapArenaScope arena;
    return readMarkerText(text, *this, problem);
}

void DataElement::serialize(std::string& out) const {
    struct Frame {
        const DataElement* element;
        std::size_t next;
        bool written;
    };
    std::vector<Frame> stack;
    stack.push_back({this, 0, writeHeader(*this, out)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.element->children.size()) {
            const DataElement* child = top.element->children[top.next++];
            stack.push_back({child, 0, writeHeader(*child, out)});
        } else {
            if (top.written)
                out.append(markers::kEnd, kSize);
            stack.pop_back();
        }
    }
}

std::string DataElement::getParam(const std::string& key, const std::string& fallback) const {
    auto it = params.find(key);
    return it != params.end() ? it->second : fallback;
}

const std::string* DataElement::findParam(std::string_view key) const {
    auto it = params.find(key);
    return it != params.end() ? &it->second : nullptr;
}

void DataElement::setParam(const std::string& key, const std::string& value) {
    params.insert_or_assign(key, value);
}

bool DataElement::addChild(DataElement* element) {
    if (!element)
        return false;
    for (DataElement* child : children)
        if (child == element)
            return false;
    element->parent = this;
    children.push_back(element);
    return true;
}

bool DataElement::removeChild(DataElement* element) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == element) {
            children.erase(it);
            element->parent = nullptr;
            return true;
        }
    }
    return false;
}

DataElement* DataElement::createChild() {
    auto* element = new DataElement;
    element->parent = this;
    children.push_back(element);
    return element;
}

void DataElement::clearChildren() {
    std::vector<DataElement*> old;
    old.swap(children);
    destroyAll(std::move(old));
}

DataElement* DataElement::findChild(std::string_view childName) const {
    for (DataElement* child : children)
        if (child->name == childName)
            return child;
    return nullptr;
}

void DataElement::debugPrint() const {
    std::string out;
    const auto header = [&out](const DataElement& element) {
        out += '<';
        out += element.name;
        out += ' ';
        for (const auto& [key, value] : element.params) {
            out += key;
            out += "='";
            out += value;
            out += "' ";
        }
        if (element.children.empty())
            out += '/';
        out += ">\n";
    };
    struct Frame {
        const DataElement* element;
        std::size_t next;
    };
    std::vector<Frame> stack{{this, 0}};
    header(*this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.element->children.size()) {
            const DataElement* child = top.element->children[top.next++];
            // A tab stands only before the first line of each child's dump.
            out += '\t';
            header(*child);
            stack.push_back({child, 0});
        } else {
            if (!top.element->children.empty()) {
                out += '<';
                out += top.element->name;
                out += "/>\n";
            }
            stack.pop_back();
        }
    }
    std::cout << out;
}
