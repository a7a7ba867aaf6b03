// The animation panel (the Anim Editor window): the sheet metadata of a dropped image (its
// grid and named animations with frames, frame rate, loop and interrupt), edited row by row,
// previewed as the game plays it and saved beside the image.
#include "editor/Editor.h"

#include "core/Files.h"
#include "data/ValueText.h"
#include "editor/UITextBox.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <algorithm>

namespace {

// The metadata is written where the game reads it, and beside it in the sibling build folders.
const std::vector<const char*> kMetadataFolders{"Debug", "Release", "Quillrun"};

// Scales the sprite so that its larger half extent is 250, and puts it left of the panel.
void fitPreview(Sprite& sprite, float width, float height) {
    // A zero size, as from a missing texture, returns before the division and leaves the sprite as
    // it was, so callers that need the position and screen-space flag regardless set them again
    // afterwards.
    if (width <= 0.0f || height <= 0.0f)
        return;
    // One factor for both sides keeps the proportions: 500 by 200 gives 0.5 and a scale of 250 by
    // 100.
    const float factor = 250.0f / std::max(width, height);
    sprite.scale = Vector2(width * factor, height * factor);
    sprite.position.x = -370.0f;
    sprite.mScreenSpace = true;
}

} // namespace

// Appends to frames without clearing it, and on false leaves whatever was added before the bad
// item, so callers pass an empty list and drop it on failure. Items are split at commas or spaces
// and are single numbers or ranges whose end is left out: "0-3,7" gives 0, 1, 2, 7. Empty text
// returns true with no frames.
bool parseAnimationFrames(const std::string& text, std::vector<std::uint32_t>& frames) {
    std::size_t start = 0;
    // start may equal the size, after a trailing separator or for empty text; substr then yields
    // an empty item, and start moves past the size, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(", ", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        // A comma followed by a space leaves an empty item between them, so "1, 2" reads the same
        // as "1,2".
        if (item.empty())
            continue;
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            const std::optional<std::uint32_t> frame = parseUInt32(item);
            if (!frame)
                return false;
            frames.push_back(*frame);
            continue;
        }
        const std::optional<std::uint32_t> from = parseUInt32(item.substr(0, dash));
        const std::optional<std::uint32_t> to = parseUInt32(item.substr(dash + 1));
        if (!from || !to)
            return false;
        // A typed "0-4294967295" asked for 16 GB and ended the editor: no more than a sheet holds.
        const std::uint32_t span = *from < *to ? *to - *from : *from - *to;
        if (frames.size() + span > kMaxSheetFrames)
            return false;
        // Counts towards the end number from either side and stops on reaching it: "4-1" gives 4,
        // 3, 2 and "4-4" gives nothing. The number of frames added therefore equals span, which is
        // what the limit above relies on.
        for (std::uint32_t frame = *from; frame != *to; frame = frame < *to ? frame + 1 : frame - 1)
            frames.push_back(frame);
    }
    return true;
}

// Tries "a", "b" and so on until a whole pass over the children finds no clash. With children "b"
// and "a", the first pass moves "a" to "b" after "b" was already passed, so a second pass is
// needed to reach "c". The candidate never returns to an earlier name, so the loop ends.
std::string nextAnimationName(const DataElement& metadata) {
    std::string candidate = "a";
    bool clash = true;
    while (clash) {
        clash = false;
        for (const DataElement* animation : metadata.children)
            if (animation->name == candidate) {
                clash = true;
                ++candidate.back();
                // A last letter that reaches 'z' gets an 'a' appended, so the name after "y" is
                // "za", then "zb"; a plain "z" is not handed out.
                if (candidate.back() == 'z')
                    candidate += 'a';
            }
    }
    return candidate;
}

// The row widgets carry their animation's name, not a pointer, so each handler comes through here
// to find its element and must cope with null.
DataElement* Editor::findAnimation(const std::string& name) const {
    return mAnimMetadata.findChild(name);
}

