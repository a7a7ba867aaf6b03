// Reads the unscrambled marker text of ".arc" data into a DataElement tree: the work behind
// DataElement::parse. Headers as the writer writes them are built straight from the text, their
// parameters kept as the texts read (ParamMap::adoptRead); anything else goes through the format's
// byte-by-byte state machine, which keeps every quirk stored files may rely on and gives every
// "Corrupt Data!" message.
#pragma once
#include <string>
#include <string_view>

class DataElement;

enum class MarkerPath {
    Direct,        // headers in the writer's form built straight from the text (the reader's own)
    StateMachine,  // every byte through the state machine: what the direct path must equal
};

// Appends the elements of `text` to root's children. False on bad data, with the
// "Corrupt Data!" text in `problem`; what was read before the fault stays attached.
bool readMarkerText(std::string_view text, DataElement& root, std::string& problem,
                    MarkerPath path = MarkerPath::Direct);
