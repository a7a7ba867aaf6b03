// The Object Properties window: rows of widgets generated from the property table of the
// primary selection (or of its graphic), each writing back through the same table entry the
// data reader uses, in pages of 27 rows; under them the archetype-name box and its buttons.
#include "editor/Editor.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "core/Files.h"
#include "data/ValueText.h"
#include "editor/UITextBox.h"
#include "graphics/FontTexture.h"
#include "graphics/Graphic.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"
#include "scene/Entity.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace {

// Rows are placed by their centre, one step apart, and a page shift is kPageHeight / kRowStep =
// 600 / 24 = 25 steps. Changing one without the other so that the quotient is no whole number
// would set the rows of later pages off the grid of the first.
constexpr float kRowStep = 24.0f;
// 25 rows a page: a 27th row ran under the Prev and Next buttons.
constexpr float kPageHeight = 600.0f;
// The smallest size a row's name is drawn at; a longer name is cut.
constexpr float kSmallestLabel = 0.18f;

// Writes six decimals with a '.' whatever the locale, which cutDecimals and the zero trimming in
// showPropertyInTextBox rely on. A float always fits the buffer: at most 39 digits, a sign, the
// point and six decimals make 47 characters. A value that does not fit gives "0".
std::string fixedText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool isSoundRow(const PropertyEntry& entry) {
    return entry.kind == PropertyKindCustom && entry.elementKind == PropertyKindSound;
}

// The sound of a sound member, made (a Sound or a StreamingSound by the row's flag) when empty.
SoundBase* soundOf(const PropertyEntry& entry, Serializable& object) {
    // All three are needed: without the getter there is nothing to read, and without the setter a
    // newly made sound could not be kept.
    if (!entry.member || !entry.member->shared || !entry.member->setShared)
        return nullptr;
    std::shared_ptr<Serializable> held = entry.member->shared(object);
    if (!held) {
        if (entry.isSampleSound == 1)
            held = std::make_shared<Sound>();
        else
            held = std::make_shared<StreamingSound>();
        entry.member->setShared(object, held);
        // Read back from the member, so the caller gets the sound the object really holds and not
        // merely the one offered to it.
        held = entry.member->shared(object);
    }
    // The pointer is borrowed: held ends with this function, so the sound lives on through the
    // member's own reference. Null when the member holds something that is no SoundBase.
    return dynamic_cast<SoundBase*>(held.get());
}

// The result points into the table passed in and is valid no longer than that table. The first
// entry wins if a name occurs twice; null means no such name.
const PropertyEntry* findEntry(const PropertyTable& table, const std::string& name) {
    for (const PropertyEntry& entry : table)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// Unsigned decimal as the panel reads it: blanks skipped, a minus sign wraps modulo 2^32, the
// digits at the start taken; no value without digits or beyond 32 bits.
std::optional<std::uint32_t> readPanelUnsigned(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return std::nullopt;
    bool negative = false;
    if (text[at] == '-' || text[at] == '+') {
        negative = text[at] == '-';
        ++at;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // The range is checked before the sign is applied, so "-1" becomes 4294967295 and
    // "-4294967295" becomes 1, while "4294967296" is refused with either sign. A second sign, as
    // in "--5", leaves no digits at the start and is refused too.
    if (error != std::errc() || value > 0xFFFFFFFFull)
        return std::nullopt;
    // Where the digits stop is ignored on purpose: "12abc" reads as 12.
    static_cast<void>(end);
    const auto narrow = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - narrow) : narrow;
}

// Null for an entry of another kind, which keeps the radio handler from writing a bool over a
// member of a different type.
bool* boolAt(const PropertyEntry& entry, Serializable& object) {
    return entry.kind == PropertyKindBool ? static_cast<bool*>(entry.member->address(object)) : nullptr;
}

} // namespace