// Rebuilds every widget from mAnimMetadata, which is the state being edited; the widgets only
// mirror it. Handlers set mAnimPanelDirty instead of calling this, because it clears away the very
// widget whose event they are handling.
void Editor::buildAnimationMetadataPanel() {
    mAnimPanelDirty = false;
    UIWindow& window = mAnimEditorWindow;
    // Only the widgets go: stopping the window too withdrew its drag until the editor was next
    // entered.
    clearPanel(window);
    // Positions are measured from the window's middle, with h as half its height: at h = 300 the
    // grid rows start at 268 and the bottom buttons sit at -268.
    const float h = window.mSize.y;
    const auto text = [&](const std::string& caption, float x, float y, float factor) {
        UIText* made = window.addText();
        made->mSize = Vector2(factor, factor);
        made->mPosition = Vector2(x, y);
        made->setText(caption);
    };
    const auto button = [&](const std::string& caption, const std::string& name, float x, float y, Vector2 size,
                            void (Editor::*handler)(Event)) {
        UIButton* made = window.addButton(x, y, size.x, size.y);
        made->mName = name;
        made->setText(caption);
        made->subscribe(EventUIButton, this, handler);
    };
    // The name is what the handler works from: a parameter key for the two grid boxes, an
    // animation's name for the boxes in a row.
    const auto box = [&](const std::string& name, const std::string& value, float x, float y, Vector2 size,
                         float labelFactor, void (Editor::*handler)(Event)) {
        UITextBox* made = window.addTextBox(x, y, size.x, size.y);
        made->mName = name;
        made->mLabel.mSize = Vector2(labelFactor, labelFactor);
        made->setText(value);
        made->subscribe(EventUITextBox, this, handler);
        made->subscribe(EventUITextBox, this, &Editor::onTextFocus);
    };
    // Both buttons share the animation's name and differ in their value, "1" or "0", which
    // setAnimationFlag reads. The group has to differ for each animation and flag, or choosing in
    // one pair would affect another.
    const auto radios = [&](const std::string& name, const std::string& group, bool on, float xOn, float xOff,
                            float y, void (Editor::*handler)(Event)) {
        UIRadioButton* yes = window.addRadioButton("1", group);
        yes->mName = name;
        yes->mPosition = Vector2(xOn, y);
        UIRadioButton* no = window.addRadioButton("0", group);
        no->mName = name;
        no->mPosition = Vector2(xOff, y);
        (on ? yes : no)->select();
        // Subscribed only after the initial select(), so an event raised during that call finds no
        // handler that would mark the panel dirty in the middle of its own build.
        yes->subscribe(EventUIRadioButton, this, handler);
        no->subscribe(EventUIRadioButton, this, handler);
    };
    if (mAnimImagePath.empty()) {
        // At half size the line ran past the window's edges.
        text("Drag and drop an image file to edit its metadata.", 0.0f, 0.0f, 0.4f);
        button("Close", "Close", 0.0f, 32.0f - h, Vector2(75.0f, 16.0f), &Editor::onAnimPanelClose);
        return;
    }
    // The metadata is read only when another image was dropped. Any other rebuild must skip this
    // block, or it would replace edits not yet saved with the file's contents.
    if (mAnimImageChanged) {
        mAnimImageChanged = false;
        mAnimPreviewShown = false;
        delete mAnimImageSprite;
        mAnimImageSprite = new Sprite(getDataTexture(mAnimImagePath, true), SquareMesh, basicShader);
        if (mAnimImageSprite->texture)
            fitPreview(*mAnimImageSprite, static_cast<float>(mAnimImageSprite->texture->width),
                       static_cast<float>(mAnimImageSprite->texture->height));
        // Repeated for a missing or zero-sized texture, where fitPreview is not called or returns
        // before placing the sprite.
        mAnimImageSprite->mScreenSpace = true;
        mAnimImageSprite->position.x = -370.0f;
        // Emptied first, so that no animations of the previous image remain when the new one has
        // no metadata file.
        mAnimMetadata = DataElement();
        DataElement file;
        const std::string path = metadataPathFor(mAnimImagePath);
        // Only the first child of the file's root is used, matching the single child that
        // onAnimPanelSave writes. It is copied because file is gone at the end of this block.
        if (fileExists(path) && file.loadFile(path, true) && !file.children.empty()) {
            mAnimMetadata = *file.children.front();
        } else {
            // Named after the image; the name carries no meaning, an empty one would not be written.
            const std::size_t slash = path.rfind('/');
            mAnimMetadata.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
            mAnimMetadata.name = mAnimMetadata.name.substr(0, mAnimMetadata.name.rfind('.'));
            // A grid of one by one treats the whole image as a single frame and gives the preview
            // a valid grid to start from.
            mAnimMetadata.setParam("rows", "1");
            mAnimMetadata.setParam("columns", "1");
        }
    }
    text("Rows", 100.0f, h - 32.0f, 0.35f);
    box("rows", mAnimMetadata.getParam("rows", ""), 300.0f, h - 32.0f, Vector2(75.0f, 12.0f), 0.35f,
        &Editor::onAnimPanelGridEdited);
    text("Columns", 100.0f, h - 64.0f, 0.35f);
    box("columns", mAnimMetadata.getParam("columns", ""), 300.0f, h - 64.0f, Vector2(75.0f, 12.0f), 0.35f,
        &Editor::onAnimPanelGridEdited);
    // Every column inside the window (the frame rate and "New Anim." stood past the screen's
    // right edge), each heading over its column.
    constexpr float kPreview = -330.0f, kDelete = -262.0f, kInterrupt = -200.0f, kName = -80.0f,
                    kFrames = 90.0f, kLoop = 210.0f, kRate = 325.0f;
    text("Interrupt", kInterrupt + 15.0f, h - 96.0f, 0.3f);
    text("Animation", kName, h - 96.0f, 0.3f);
    text("Frames", kFrames, h - 96.0f, 0.3f);
    text("Loop", kLoop + 15.0f, h - 96.0f, 0.3f);
    text("FPS", kRate, h - 96.0f, 0.3f);
    // The first row sits one step of 32 below the headings, and each animation takes one further
    // step down.
    float y = h - 128.0f;
    for (const DataElement* animation : mAnimMetadata.children) {
        const std::string& name = animation->name;
        button("Preview", name, kPreview, y, Vector2(32.0f, 12.0f), &Editor::onAnimPanelPreview);
        button("Delete", name, kDelete, y, Vector2(32.0f, 12.0f), &Editor::onAnimPanelDelete);
        // A missing flag reads as "", which is not "true", so the "0" button is selected. The
        // suffix keeps this group apart from the row's ".loop" group.
        radios(name, name + ".interrupt", animation->getParam("interrupt", "") == "true", kInterrupt,
               kInterrupt + 30.0f, y, &Editor::onAnimPanelInterruptRadio);
        box(name, name, kName, y, Vector2(60.0f, 12.0f), 0.3f, &Editor::onAnimPanelRename);
        box(name, animation->getParam("frames", ""), kFrames, y, Vector2(90.0f, 12.0f), 0.3f,
            &Editor::onAnimPanelFramesEdited);
        radios(name, name + ".loop", animation->getParam("loop", "") == "true", kLoop, kLoop + 30.0f, y,
               &Editor::onAnimPanelLoopRadio);
        box(name, animation->getParam("framerate", ""), kRate, y, Vector2(40.0f, 12.0f), 0.3f,
            &Editor::onAnimPanelFramerateEdited);
        y -= 32.0f;
    }
    button("Close", "Close", -200.0f, 32.0f - h, Vector2(75.0f, 16.0f), &Editor::onAnimPanelClose);
    button("Save", "Save", 0.0f, 32.0f - h, Vector2(75.0f, 16.0f), &Editor::onAnimPanelSave);
    button("New Anim.", "New Anim.", 200.0f, 32.0f - h, Vector2(75.0f, 16.0f), &Editor::onAnimPanelNewAnimation);
}

