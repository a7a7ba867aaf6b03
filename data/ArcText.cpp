/*
 * Converts a DataElement tree to indented text and back. arcToText walks the tree with its own
 * stack and appends names, keys and values through appendLabel and appendQuoted; textToArc runs a
 * TextReader, which makes one pass over the text and adds elements below the given root. Both
 * directions share isBareByte, which decides what may stand without quotes, so a change to it
 * alters what is written and what is accepted. The root stands for the file: its own name and
 * parameters are not written.
 */
#include "data/ArcText.h"

#include "data/DataElement.h"

#include <cstdio>
#include <vector>

namespace {

// Space, '#', '=', quotes and braces must stay out of this set, because the reader ends a bare
// word at the first byte outside it.
bool isBareByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == ':' || c == ',' || c == '+' || c == '-' || c == '/';
}

// Length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    // The cast matters: where char is signed, bytes from 0x80 up would compare as negative
    // numbers.
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // These bounds apply to the second byte only. They narrow after four lead bytes: E0 and F0 to
    // refuse overlong forms, ED to refuse surrogates, F4 to refuse code points above U+10FFFF. So
    // E0 9F 80 yields 0, while E0 A0 80 yields 3.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and byte() below never reads
    // past the end.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Well-formed UTF-8 is copied whole so it stays readable. Control bytes, 0x7F and bytes of broken
// sequences are written one at a time as \xHH, which is how arbitrary bytes survive.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (std::size_t length = c >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text, i, length);
            i += length;
            continue;
        } else {
            // Room for the backslash, the x, two digits and the closing null. The reader takes
            // exactly two digits, so byte 0x01 followed by the letter A, written \x01A, reads back
            // as those two bytes.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        ++i;
    }
    out += '"';
}

void appendLabel(std::string& out, std::string_view text) {
    // An empty text is written as "", since the reader refuses an empty bare word.
    bool bare = !text.empty();
    for (char c : text)
        bare = bare && isBareByte(static_cast<unsigned char>(c));
    if (bare)
        out += text;
    else
        appendQuoted(out, text);
}

void appendHeader(std::string& out, const DataElement& element, std::size_t depth) {
    const std::string indent(depth * 4, ' ');
    out += indent;
    appendLabel(out, element.name);
    // An element with neither parameters nor children is closed on its own line, and arcToText
    // must then write no closing brace for it. Its test before the push has to match this one.
    if (element.params.empty() && element.children.empty()) {
        out += " {}\n";
        return;
    }
    out += " {\n";
    for (const auto& [key, value] : element.params) {
        out += indent;
        out += "    ";
        appendLabel(out, key);
        out += " = ";
        appendQuoted(out, value);
        out += '\n';
    }
}

// Reads one text in a single forward pass; mPos only moves ahead. The first error ends the read,
// and elements added before it remain below the root.
class TextReader {
public:
    TextReader(std::string_view text, std::string& error) : mText(text), mError(error) {}

    bool read(DataElement& root) {
        // The innermost open element. '{' moves it down to a new child and '}' moves it back up
        // through parent, so nesting needs no recursion.
        DataElement* current = &root;
        std::size_t depth = 0;
        std::string label;
        while (skipSpace()) {
            const char c = mText[mPos];
            if (c == '}') {
                if (current == &root)
                    return fail("'}' without an open element");
                current = current->parent;
                --depth;
                ++mPos;
                continue;
            }
            if (!readWord(label))
                return false;
            if (!skipSpace())
                return fail("the text ends after a name");
            if (mText[mPos] == '{') {
                ++mPos;
                // Counts open elements below the root, and is checked before the child is created.
                if (++depth > kMaxDataDepth)
                    return fail("the elements nest more than " + std::to_string(kMaxDataDepth) + " deep");
                DataElement* child = current->createChild();
                child->name = label;
                current = child;
            } else if (mText[mPos] == '=') {
                ++mPos;
                if (current == &root)
                    return fail("a parameter outside any element");
                std::string value;
                if (!skipSpace())
                    return fail("a parameter without a value");
                if (!readWord(value))
                    return false;
                // emplace does not replace an existing key, so a failed insertion is what reveals
                // the duplicate.
                if (!current->params.emplace(label, value).second)
                    return fail("the key \"" + label + "\" twice in one element");
            } else {
                return fail("expected '{' or '=' after a name");
            }
        }
        if (current != &root)
            return fail("the text ends inside an element");
        return true;
    }

private:
    // Returns false so that callers can report and leave in one statement. The line is the one
    // reached by reading, which for an unclosed quote is the last line of the text.
    bool fail(const std::string& message) {
        mError = "line " + std::to_string(mLine) + ": " + message;
        return false;
    }

