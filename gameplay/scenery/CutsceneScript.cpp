/*
 * Turns the text of a cutscene script into a list of commands, a list of sounds to load and a
 * replay flag. parseCutsceneScript cuts the text into lines, takes the first three characters as
 * the keyword and gives the rest to an ArgumentReader, which parseCommand consumes from left to
 * right. Sound loads and the replay flag apply to the whole script, so the line loop handles them
 * itself. Lines with a known keyword but bad arguments are reported by number, while lines with an
 * unknown keyword are passed over silently.
 */
#include "gameplay/scenery/CutsceneScript.h"

#include "core/Files.h"

#include <charconv>
#include <optional>

namespace {

// Reads the arguments of one line from left to right; every read fails on a missing or
// malformed value, which drops the line.
class ArgumentReader {
public:
    // Holds only a view, so the script text must outlive the reader.
    explicit ArgumentReader(std::string_view args) : mRest(args) {}

    std::optional<std::int32_t> integer() {
        std::int32_t value = 0;
        // from_chars skips no leading blanks and refuses a plus sign, so arguments must be
        // separated by exactly one blank. It stops at the first character that does not fit, and a
        // number too large for 32 bits is an error.
        const auto [end, error] = std::from_chars(mRest.data(), mRest.data() + mRest.size(), value);
        if (error != std::errc())
            return std::nullopt;
        advanceTo(end);
        return value;
    }
    std::optional<float> number() {
        float value = 0.0f;
        // The decimal sign is a point in every locale, and exponents such as 1e3 are read. The
        // words inf and nan also count as numbers, so callers that need a range have to test for
        // it.
        const auto [end, error] =
            std::from_chars(mRest.data(), mRest.data() + mRest.size(), value, std::chars_format::general);
        if (error != std::errc())
            return std::nullopt;
        advanceTo(end);
        return value;
    }
    std::optional<Vector2> vector() {
        // The form is x,y without blanks, as in 120,-40. A blank after the comma makes the second
        // number fail.
        const auto x = number();
        if (!x || !literal(','))
            return std::nullopt;
        const auto y = number();
        if (!y)
            return std::nullopt;
        return Vector2(*x, *y);
    }
    // Characters up to the next blank (or the end), at least one.
    std::optional<std::string> word() {
        std::size_t length = 0;
        while (length < mRest.size() && mRest[length] != ' ' && mRest[length] != '\r')
            ++length;
        if (length == 0)
            return std::nullopt;
        std::string value(mRest.substr(0, length));
        mRest.remove_prefix(length);
        return value;
    }
    std::optional<bool> flag() {
        if (mRest.empty())
            return std::nullopt;
        // One character is consumed whatever it is, and only 1 means true.
        const bool value = mRest.front() == '1';
        mRest.remove_prefix(1);
        return value;
    }
    // The text between the first double quote and the next one (or the end of the line).
    std::optional<std::string> quoted() {
        const std::size_t open = mRest.find('"');
        if (open == std::string_view::npos)
            return std::nullopt;
        std::string_view inside = mRest.substr(open + 1);
        const std::size_t close = inside.find('"');
        if (close == std::string_view::npos) {
            // In a file with CRLF line ends, a text without its closing quote would otherwise keep
            // the carriage return as its last character.
            if (!inside.empty() && inside.back() == '\r')
                inside.remove_suffix(1);
            mRest = {};
            return std::string(inside);
        }
        mRest = inside.substr(close + 1);
        return std::string(inside.substr(0, close));
    }
    bool blank() { return literal(' '); }

private:
    bool literal(char c) {
        if (mRest.empty() || mRest.front() != c)
            return false;
        mRest.remove_prefix(1);
        return true;
    }
    void advanceTo(const char* end) { mRest.remove_prefix(static_cast<std::size_t>(end - mRest.data())); }