// Acts on the release of the button, as the other button handlers here do. The window is only
// hidden: mAnimMetadata keeps its unsaved edits.
void Editor::onAnimPanelClose(Event event) {
    if (!event.uiButton.pressed)
        mAnimEditorWindow.isVisible = false;
}

void Editor::onAnimPanelSave(Event event) {
    if (event.uiButton.pressed || mAnimImagePath.empty())
        return;
    const std::string path = metadataPathFor(mAnimImagePath);
    DataElement document;
    // The metadata goes in as a copy under a root element, since the document takes ownership of
    // its children while the panel goes on editing its own.
    document.addChild(new DataElement(mAnimMetadata));
    // Into the game folder as well (a second drop of the image read the old metadata), and
    // every failed write is named (it reported success in every case).
    const std::vector<std::string> failed = writeToAssetFolders(document, path, kMetadataFolders);
    if (failed.empty()) {
        showMessage("Animation Metadata saved to " + path);
        return;
    }
    std::string message = "Failed to save animation metadata:";
    for (const std::string& where : failed)
        message += " " + where;
    showMessage(message);
}

// Starts with values the preview accepts as they are: the single frame 0 at 12 frames a second.
// The row appears with the rebuild that the dirty flag asks for.
void Editor::onAnimPanelNewAnimation(Event event) {
    if (event.uiButton.pressed)
        return;
    DataElement* animation = mAnimMetadata.createChild();
    animation->name = nextAnimationName(mAnimMetadata);
    animation->setParam("interrupt", "true");
    animation->setParam("framerate", "12");
    animation->setParam("frames", "0");
    animation->setParam("loop", "true");
    mAnimPanelDirty = true;
}

