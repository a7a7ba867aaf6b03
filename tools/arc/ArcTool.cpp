// fernwick-arc: the data tool. Packs the readable text form of an element tree into an ".arc"
// file and dumps an ".arc" file back to text, so every shipped data file is kept as reviewable
// text and rebuilt by the build.
//
//     fernwick-arc pack IN.arc.txt [MORE.txt ...] OUT.arc   (the inputs' elements in order)
//     fernwick-arc dump IN.arc [OUT.arc.txt]     (standard output without OUT)
//     fernwick-arc plain IN.arc.txt [MORE.txt ...] OUT   (as pack, but not scrambled: the
//                                                        marker text the fuzz targets take)
#include "core/Files.h"
#include "data/ArcText.h"
#include "data/DataElement.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: fernwick-arc pack IN.arc.txt [MORE.txt ...] OUT.arc\n"
                 "       fernwick-arc dump IN.arc [OUT.arc.txt]\n"
                 "       fernwick-arc plain IN.arc.txt [MORE.txt ...] OUT\n";
    return 2;
}

// Reads one text form and moves its top-level elements to the end of `root`.
bool appendText(const std::string& input, DataElement& root) {
    const std::string text = readFile(input, false);
    // No engine runs here, so the helpers take paths as given.
    if (text.empty() && !fileExists(input)) {
        std::cerr << input << ": cannot be read\n";
        return false;
    }
    DataElement part;
    std::string error;
    if (!textToArc(text, part, error)) {
        std::cerr << input << ": " << error << "\n";
        return false;
    }
    while (!part.children.empty()) {
        DataElement* child = part.children.front();
        part.removeChild(child);
        root.addChild(child);
    }
    return true;
}

int pack(const std::vector<std::string>& inputs, const std::string& output, bool scrambled) {
    DataElement root;
    for (const std::string& input : inputs)
        if (!appendText(input, root))
            return 1;
    if (!scrambled) {
        std::string text;
        root.serialize(text);
        return replaceFile(output, text, false) ? 0 : 1;
    }
    // saveFile refuses, with its own line, a text the format cannot hold.
    if (!root.saveFile(output, false)) {
        std::cerr << output << ": not written\n";
        return 1;
    }
    return 0;
}

int dump(const std::string& input, const std::string* output) {
    DataElement root;
    if (!root.loadFile(input, false)) {
        std::cerr << input << ": not a readable .arc file\n";
        return 1;
    }
    const std::string text = arcToText(root);
    if (!output) {
        std::cout << text;
        return 0;
    }
    if (!replaceFile(*output, text, false)) {
        std::cerr << *output << ": not written\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if ((command == "pack" || command == "plain") && argc >= 4)
        return pack(std::vector<std::string>(argv + 2, argv + argc - 1), argv[argc - 1], command == "pack");
    if (command == "dump" && (argc == 3 || argc == 4)) {
        const std::string output = argc == 4 ? argv[3] : "";
        return dump(argv[2], argc == 4 ? &output : nullptr);
    }
    return usage();
}
