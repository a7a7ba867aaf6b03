/*
 * Draws and runs small interface widgets: a text, a push button and a radio button on a shared
 * base that owns one sprite. Positions are relative to the widget's window, and the size is a half
 * extent for both drawing and pointer test, except in the text, where it multiplies the rendered
 * texture. attach makes the window the sprite's owner, start subscribes the clickable widgets to
 * key events, and stop ends that. A click that passes the visibility and pointer checks leaves as
 * an announced event. Radio buttons share a static table of groups, where choosing one clears the
 * others of its scene.
 */
#include "editor/UIObject.h"

#include "core/Input.h"
#include "data/GlobalData.h"
#include "editor/UIWindow.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include <algorithm>

// Each name stands for one cell of a single-row sheet: with the button's 3 columns,
// "ButtonPressed" is cell 2, the last. The caller owns the result; the widgets keep it in mSprite,
// which the base destructor deletes.
AnimatedSprite* makeWidgetSheet(const char* textureKey, std::int32_t columns,
                                const std::vector<std::pair<const char*, std::uint32_t>>& animations,
                                const char* shown) {
    auto* sheet = new AnimatedSprite(getTexture(getGlobalFile(textureKey), true), SquareMesh, basicShader, true);
    // "Default" is what the sheet falls back to; the first cell is every sheet's idle look.
    sheet->addAnimationFrames("Default", {0});
    for (const auto& [name, cell] : animations)
        sheet->addAnimationFrames(name, {cell});
    sheet->loadWithGrid(columns, 1);
    sheet->mScreenSpace = true;
    showWidgetFrame(sheet, shown);
    return sheet;
}

// Does nothing for null or for a graphic that is not an AnimatedSprite, as the cast gives null for
// both.
void showWidgetFrame(Graphic* sprite, const char* animation) {
    if (auto* sheet = dynamic_cast<AnimatedSprite*>(sprite))
        sheet->playAnimation(animation, false, true, 0, 0);
}

UIObject::UIObject(float sizeX, float sizeY, float x, float y) : mPosition(x, y), mSize(sizeX, sizeY) {}

// Drops both subscriptions, so that a widget destroyed without stop is not called back through a
// dead pointer.
UIObject::~UIObject() {
    gInput.unsubscribe(EventKey, this);
    gInput.unsubscribe(EventChar, this);
    delete mSprite;
}

// mWindow must be set before this call, since the sprite's owner is copied from it.
void UIObject::attach() {
    if (mSprite)
        mSprite->mOwner = mWindow;
}

void UIObject::detach() {
    if (mSprite)
        mSprite->mOwner = nullptr;
}

// Position and scale are rewritten on each draw, so move or resize through mPosition and mSize; a
// value set on the sprite itself is lost.
void UIObject::draw() {
    if (!mSprite)
        return;
    mSprite->scale = mSize;
    mSprite->position = mPosition;
    mSprite->mScreenSpace = true;
    mSprite->draw();
}

// Edges lie outside: centre 100 and half width 20 accept x above 80 and below 120. A half size of
// zero is never hit.
bool UIObject::hitTest(float centreX, float centreY, float halfWidth, float halfHeight, float pointX, float pointY) {
    return pointX > centreX - halfWidth && pointX < centreX + halfWidth && pointY > centreY - halfHeight &&
           pointY < centreY + halfHeight;
}

bool UIObject::pointerInside() const {
    // Every draw puts the sprite at mPosition with the scale mSize, so these are its rectangle.
    const Vector2 window = mWindow ? mWindow->position : Vector2();
    const Vector2 pointer = gInput.getMouseWorldPosition();
    return hitTest(window.x + mPosition.x, window.y + mPosition.y, mSize.x, mSize.y, pointer.x, pointer.y);
}

// A widget without a window counts as shown.
bool UIObject::windowShown() const {
    return !mWindow || mWindow->isVisible;
}

// Goes through the sprite's owner and not mWindow, so the answer is null after detach.
Scene* UIObject::getScene() const {
    if (!mSprite || !mSprite->mOwner)
        return nullptr;
    return mSprite->mOwner->scene;
}

// ---- UIText

UIText::UIText() : UIText(32, 255, 255, 255, 255) {}