// Builds a fresh sprite from the current, possibly unsaved, metadata. The grid and frame texts are
// stored as typed, so this is where they are parsed and bad ones turned away.
void Editor::onAnimPanelPreview(Event event) {
    if (event.uiButton.pressed)
        return;
    const DataElement* animation = findAnimation(event.uiButton.sender->mName);
    delete mAnimPreviewSprite;
    mAnimPreviewSprite = new AnimatedSprite(getDataTexture(mAnimImagePath, false), SquareMesh, basicShader, true);
    const std::optional<std::int32_t> columns = parseInt32(mAnimMetadata.getParam("columns", ""));
    const std::optional<std::int32_t> rows = parseInt32(mAnimMetadata.getParam("rows", ""));
    // Both must be positive before the grid is loaded, and the frame size below divides by them.
    if (!columns || !rows || *columns <= 0 || *rows <= 0)
        return;
    mAnimPreviewSprite->loadWithGrid(*columns, *rows);
    if (!animation)
        return;
    std::vector<std::uint32_t> frames;
    const std::optional<std::int32_t> framerate = parseInt32(animation->getParam("framerate", ""));
    // A text such as "3-3" parses but yields no frames, so the empty list is tested separately
    // from the parse result.
    if (!parseAnimationFrames(animation->getParam("frames", ""), frames) || !framerate || frames.empty())
        return;
    mAnimPreviewSprite->addAnimation(animation->name, frames, animation->getParam("loop", "") == "true",
                                     animation->getParam("interrupt", "") == "true", *framerate);
    mAnimPreviewSprite->playAnimation(animation->name, 0);
    mAnimPreviewShown = true;
    // The preview is fitted to one frame, not the whole sheet: a texture 256 wide with 4 columns
    // gives 64. The division is between integers, so a remainder is dropped. Without a texture the
    // size is 0 and fitPreview does nothing.
    const float width = mAnimPreviewSprite->texture ? static_cast<float>(mAnimPreviewSprite->texture->width / *columns) : 0.0f;
    const float height = mAnimPreviewSprite->texture ? static_cast<float>(mAnimPreviewSprite->texture->height / *rows) : 0.0f;
    fitPreview(*mAnimPreviewSprite, width, height);
    mAnimPreviewSprite->position.x = -370.0f;
    mAnimPreviewSprite->mScreenSpace = true;
}

// removeChild only detaches the element, so it is deleted here, after it has left the list.
void Editor::onAnimPanelDelete(Event event) {
    if (event.uiButton.pressed)
        return;
    if (DataElement* animation = findAnimation(event.uiButton.sender->mName)) {
        mAnimMetadata.removeChild(animation);
        delete animation;
        mAnimPanelDirty = true;
    }
}

// Events that report the box gaining focus are skipped, so the text is taken once typing is over.
// The box's name, "rows" or "columns", is itself the parameter key. No rebuild is needed, as no
// other widget shows these values.
void Editor::onAnimPanelGridEdited(Event event) {
    if (event.uiTextBox.focused == 1)
        return;
    mAnimMetadata.setParam(event.uiTextBox.sender->mName, event.uiTextBox.sender->getText());
}

void Editor::onAnimPanelRename(Event event) {
    if (event.uiTextBox.focused == 1)
        return;
    if (DataElement* animation = findAnimation(event.uiTextBox.sender->mName)) {
        animation->name = event.uiTextBox.sender->getText();
        // The other widgets of the row still carry the old name, which findAnimation no longer
        // finds, so they work again only after the rebuild.
        mAnimPanelDirty = true;
    }
}

void Editor::onAnimPanelFramesEdited(Event event) {
    if (event.uiTextBox.focused == 1)
        return;
    if (DataElement* animation = findAnimation(event.uiTextBox.sender->mName)) {
        // Stored as typed, without parsing; parseAnimationFrames judges it when the animation is
        // previewed.
        animation->setParam("frames", event.uiTextBox.sender->getText());
        mAnimPanelDirty = true;
    }
}

void Editor::onAnimPanelFramerateEdited(Event event) {
    if (event.uiTextBox.focused == 1)
        return;
    UITextBox* box = event.uiTextBox.sender;
    DataElement* animation = findAnimation(box->mName);
    const std::optional<std::int32_t> framerate = parseInt32(box->getText());
    // Text that is no number leaves the stored frame rate as it was.
    if (!animation || box->getText().empty() || !framerate)
        return;
    animation->setParam("framerate", std::to_string(*framerate));
    // The box shows the parsed number, so it agrees with what was stored.
    box->setText(std::to_string(*framerate));
    mAnimPanelDirty = true;
}

namespace {

// A row's radio pair sets one truth value of its animation.
bool setAnimationFlag(Editor& editor, Event event, const char* key) {
    // Only the button that became selected writes the flag; an event from its partner being
    // deselected is ignored, or it would store the opposite value.
    if (!event.uiRadioButton.selected)
        return false;
    DataElement* animation = editor.findAnimation(event.uiRadioButton.sender->mName);
    if (!animation)
        return false;
    animation->setParam(key, event.uiRadioButton.sender->getValue() == "1" ? "true" : "false");
    return true;
}

} // namespace

void Editor::onAnimPanelLoopRadio(Event event) {
    // The panel is marked only when a flag was really stored, not for a deselection or an
    // animation that is no longer found.
    if (setAnimationFlag(*this, event, "loop"))
        mAnimPanelDirty = true;
}

void Editor::onAnimPanelInterruptRadio(Event event) {
    if (setAnimationFlag(*this, event, "interrupt"))
        mAnimPanelDirty = true;
}
