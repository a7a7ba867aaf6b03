// fernwick-arc: the data tool. Packs the readable text form of an element tree into an ".arc"
// file and dumps an ".arc" file back to text, so every shipped data file is kept as reviewable
// text and rebuilt by the build.
//
//     fernwick-arc pack IN.arc.txt OUT.arc
//     fernwick-arc dump IN.arc [OUT.arc.txt]     (standard output without OUT)
#include "core/Files.h"
#include "data/ArcText.h"
#include "data/DataElement.h"

#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: fernwick-arc pack IN.arc.txt OUT.arc\n"
                 "       fernwick-arc dump IN.arc [OUT.arc.txt]\n";
    return 2;
}

int pack(const std::string& input, const std::string& output) {
    const std::string text = readFile(input, false);
    // No engine runs here, so the helpers take paths as given.
    if (text.empty() && !fileExists(input)) {
        std::cerr << input << ": cannot be read\n";
        return 1;
    }
    DataElement root;
    std::string error;
    if (!textToArc(text, root, error)) {
        std::cerr << input << ": " << error << "\n";
        return 1;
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
    if (command == "pack" && argc == 4)
        return pack(argv[2], argv[3]);
    if (command == "dump" && (argc == 3 || argc == 4)) {
        const std::string output = argc == 4 ? argv[3] : "";
        return dump(argv[2], argc == 4 ? &output : nullptr);
    }
    return usage();
}