    std::string_view mRest;
};

// runCommands subtracts 1 from these numbers and indexes the four portrait slots without a check
// of its own, so this range must match the number of slots there.
bool validPortrait(std::int32_t number) {
    return number >= 1 && number <= 4;
}

// "pla" and "ppa": number name framerate loop interrupt.
std::optional<CutsceneCommand> animationCommand(CutsceneCommandKind kind, ArgumentReader& in) {
    // For example, "pla 12 walk 10 1 0" plays the animation walk on entity 12 at framerate 10,
    // looping and without interrupt. For "ppa" the first number is a portrait instead.
    CutsceneCommand command;
    command.kind = kind;
    const auto number = in.integer();
    if (!number || !in.blank())
        return std::nullopt;
    const auto name = in.word();
    if (!name || !in.blank())
        return std::nullopt;
    const auto framerate = in.integer();
    if (!framerate || !in.blank())
        return std::nullopt;
    const auto loop = in.flag();
    if (!loop || !in.blank())
        return std::nullopt;
    const auto interrupt = in.flag();
    if (!interrupt)
        return std::nullopt;
    command.number = *number;
    command.text = *name;
    command.framerate = *framerate;
    command.flag = *loop;
    command.interrupt = *interrupt;
    return command;
}

// One line's command, or nothing for a line that makes none (also "snd" and "alr", which the
// caller handles, and malformed lines).
std::optional<CutsceneCommand> parseCommand(std::string_view keyword, ArgumentReader& in) {
    CutsceneCommand command;
    if (keyword == "slp") {
        command.kind = CutsceneSleep;
        const auto seconds = in.number();
        // A pause of no time (0, negative, NaN) never ended and one of 1e30 never does: the
        // walker stayed locked with the HUD hidden.
        if (!seconds || !(*seconds > 0.0f && *seconds <= kMaxCutsceneSleep))
            return std::nullopt;
        command.value = *seconds;
    } else if (keyword == "pla" || keyword == "ppa") {
        auto parsed = animationCommand(keyword == "pla" ? CutscenePlay : CutscenePortraitPlay, in);
        // Only "ppa" is held to 1 to 4; in "pla" the number is an entity id.
        if (parsed && parsed->kind == CutscenePortraitPlay && !validPortrait(parsed->number))
            return std::nullopt;
        return parsed;
    } else if (keyword == "mov" || keyword == "cam") {
        command.kind = keyword == "mov" ? CutsceneMoveEntity : CutsceneCamera;
        // Apart from the id, the two lines read alike: "mov 7 120,-40 60" moves entity 7 and "cam
        // 120,-40 60" the camera. The vector is a distance, not a destination; this one is about
        // 126 units long and takes about 2.1 seconds.
        if (command.kind == CutsceneMoveEntity) {
            const auto id = in.integer();
            if (!id || !in.blank())
                return std::nullopt;
            command.number = *id;
        }
        const auto distance = in.vector();
        if (!distance || !in.blank())
            return std::nullopt;
        const auto speed = in.number();
        if (!speed)
            return std::nullopt;
        command.vector = *distance;
        command.value = *speed;
    } else if (keyword == "tdw" || keyword == "ovr") {
        command.kind = keyword == "tdw" ? CutsceneDialogWindow : CutsceneOverlay;
        const auto shown = in.flag();
        if (!shown)
            return std::nullopt;
        command.flag = *shown;
    } else if (keyword == "tpt") {
        command.kind = CutscenePortrait;
        const auto portrait = in.integer();
        if (!portrait || !validPortrait(*portrait) || !in.blank())
            return std::nullopt;
        const auto shown = in.flag();
        if (!shown)
            return std::nullopt;
        command.number = *portrait;
        command.flag = *shown;
    } else if (keyword == "txt") {
        command.kind = CutsceneText;
        auto text = in.quoted();
        if (!text)
            return std::nullopt;
        // A command cannot span lines, so the bar stands for a line break: "Hi|there" is laid out
        // as two lines in the dialog.
        for (char& c : *text)
            if (c == '|')
                c = '\n';
        command.text = *text;
    } else if (keyword == "cmz") {
        command.kind = CutsceneZoom;
        // The zoom's range is not tested here; runCommands refuses values that are not above 0
        // when the command runs.
        const auto zoom = in.number();
        if (!zoom || !in.blank())
            return std::nullopt;
        const auto speed = in.number();
        if (!speed)
            return std::nullopt;
        command.value = *zoom;
        command.speed = *speed;
    } else if (keyword == "ply") {
        command.kind = CutsceneSoundPlay;
        const auto key = in.integer();
        if (!key || !in.blank())
            return std::nullopt;
        const auto volume = in.number();
        if (!volume)
            return std::nullopt;
        command.number = *key;
        command.value = *volume;
    } else if (keyword == "stp") {
        command.kind = CutsceneSoundStop;
        const auto key = in.integer();
        if (!key)
            return std::nullopt;
        command.number = *key;
    } else {
        return std::nullopt;
    }
    return command;
}

// Tells a malformed command from a line that is no command at all. A new keyword must be added
// here as well as in parseCommand, or its malformed lines go unreported. "alr" is absent because
// the line loop accepts it before asking.
bool knownKeyword(std::string_view keyword) {
    for (const char* known : {"slp", "pla", "mov", "tdw", "tpt", "ppa", "txt", "cam", "cmz", "snd", "ply", "stp", "ovr"})
        if (keyword == known)
            return true;
    return false;
}

} // namespace

CutsceneScript parseCutsceneScript(std::string_view text) {
    CutsceneScript script;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counts from 1 and includes blank lines, so the reported numbers match those in a text
        // editor.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A line shorter than keyword and separator (a blank line, a bare "alr") used to make the
        // reader search for its end inside the next line, which was skipped with it.
        const std::string_view keyword = line.substr(0, 3);
        // Tested before the length check, since this keyword takes no arguments and may stand
        // alone on its line.
        if (keyword == "alr") {
            script.replayAfterRestart = true;
            continue;
        }
        if (line.size() < 4) {
            if (knownKeyword(keyword))
                script.badLines.push_back(lineNumber);
            continue;
        }
        // Skips the three letters and the separator after them.
        ArgumentReader in(line.substr(4));
        if (keyword == "snd") {
            const auto file = in.quoted();
            // The key is read only if the file name and the blank were, so a key that is present
            // guarantees that file may be dereferenced below.
            const auto key = file && in.blank() ? in.integer() : std::nullopt;
            // A sound outside the game folder is never opened.
            if (key && isSafeDataPath(*file))
                script.sounds.push_back({*file, *key});
            else
                script.badLines.push_back(lineNumber);
            continue;
        }
        if (auto command = parseCommand(keyword, in))
            script.commands.push_back(std::move(*command));
        else if (knownKeyword(keyword))
            script.badLines.push_back(lineNumber);
    }
    return script;
}
