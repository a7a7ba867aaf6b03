// The byte scramble of ".arc" files. Every byte of a file is XOR-ed with a value that depends
// on its position alone, so one routine turns plain marker text into file bytes and back.
// Callers: DataElement (loadFile, saveFile) and the tools that read files without it.
#pragma once
#include <cstddef>
#include <string>

// Scrambles or descrambles `bytes` in place; `start` is the file position of bytes[0].
void scrambleInPlace(std::string& bytes, std::size_t start = 0);
void scrambleInPlace(char* bytes, std::size_t size, std::size_t start = 0);
