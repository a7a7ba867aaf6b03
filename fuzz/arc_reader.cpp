// Fuzz target of the ".arc" reader: any bytes as a data file's contents are descrambled and
// parsed as DataElement::loadFile does. No input may crash, hang or leak; and whatever parses
// must serialize to a text that parses back to the same text.
#include "data/DataElement.h"
#include "data/Scramble.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Trees with an empty key are refused by saveFile, since such a file does not read back.
bool hasEmptyKey(const DataElement& root) {
    std::vector<const DataElement*> pending{&root};
    while (!pending.empty()) {
        const DataElement* element = pending.back();
        pending.pop_back();
        if (element->params.count(""))
            return true;
        pending.insert(pending.end(), element->children.begin(), element->children.end());
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    scrambleInPlace(bytes);
    DataElement root;
    if (!root.parse(bytes) || hasEmptyKey(root))
        return 0;
    std::string once;
    root.serialize(once);
    DataElement again;
    if (!again.parse(once))
        __builtin_trap();
    std::string twice;
    again.serialize(twice);
    if (twice != once)
        __builtin_trap();
    return 0;
}