std::string readablePropertyName(const std::string& key) {
    // "mNextLoop" reads "Next loop", "sound.file" "Sound file": the member's prefix goes, and
    // each capital starts a new word.
    std::string words;
    std::size_t start = 0;
    // One pass for each part between dots. The last part sets start to size + 1, which ends the
    // loop; an empty key makes one pass with an empty part and returns an empty string.
    while (start <= key.size()) {
        std::size_t end = key.find('.', start);
        if (end == std::string::npos)
            end = key.size();
        std::string part = key.substr(start, end - start);
        start = end + 1;
        // The prefix goes only when a capital follows, so "mNextLoop" loses its m but a name such
        // as "mass" stays whole.
        if (part.size() > 1 && part[0] == 'm' && std::isupper(static_cast<unsigned char>(part[1])))
            part.erase(0, 1);
        for (std::size_t i = 0; i < part.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(part[i]);
            const bool capital = std::isupper(c) != 0;
            const bool afterLower = i > 0 && std::islower(static_cast<unsigned char>(part[i - 1]));
            // A space goes before each later part and before a capital that follows a lower-case
            // letter. In "NextLoop" the L follows t, giving "Next loop"; a capital after another
            // capital starts no new word.
            if (!words.empty() && (i == 0 || (capital && afterLower)))
                words += ' ';
            words += words.empty() ? static_cast<char>(std::toupper(c))
                                   : (capital && afterLower ? static_cast<char>(std::tolower(c)) : part[i]);
        }
    }
    return words;
}

// Cuts and does not round at the wanted place: 1.999 with two places shows "1.99". The text has
// six decimals, so asking for more than six gives no extra digits. Infinity and NaN have no point
// and come back whole.
std::string cutDecimals(float value, int places) {
    const std::string text = fixedText(value);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    return text.substr(0, point + 1 + static_cast<std::size_t>(places));
}