// The font is left for start to load. The size is 1 by 1 because draw uses it as a factor on the
// texture's size.
UIText::UIText(std::int32_t fontSize, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
    : UIObject(1.0f, 1.0f, 0.0f, 0.0f),
      mFontTexture(std::make_shared<FontTexture>(fontSize, 2, getGlobalFile("Font_Menu"))) {
    mFontTexture->color = Color{red, green, blue, alpha};
    mSprite = new Sprite(mFontTexture, SquareMesh, basicShader);
    mSprite->mScreenSpace = true;
}

void UIText::start() {
    if (!mFontTexture->font)
        mFontTexture->loadFont();
    mFontTexture->renderText();
}

void UIText::draw() {
    mSprite->scale = Vector2(static_cast<float>(mFontTexture->width) * mSize.x,
                             static_cast<float>(mFontTexture->height) * mSize.y);
    mSprite->position = mPosition;
    mSprite->mScreenSpace = true;
    mSprite->draw();
}

// Without a loaded font the text is just stored, and start renders it.
void UIText::setText(const std::string& text) {
    mFontTexture->setText(text);
    if (mFontTexture->font)
        mFontTexture->renderText();
}

const std::string& UIText::getText() const {
    return mFontTexture->text;
}

// Changes the sprite's alpha; the one given to the constructor went into the font texture's color
// and is separate.
void UIText::setAlpha(float alpha) {
    mSprite->color.w = alpha;
}

float UIText::getAlpha() const {
    return mSprite->color.w;
}

// ---- UIButton

UIButton::UIButton(bool repeatWhileHeld, float sizeX, float sizeY, float x, float y)
    : UIObject(sizeX, sizeY, x, y), mRepeatWhileHeld(repeatWhileHeld), mAnnounceOnPress(!repeatWhileHeld) {
    mSprite = makeWidgetSheet("UI_Button", 3, {{"ButtonReleased", 0}, {"ButtonPressed", 2}}, "ButtonReleased");
    setText("Button");
}

void UIButton::attach() {
    UIObject::attach();
    // The label's window has to be set before its attach, which copies it into the label's sprite.
    mLabel.mWindow = mWindow;
    mLabel.attach();
}

void UIButton::detach() {
    UIObject::detach();
    mLabel.detach();
}

void UIButton::start() {
    gInput.subscribe(EventKey, this, &UIButton::onKey);
    mLabel.start();
}

// mPressed is cleared so that a press cut short by stop cannot fire after the next start.
void UIButton::stop() {
    gInput.unsubscribe(EventKey, this);
    mPressed = false;
}

void UIButton::show(const char* animation) {
    showWidgetFrame(mSprite, animation);
}

void UIButton::announceButton(std::uint8_t code, std::uint8_t pressed) {
    Event event(EventUIButton);
    event.uiButton.sender = this;
    event.uiButton.code = code;
    event.uiButton.pressed = pressed;
    announce(event);
}

void UIButton::onKey(Event event) {
    const std::uint8_t code = event.key.code;
    if (code != 1 && code != 2 && code != 4)
        return;
    // A hidden window's buttons are out of reach: a click where one would be must not fire it.
    if (!windowShown()) {
        // A release is still handled while hidden, so a button hidden in mid-press does not come
        // back armed.
        if (event.key.status == KeyReleased) {
            show("ButtonReleased");
            mPressed = false;
        }
        return;
    }
    // A plain button announces the press with 1 and the release with 0. A repeating one is silent
    // on the press, announces 1 on each held event while the pointer is inside, and 0 on the
    // release.
    switch (event.key.status) {
    case KeyPressed:
        if (!pointerInside())
            return;
        mPressed = true;
        show("ButtonPressed");
        if (mAnnounceOnPress)
            announceButton(code, 1);
        break;
    case KeyHeld:
        if (mRepeatWhileHeld && mPressed && pointerInside())
            announceButton(code, 1);
        break;
    case KeyReleased: {
        show("ButtonReleased");
        // Only the press that began here fires, and only released here: a press that slid off
        // stayed armed, and a later press anywhere released over the button fired it.
        const bool fires = mPressed && pointerInside();
        mPressed = false;
        if (fires)
            announceButton(code, 0);
        break;
    }
    default:
        break;
    }
}

void UIButton::draw() {
    if (mHighlighted)
        show("ButtonPressed");
    UIObject::draw();
    mLabel.mWindow = mWindow;
    mLabel.attach();
    // Placed anew on each draw so that the label follows the button. fitLabel has to come before
    // the label's draw, because it sets the scale used there.
    mLabel.mPosition = mPosition + mLabelOffset;
    fitLabel();
    mLabel.draw();
}

void UIButton::fitLabel() {
    // One scale for both axes (a scale by the button's width stretched or squashed the text and
    // ran long captions past the button), as large as the button's height asks, smaller to fit
    // its width, never below a readable size: a caption that still does not fit is cut.
    const float room = mSize.x * 0.92f;
    for (;;) {
        const float width = static_cast<float>(mLabel.mFontTexture->width);
        const float height = static_cast<float>(mLabel.mFontTexture->height);
        // The two constants make 1/64: with mLabelScale.y 1 and mSize.y 32 the scale is 0.5. A
        // texture 200 wide would then reach 100, but for mSize.x 80 the room is 73.6, so the scale
        // drops to 0.368 unless the readable minimum is larger.
        float scale = mLabelScale.y * mSize.y * 0.03125f * 0.5f;
        if (width > 0.0f && height > 0.0f && width * scale > room)
            scale = std::max(room / width, kReadableHalfHeight / height);
        mLabel.mSize = Vector2(scale, scale);
        if (width * scale <= room || mShownCaption.size() <= 3)
            return;
        // Cut from the end, marked with "..", and measured again.
        const std::size_t keep = mShownCaption.size() - (mShownCaption.ends_with("..") ? 3 : 2);
        // The first cut swaps two characters for the dots and later ones drop one more each:
        // "Save", "Sa..", "S..", where the length of 3 ends the loop. mCaption keeps the full
        // text, and setText is what puts it back on the label.
        mShownCaption = mShownCaption.substr(0, keep) + "..";
        mLabel.setText(mShownCaption);
    }
}

// Tells the state of the last draw, because the label's scale is set there by fitLabel.
Vector2 UIButton::labelHalfExtent() const {
    return Vector2(static_cast<float>(mLabel.mFontTexture->width) * mLabel.mSize.x,
                   static_cast<float>(mLabel.mFontTexture->height) * mLabel.mSize.y);
}

void UIButton::setText(const std::string& text) {
    mCaption = text;
    mShownCaption = text;
    mLabel.setText(text);
}

std::string UIButton::getText() const {
    return mCaption;
}

// ---- UIRadioButton

std::map<std::string, std::vector<UIRadioButton*>> UIRadioButton::groups;

UIRadioButton::UIRadioButton(const std::string& group, const std::string& value, float sizeX, float sizeY, float x,
                             float y)
    : UIObject(sizeX, sizeY, x, y) {
    mSprite = makeWidgetSheet("UI_RadioButton", 2, {{"On", 1}, {"Off", 0}}, "Off");
    setGroup(group);
    mValue = value;
}

// The table holds plain pointers, so a destroyed radio has to leave its group.
UIRadioButton::~UIRadioButton() {
    std::vector<UIRadioButton*>& members = groups[mGroup];
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
}

void UIRadioButton::start() {
    gInput.subscribe(EventKey, this, &UIRadioButton::onKey);
}

void UIRadioButton::stop() {
    gInput.unsubscribe(EventKey, this);
}

// A selected radio ignores clicks, so clicking cannot empty a group. Members are handled in group
// order, and the event goes out before setSelected, so a handler still finds this radio
// unselected.
void UIRadioButton::onKey(Event event) {
    const std::uint8_t code = event.key.code;
    if ((code != 1 && code != 4) || event.key.status != KeyPressed || mSelected || !windowShown() ||
        !pointerInside())
        return;
    Scene* own = getScene();
    // A copy: a handler of the event may make or destroy radios.
    const std::vector<UIRadioButton*> members = groups[mGroup];
    for (UIRadioButton* member : members) {
        if (member->getScene() != own)
            continue;
        if (member == this) {
            Event selected(EventUIRadioButton);
            selected.uiRadioButton.sender = this;
            selected.uiRadioButton.code = code;
            selected.uiRadioButton.selected = 1;
            announce(selected);
            setSelected(true);
        } else {
            member->setSelected(false);
        }
    }
}

// Switches the group within one scene as a click does, but announces nothing.
void UIRadioButton::select() {
    if (mSelected)
        return;
    Scene* own = getScene();
    for (UIRadioButton* member : groups[mGroup])
        if (member->getScene() == own)
            member->setSelected(member == this);
}

// Leaves the group with no choice, as no other member is selected instead.
void UIRadioButton::deselect() {
    if (mSelected)
        setSelected(false);
}

void UIRadioButton::setSelected(bool flag) {
    mSelected = flag;
    showWidgetFrame(mSprite, flag ? "On" : "Off");
}

// Leaves the old group before joining, so giving the same name again does not list the radio
// twice. mGroup changes last, because it names the list to leave.
void UIRadioButton::setGroup(const std::string& name) {
    std::vector<UIRadioButton*>& old = groups[mGroup];
    old.erase(std::remove(old.begin(), old.end(), this), old.end());
    groups[name].push_back(this);
    mGroup = name;
}
