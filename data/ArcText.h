// The readable text form of ".arc" element trees, in which the shipped data files are kept in
// the repository and reviewed; the data tool (tools/arc) packs it into ".arc" and dumps ".arc"
// back. Every byte a name, key or value may hold survives the round trip.
//
//     # a comment
//     Scene {
//         cameraZoom = "1.000000"
//         entityContainer {
//             "Data:" {}
//         }
//     }
//
// Names and keys stand bare when they are made of letters, digits and _ . : , + - /, else in
// double quotes; values are quoted in the dump (bare is accepted). Inside quotes, \" \\ \n \r
// \t and \xHH stand for bytes; other bytes stand for themselves.
#pragma once
#include <string>
#include <string_view>

class DataElement;

// The children of `root` (the top-level elements of a file) as text.
std::string arcToText(const DataElement& root);
// Appends the elements of `text` to root's children. False, with "line N: ..." in `error`, when
// the text does not read; a key twice in one element is an error.
bool textToArc(std::string_view text, DataElement& root, std::string& error);