// Fills the box from the member's present value, so calling it after a refused edit puts the old
// value back. Kinds without a case here, such as bool and the vectors, leave the box untouched.
void showPropertyInTextBox(const PropertyEntry& entry, Serializable& object, UITextBox& box) {
    void* at = entry.member ? entry.member->address(object) : nullptr;
    if (!at)
        return;
    switch (entry.kind) {
    case PropertyKindUInt:
        box.setText(std::to_string(*static_cast<std::uint32_t*>(at)));
        break;
    case PropertyKindInt:
        box.setText(std::to_string(*static_cast<std::int32_t*>(at)));
        break;
    case PropertyKindFloat:
    case PropertyKindDouble: {
        std::string text = fixedText(entry.kind == PropertyKindFloat ? *static_cast<float*>(at)
                                                                      : *static_cast<double*>(at));
        // The point stops the trimming before it reaches the whole part: "100.000000" shrinks to
        // "100." and then to "100", "1.500000" to "1.5". The size test keeps a lone "0" from
        // becoming empty.
        while (text.size() >= 2 && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        box.setText(text);
        break;
    }
    case PropertyKindString:
        box.setText(*static_cast<std::string*>(at));
        break;
    default:
        break;
    }
}

// Parses first and writes after, so text that does not parse leaves the member as it was and
// returns false. Strings take any text, even an empty one. Bools and vectors are refused here,
// since they are edited through boolAt and by component.
bool setPropertyFromString(Serializable& object, const PropertyEntry& entry, const std::string& text) {
    void* at = entry.member ? entry.member->address(object) : nullptr;
    if (!at)
        return false;
    switch (entry.kind) {
    case PropertyKindUInt:
        if (std::optional<std::uint32_t> value = readPanelUnsigned(text)) {
            *static_cast<std::uint32_t*>(at) = *value;
            return true;
        }
        return false;
    case PropertyKindFloat:
        if (std::optional<float> value = parseFloat(text)) {
            *static_cast<float*>(at) = *value;
            return true;
        }
        return false;
    case PropertyKindDouble:
        if (std::optional<double> value = parseDouble(text)) {
            *static_cast<double*>(at) = *value;
            return true;
        }
        return false;
    case PropertyKindInt:
        if (std::optional<std::int32_t> value = parseInt32(text)) {
            *static_cast<std::int32_t*>(at) = *value;
            return true;
        }
        return false;
    case PropertyKindString:
        *static_cast<std::string*>(at) = text;
        return true;
    default:
        return false;
    }
}

// Picks one component by the last letter of the key and takes the part at the same place in a
// comma-separated text. With a key ending in ".g" and "1,2,3,4" the component is 1, the search
// starts after the first comma, and 2 is stored.
bool setVectorComponent(Serializable& object, const PropertyEntry& entry, const std::string& key,
                        const std::string& text) {
    if (key.empty() || (entry.kind != PropertyKindVector2 && entry.kind != PropertyKindVector4))
        return false;
    std::size_t component = 0;
    switch (key.back()) {
    case 'x': case 'r': component = 0; break;
    case 'y': case 'g': component = 1; break;
    case 'b': component = 2; break;
    case 'a': component = 3; break;
    default: return false;
    }
    // A Vector2 has two floats, so b or a would write past its end.
    if (entry.kind == PropertyKindVector2 && component > 1)
        return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < component; ++i) {
        const std::size_t comma = text.find(',', start);
        // Too few parts is a failure: "5" can set component 0 but not component 1.
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
    const std::size_t end = text.find(',', start);
    // A part that is not a number leaves the component as it was.
    const std::optional<float> value = parseFloat(text.substr(start, end == std::string::npos ? end : end - start));
    if (!value)
        return false;
    static_cast<float*>(entry.member->address(object))[component] = *value;
    return true;
}

// The object the panel shows and edits: the primary selection or its graphic. Null without a
// selection, and also when the graphic is shown but the entity has none, so callers must test the
// result.
Serializable* Editor::propertyTarget() const {
    if (!mSelectedEntity)
        return nullptr;
    if (mPropertyMode == PropertyModeEntity)
        return mSelectedEntity;
    return mSelectedEntity->graphic;
}

void Editor::clearPanel(UIWindow& window) {
    // The boxes are about to go: the editor's focus would otherwise keep the level keys off and
    // a drop would write into freed memory.
    for (UIObject* child : window.mChildren) {
        // The editor and the text box class each keep their own record of the focused box, and
        // both must let go while the box still exists, that is before clearChildren.
        if (child == mFocusedTextBox) {
            mTextBoxFocused = false;
            mFocusedTextBox = nullptr;
        }
        if (child == UITextBox::focusedBox())
            UITextBox::focusedBox()->unfocus();
    }
    window.clearChildren();
}

void Editor::refreshObjectProperties() {
    // Dropped before the panel is cleared, because the box it points to is one of the window's
    // children. It stays null when nothing is selected.
    mArchetypeNameBox = nullptr;
    clearPanel(mObjPropertiesWindow);
    if (!mSelectedEntity)
        return;
    const float w = mObjPropertiesWindow.mSize.x, h = mObjPropertiesWindow.mSize.y;
    // Positions run from -w to w and from -h to h around the window's centre. Each page lifts the
    // starting point by 600, so on page 1 the row at index 25 lands at h - 12 + 600 - 25 * 24 = h
    // - 12, the top place, and the rows before it lie above the window.
    Vector2 cursor(-0.75f * w, h - 12.0f + kPageHeight * static_cast<float>(mPropertyPage));
    // Must run before the buttons are used for paging: it may lower mPropertyPage when the page
    // has no rows. The archetype box and the buttons below are made even if there is no target to
    // list.
    if (Serializable* target = propertyTarget())
        buildPropertyWidgets(target->getProperties(), cursor, *target, "", false);

    UIWindow& window = mObjPropertiesWindow;
    mArchetypeNameBox = window.addTextBox(0.0f, 12.0f - h, w * 0.5f, 12.0f);
    mArchetypeNameBox->mLabel.mSize = Vector2(0.2f, 0.2f);
    mArchetypeNameBox->subscribe(EventUITextBox, this, &Editor::onTextFocus);
    if (const DataElement* archetype = archetypeFor(mSelectedEntity->id))
        mArchetypeNameBox->setText(archetype->name);
    const auto button = [&](const char* caption, float x, float y, void (Editor::*handler)(Event)) {
        UIButton* made = window.addButton(x, y, w * 0.25f, 12.0f);
        made->mName = caption;
        made->setText(caption);
        made->subscribe(EventUIButton, this, handler);
    };
    button("Save", -0.75f * w, 12.0f - h, &Editor::saveArchetype);
    button("Revert", 0.75f * w, 12.0f - h, &Editor::onRevertClicked);
    button("Delete", 0.75f * w, 36.0f - h, &Editor::onDeleteArchetypeClicked);
    // Next and Prev share one handler that tells them apart by caption, so renaming "Prev" here
    // means changing onPropertyPage as well. Prev stands to the left, at -0.75w, and Next at
    // -0.2w.
    button("Next", w / 1.25f - w, 36.0f - h, &Editor::onPropertyPage);
    button("Prev", 0.25f * w - w, 36.0f - h, &Editor::onPropertyPage);
}

// Adds the widgets of one table and returns how many rows it made, those of sounds included. The
// cursor is shared with the nested calls, so a sound's rows take their places in the same column
// and the outer table carries on below them.
std::int32_t Editor::buildPropertyWidgets(const PropertyTable& table, Vector2& cursor, Serializable& object,
                                          const std::string& prefix, bool nested) {
    UIWindow& window = mObjPropertiesWindow;
    const float w = window.mSize.x, h = window.mSize.y;
    const float x0 = -0.75f * w;
    std::int32_t built = 0;
    // A row's name ends just before its first widget (centred on the row's label place it ran
    // over the widget or past the window's edge), smaller when it would not fit.
    const auto label = [&](const std::string& text, float x, float y, float rightEdge) {
        // The position is the text's centre and mFontTexture->width times the size is half its
        // drawn width. The x passed in therefore holds only while the texture has no width;
        // otherwise it is worked out again from the right edge.
        UIText* made = window.addText();
        made->mSize = Vector2(0.25f, 0.25f);
        made->mPosition = Vector2(x, y);
        made->setText(text);
        if (made->mFontTexture->width <= 0)
            return;
        // The space between a margin of 4 units at the window's left edge, at -w, and a gap of 6
        // units before the widget.
        const float room = rightEdge - 6.0f - (4.0f - w);
        // Smaller when it would not fit, down to a readable size; a name longer still is cut
        // (it shrank to unreadable text).
        std::string shown = text;
        float factor = 0.25f;
        // With a texture width of 200, a room of 90 gives a size of 90 / 400 = 0.225 and the whole
        // name fits. A room of 60 would need 0.15, is held at 0.18, takes 72 units and so is cut.
        // The width is read again on each pass because setText changes it.
        for (;;) {
            const float width = static_cast<float>(made->mFontTexture->width);
            factor = std::max(kSmallestLabel, std::min(0.25f, room / (2.0f * width)));
            if (2.0f * width * factor <= room || shown.size() <= 3)
                break;
            // The first cut swaps the last two characters for dots, "Velocity" to "Veloci..", and
            // each later one drops one more letter, "Veloc..". The length thus falls until the
            // name fits or three characters are left, which ends the loop.
            shown = shown.substr(0, shown.size() - (shown.ends_with("..") ? 3 : 2)) + "..";
            made->setText(shown);
        }
        made->mSize = Vector2(factor, factor);
        made->mPosition.x = rightEdge - 6.0f - static_cast<float>(made->mFontTexture->width) * factor;
    };
    // The box's name is the key by which the handlers find the table entry again, so it must keep
    // the form they take apart. Every box also reports to onTextFocus, besides its own edit
    // handler.
    const auto box = [&](const std::string& name, float x, float y, float halfWidth,
                         void (Editor::*handler)(Event)) {
        UITextBox* made = window.addTextBox(x, y, halfWidth, 12.0f);
        made->mName = name;
        made->mLabel.mSize = Vector2(0.35f, 0.35f);
        made->subscribe(EventUITextBox, this, handler);
        made->subscribe(EventUITextBox, this, &Editor::onTextFocus);
        return made;
    };
    for (const PropertyEntry& entry : table) {
        // Rows below the page need no widgets, and the cursor only moves down, so the rest of the
        // table can be left out. A row exactly on the bound is still made.
        if (cursor.y < h - 12.0f - kPageHeight)
            break;
        const std::string name = entry.name;
        // A separator leaves an empty place but is not counted as a row, so a page holding nothing
        // else counts as empty.
        if (name == "_SEPARATOR_") {
            cursor.y -= kRowStep;
            continue;
        }
        const std::string key = prefix + name;
        const float y = cursor.y;
        switch (entry.kind) {
        case PropertyKindBool:
        case PropertyKindUInt:
        case PropertyKindFloat:
        case PropertyKindDouble:
        case PropertyKindInt:
        case PropertyKindString:
        case PropertyKindVector2:
        case PropertyKindVector4:
            break;
        default:
            // A sound has no row of its own; its properties are listed in its place under keys
            // such as "sound.file", which the handlers split at the first dot. Listing them makes
            // the sound if the member was empty. Other kinds without a widget take up no space.
            if (isSoundRow(entry))
                if (SoundBase* sound = soundOf(entry, object))
                    built += buildPropertyWidgets(sound->getProperties(), cursor, *sound, name + ".", true);
            continue;
        }
        // The cursor moves before the page test, since rows of earlier pages must still use up
        // their places for the later ones to land right.
        cursor.y -= kRowStep;
        // A row above the page belongs to an earlier page.
        if (y > h - 12.0f)
            continue;
        ++built;
        void* at = entry.member->address(object);
        const std::string caption = readablePropertyName(key);
        // The widgets of a row end 4 units inside the window's right edge.
        const float right = w - 4.0f;
        if (entry.kind == PropertyKindBool) {
            label(caption, x0 + 16.0f, y, 0.375f * w - 30.0f);
            // Both buttons carry the key as their group, which makes them exclude each other and
            // tells the handler which property they stand for; the value "1" or "0" tells it what
            // to store.
            UIRadioButton* yes = window.addRadioButton("1", key);
            yes->mPosition = Vector2(0.375f * w, y);
            UIRadioButton* no = window.addRadioButton("0", key);
            no->mPosition = Vector2(0.75f * w, y);
            label("T", 0.375f * w - 20.0f, y, 0.375f * w - 6.0f);
            label("F", 0.75f * w - 20.0f, y, 0.75f * w - 6.0f);
            yes->subscribe(EventUIRadioButton, this, &Editor::onBoolPropertyRadio);
            no->subscribe(EventUIRadioButton, this, &Editor::onBoolPropertyRadio);
            (*static_cast<bool*>(at) ? yes : no)->select();
        } else if (entry.kind == PropertyKindVector2) {
            // Two boxes side by side inside the window (the second stuck out of it).
            const float half = 0.29f * w, gap = 4.0f;
            // Worked out from the right edge leftwards. With w = 200, half is 58 and right 196, so
            // the centres are 138 and 18: the boxes cover 80 to 196 and -40 to 76, and the name
            // ends before -40.
            const float second = right - half, first = second - 2.0f * half - gap;
            label(caption, x0, y, first - half);
            const auto* value = static_cast<const float*>(at);
            box(key + ".x", first, y, half, &Editor::onVectorComponentEdited)->setText(cutDecimals(value[0], 2));
            box(name + ".y", second, y, half, &Editor::onVectorComponentEdited)->setText(cutDecimals(value[1], 2));
        } else if (entry.kind == PropertyKindVector4) {
            // Four boxes a gap apart (they overlapped).
            const float half = 0.15f * w, gap = 3.0f;
            // With w = 200, half is 30 and the step between centres 63, so the centres are -23,
            // 40, 103 and 166, and the last box ends at 196, the right limit.
            const float first = right - half - 3.0f * (2.0f * half + gap);
            label(caption, x0, y, first - half);
            const auto* value = static_cast<const float*>(at);
            const char* suffixes[] = {".r", ".g", ".b", ".a"};
            for (int i = 0; i < 4; ++i)
                box(key + suffixes[i], first + (2.0f * half + gap) * static_cast<float>(i), y, half,
                    &Editor::onColorComponentEdited)
                    ->setText(cutDecimals(value[i], 1));
        } else {
            const float half = 0.4f * w;
            label(caption, x0, y, right - 2.0f * half);
            showPropertyInTextBox(entry, object, *box(key, right - half, y, half, &Editor::onPropertyEdited));
        }
    }
    // Reached for instance when an object with few rows is selected while a later page is open.
    // Nothing was added to the window in that case, so building again makes no duplicates, and the
    // call repeats until a row shows or page 0 is reached. A nested table must not do this: an
    // empty sound list says nothing about the whole page.
    if (built == 0 && !nested && mPropertyPage > 0) {
        // A page beyond the last falls back to the last page that shows a row.
        --mPropertyPage;
        cursor = Vector2(x0, h - 12.0f + kPageHeight * static_cast<float>(mPropertyPage));
        return buildPropertyWidgets(table, cursor, object, prefix, nested);
    }
    return built;
}

// Returns true when the event has been dealt with, and the edit handlers must then stop. That
// holds even when the entity has no archetype to revert to.
bool Editor::revertOnMiddleClick(Event event) {
    if (event.uiTextBox.code != 4 || !event.uiTextBox.focused || !mSelectedEntity)
        return false;
    if (const DataElement* archetype = archetypeFor(mSelectedEntity->id))
        revertPropertyForArchetype(*archetype, event.uiTextBox.sender->mName);
    mTextBoxFocused = false;
    mFocusedTextBox = nullptr;
    return true;
}

void Editor::onPropertyEdited(Event event) {
    UITextBox* box = event.uiTextBox.sender;
    const bool focused = event.uiTextBox.focused != 0;
    if (revertOnMiddleClick(event))
        return;
    // An edit is taken when the box loses the focus; gaining it changes nothing.
    if (focused || !mSelectedEntity)
        return;
    // Recorded before anything is written, so that the step holds the old values.
    pushUndo({mSelectedEntity}, UndoModified);
    const std::string key = box->mName;
    const std::string text = event.uiTextBox.text ? *event.uiTextBox.text : box->getText();
    if (mPropertyMode == PropertyModeGraphic) {
        Graphic* graphic = mSelectedEntity->graphic;
        const PropertyEntry* entry = graphic ? findEntry(graphic->getProperties(), key) : nullptr;
        if (!entry)
            return;
        setPropertyFromString(*graphic, *entry, text);
        showPropertyInTextBox(*entry, *graphic, *box);
        // The angle was written straight into the member, so the sprite has to be told to bring
        // its rotation up to date.
        if (key == "angle")
            if (auto* sprite = dynamic_cast<Sprite*>(graphic))
                sprite->refreshRotation();
        return;
    }
    // Without a dot, point is npos and head is the whole key. The test for npos in the loop is
    // then needed: npos + 1 wraps to 0, and the whole key would be taken for the part after the
    // dot.
    const std::size_t point = key.find('.');
    const std::string head = key.substr(0, point);
    for (const PropertyEntry& entry : mSelectedEntity->getProperties()) {
        if (key == entry.name) {
            if (key == "layer") {
                // A typed "-1" reads as 4294967295 and so ends up at maxLayer. Text that is no
                // number falls through to the general case, which refuses it as well and shows the
                // old layer again.
                if (std::optional<std::uint32_t> value = readPanelUnsigned(text)) {
                    // Filed and stored alike: a layer above the scene's highest was filed under
                    // the highest but stored as typed.
                    const std::uint32_t kept = std::min(*value, maxLayer);
                    mSelectedEntity->setLayer(kept);
                    mSelectedEntity->layer = kept;
                    showPropertyInTextBox(entry, *mSelectedEntity, *box);
                    return;
                }
            }
            setPropertyFromString(*mSelectedEntity, entry, text);
            showPropertyInTextBox(entry, *mSelectedEntity, *box);
            return;
        }
        if (head != entry.name || !isSoundRow(entry) || point == std::string::npos)
            continue;
        SoundBase* sound = soundOf(entry, *mSelectedEntity);
        if (!sound)
            continue;
        const std::string part = key.substr(point + 1);
        // A new file replaces the whole sound object in the member instead of writing the path
        // into the present one. The pointer in sound may be dead after that, which is why it is
        // fetched anew before the box is filled.
        if (part == "file") {
            if (!isSafeAssetPath(text))
                showMessage("Sound not changed: a file must lie inside the game folder");
            else if (entry.isSampleSound == 1)
                entry.member->setShared(*mSelectedEntity, getDataSound(text, false));
            else
                entry.member->setShared(*mSelectedEntity, getDataStreamingSound(text));
        } else if (const PropertyEntry* soundEntry = findEntry(sound->getProperties(), part)) {
            setPropertyFromString(*sound, *soundEntry, text);
        }
        // The box shows what the sound holds: a refused file stayed shown as if taken.
        if (SoundBase* now = soundOf(entry, *mSelectedEntity))
            if (const PropertyEntry* soundEntry = findEntry(now->getProperties(), part))
                showPropertyInTextBox(*soundEntry, *now, *box);
    }
}

namespace {

// The component a box edits: the second of a Vector2 for "y"; r, g, b, a of a Vector4.
std::size_t componentOf(const PropertyEntry& entry, char last) {
    // The letters are those buildPropertyWidgets puts at the end of the box names; a letter not
    // listed falls to the first component of a Vector2 and the last of a Vector4.
    if (entry.kind == PropertyKindVector2)
        return last == 'y' ? 1 : 0;
    switch (last) {
    case 'r': return 0;
    case 'g': return 1;
    case 'b': return 2;
    default: return 3;
    }
}

} // namespace

void Editor::onVectorComponentEdited(Event event) {
    UITextBox* box = event.uiTextBox.sender;
    const bool focused = event.uiTextBox.focused != 0;
    if (revertOnMiddleClick(event))
        return;
    Serializable* target = propertyTarget();
    const std::string key = box->mName;
    // The shortest usable key is a one-letter name with a two-character suffix. From "offset.y"
    // the last two characters are dropped to find the entry "offset", and the y selects component
    // 1.
    if (focused || !target || key.size() < 3)
        return;
    const PropertyEntry* entry = findEntry(target->getProperties(), key.substr(0, key.size() - 2));
    if (!entry || (entry->kind != PropertyKindVector2 && entry->kind != PropertyKindVector4))
        return;
    auto* values = static_cast<float*>(entry->member->address(*target));
    const std::size_t component = componentOf(*entry, key.back());
    // A component edit is one undoable step like any other edit, and a text that is no number
    // keeps the old value instead of storing 0.
    if (std::optional<float> value = parseFloat(box->getText())) {
        pushUndo({mSelectedEntity}, UndoModified);
        values[component] = *value;
    }
    // Runs for refused text too, which puts the kept value back in the box.
    box->setText(cutDecimals(values[component], 2));
}

// Colour boxes need no code of their own, because componentOf chooses the component by the entry's
// kind and the suffix letter.
void Editor::onColorComponentEdited(Event event) {
    onVectorComponentEdited(event);
}

void Editor::onBoolPropertyRadio(Event event) {
    UIRadioButton* radio = event.uiRadioButton.sender;
    const std::string group = radio->getGroup();
    // The same code as in revertOnMiddleClick: the property named by the group goes back to the
    // archetype's value, and the click does not count as a choice of T or F.
    if (event.uiRadioButton.code == 4 && mSelectedEntity) {
        if (const DataElement* archetype = archetypeFor(mSelectedEntity->id))
            revertPropertyForArchetype(*archetype, group);
        return;
    }
    Serializable* target = propertyTarget();
    // The button being switched off is ignored, so the value is written by the one switched on.
    if (!event.uiRadioButton.selected || !target)
        return;
    const bool value = radio->getValue() == "1";
    const std::size_t point = group.find('.');
    const std::string head = group.substr(0, point);
    for (const PropertyEntry& entry : target->getProperties()) {
        if (group == entry.name) {
            if (bool* at = boolAt(entry, *target)) {
                // A truth-value edit is undoable like the other edits.
                pushUndo({mSelectedEntity}, UndoModified);
                *at = value;
            }
            return;
        }
        // As in onPropertyEdited, a group such as "sound.loop" is matched by its head to a sound
        // member and by the rest to an entry of that sound.
        if (head != entry.name || !isSoundRow(entry) || point == std::string::npos)
            continue;
        if (SoundBase* sound = soundOf(entry, *target))
            if (const PropertyEntry* soundEntry = findEntry(sound->getProperties(), group.substr(point + 1)))
                if (bool* at = boolAt(*soundEntry, *sound)) {
                    pushUndo({mSelectedEntity}, UndoModified);
                    *at = value;
                }
    }
}

// Only the lower end is limited here; a page past the last row is brought back by
// buildPropertyWidgets. The rebuild is requested and not done at once, because it would destroy
// the button whose event is still being handled.
void Editor::onPropertyPage(Event event) {
    mPropertyPage += event.uiButton.sender->getText() == "Prev" ? -1 : 1;
    if (mPropertyPage < 0)
        mPropertyPage = 0;
    mPropertiesRefreshRequested = true;
}

// Acts when the button is let go, and just leaves a request, since the work is done outside this
// handler.
void Editor::onRevertClicked(Event event) {
    if (!event.uiButton.pressed)
        mRevertRequested = true;
}

void Editor::onDeleteArchetypeClicked(Event event) {
    if (!event.uiButton.pressed)
        mDeleteArchetypeRequested = true;
}