    // Skips blanks and comments; false at the end of the text.
    bool skipSpace() {
        while (mPos < mText.size()) {
            const char c = mText[mPos];
            if (c == '\n') {
                ++mLine;
                ++mPos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++mPos;
            } else if (c == '#') {
                // Stops on the newline without consuming it, so the next round counts the line.
                while (mPos < mText.size() && mText[mPos] != '\n')
                    ++mPos;
            } else {
                return true;
            }
        }
        return false;
    }

    // Reads a bare or quoted word into `word`, replacing its content. The caller must have had
    // true from skipSpace, because the first byte is read without a bounds check.
    bool readWord(std::string& word) {
        word.clear();
        if (mText[mPos] != '"') {
            while (mPos < mText.size() && isBareByte(static_cast<unsigned char>(mText[mPos])))
                word += mText[mPos++];
            // An empty word means the first byte was not a bare one and mPos has not moved, so
            // mText[mPos] is still valid for the message.
            return word.empty() ? fail(std::string("unexpected '") + mText[mPos] + "'") : true;
        }
        ++mPos;
        while (mPos < mText.size()) {
            const char c = mText[mPos++];
            if (c == '"')
                return true;
            // A quoted text may run over several lines; the newline is kept in the word and still
            // counted.
            if (c == '\n')
                ++mLine;
            if (c != '\\') {
                word += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unclosed quote.
            if (mPos >= mText.size())
                break;
            const char escaped = mText[mPos++];
            switch (escaped) {
            case '"':
            case '\\': word += escaped; break;
            case 'n': word += '\n'; break;
            case 'r': word += '\r'; break;
            case 't': word += '\t'; break;
            case 'x': {
                int value = 0;
                for (int k = 0; k < 2; ++k) {
                    // At the end of the text the null stands in as a byte that is no hexadecimal
                    // digit, so a cut escape fails below.
                    const char h = mPos < mText.size() ? mText[mPos++] : '\0';
                    const int digit = h >= '0' && h <= '9' ? h - '0'
                                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                             : -1;
                    if (digit < 0)
                        return fail("\\x needs two hexadecimal digits");
                    // For \x4a the value goes from 4 to 4 * 16 + 10 = 74, the letter J.
                    value = value * 16 + digit;
                }
                word += static_cast<char>(value);
                break;
            }
            default: return fail(std::string("unknown escape \\") + escaped);
            }
        }
        return fail("a quoted text that does not end");
    }

    std::string_view mText;
    // Written only by fail(), so a successful read leaves the caller's string as it was.
    std::string& mError;
    std::size_t mPos = 0;
    int mLine = 1;
};

} // namespace

// Uses an explicit stack, so a deep tree does not use up the call stack.
std::string arcToText(const DataElement& root) {
    std::string out;
    struct Frame {
        const DataElement* element;
        std::size_t next;
    };
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.element->children.size()) {
            // next is advanced before the push below, which may move the frames and leave `top`
            // dangling.
            const DataElement* child = top.element->children[top.next++];
            // Depth below the root: the stack holds the root and every open ancestor.
            appendHeader(out, *child, stack.size() - 1);
            if (!child->params.empty() || !child->children.empty())
                stack.push_back({child, 0});
        } else {
            if (stack.size() > 1) {
                // The element being closed is still on the stack along with the root, hence the 2:
                // a top-level element closes at size 2 with no indent, matching its header.
                out += std::string((stack.size() - 2) * 4, ' ');
                out += "}\n";
            }
            stack.pop_back();
        }
    }
    return out;
}

bool textToArc(std::string_view text, DataElement& root, std::string& error) {
    return TextReader(text, error).read(root);
}
