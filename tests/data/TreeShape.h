// A compact picture of an element tree for comparisons: name(key=value,...)[children].
#pragma once
#include "data/DataElement.h"

#include <string>
#include <vector>

// Recurses depth first. Every parameter ends in a comma, the last one too: a node a with x=1 and
// one child b gives "a(x=1,)[b()[]]".
inline std::string treeShape(const DataElement& element) {
    std::string out = element.name + "(";
    for (const auto& [key, value] : element.params)
        out += key + "=" + value + ",";
    out += ")[";
    for (const DataElement* child : element.children)
        out += treeShape(*child);
    return out + "]";
}

// Direct children only, in stored order, repeated names included.
inline std::vector<std::string> childNames(const DataElement& element) {
    std::vector<std::string> names;
    for (const DataElement* child : element.children)
        names.push_back(child->name);
    return names;
}
