/*
 * Implements a text field whose typed input comes through static functions acting on the one
 * focused box. A click focuses a box, insertText and deleteBackward edit its text through
 * changeText, and returnPressed or leaving the tree ends the editing. The text is stored as UTF-8
 * but filtered, limited and masked by code point. Two child labels show either the text or the
 * placeholder, so refreshLabels must follow any change to the text, placeholder or input flag. The
 * delegate hears of typed edits, not of setText.
 */
#include "engine/ui/EditBox.h"

#include "engine/render/Renderer.h"

#include "engine/image/Utf8.h"

namespace engine::ui {

namespace {
// The box that receives typed text. Not owned: cleared when the box leaves the tree or dies.
EditBox* gFocused = nullptr;
constexpr float kPadding = 5;
}  // namespace

RefPtr<EditBox> EditBox::create(Size size, const std::string& background, TextureResType type)
{
    auto e = make<EditBox>();
    e->setContentSize(size);
    e->setBackground(background, type);
    return e;
}

EditBox::EditBox()
{
    setTouchEnabled(true);
    textLabel_ = Label::create();
    placeholderLabel_ = Label::create();
    // The anchor at the left edge, half way up, lets setContentSize place both labels with a fixed
    // left margin: at height 40 they sit at (5, 20).
    for (Label* l : {textLabel_.get(), placeholderLabel_.get()}) {
        l->setAnchorPoint({0, 0.5f});
        // cloneSelf clones the two labels by hand, so general child cloning has to skip them.
        l->setCloneExcluded(true);
        l->setFontSize(20);
        addChild(l);
    }
    placeholderLabel_->setTextColor(Color4B(128, 128, 128, 255));
    refreshLabels();
}

EditBox::~EditBox()
{
    // gFocused holds no reference, so it would dangle if a focused box died without this. The
    // delegate is not told here.
    if (gFocused == this) gFocused = nullptr;
}

void EditBox::setBackground(const std::string& file, TextureResType type)
{
    markDirty();
    // Unlike the picture loaders of Button and CheckBox, an empty name removes the background.
    if (file.empty()) {
        background_.clear();
        return;
    }
    background_.set(file, type);
    background_.resolve();
}

void EditBox::setContentSize(Size s)
{
    Widget::setContentSize(s);
    if (textLabel_) textLabel_->setPosition(kPadding, s.height / 2);
    if (placeholderLabel_) placeholderLabel_->setPosition(kPadding, s.height / 2);
}

// Returns the part of in that may be appended to base, judged by input mode and length limit; base
// itself is not filtered. In Decimal mode, adding "2.3" to "1.5" yields "23", as base already has
// its dot.
std::string EditBox::accept(std::string_view base, std::string_view in) const
{
    const std::u32string have = decodeUtf8(base);
    const std::u32string add = decodeUtf8(in);
    bool hasDot = have.find(U'.') != std::u32string::npos;
    // A limit of zero or less means no limit. With a limit of 5 and 3 characters present, 2 more
    // fit; a base already over the limit gives 0 rather than wrapping below zero.
    size_t room = maxLength_ > 0 ? (have.size() < size_t(maxLength_) ? size_t(maxLength_) - have.size() : 0)
                                 : add.size();
    std::u32string out;
    for (char32_t c : add) {
        // Counts accepted characters, so rejected ones use up no room: "a1b2" in Numeric mode with
        // room for 2 gives "12".
        if (out.size() >= room) break;
        if (c == kReplacementChar) continue;
        bool ok = true;
        switch (inputMode_) {
            case InputMode::Numeric: ok = c >= U'0' && c <= U'9'; break;
            case InputMode::Decimal:
                ok = (c >= U'0' && c <= U'9') || (c == U'.' && !hasDot);
                if (c == U'.' && ok) hasDot = true;
                break;
            case InputMode::PhoneNumber:
                ok = (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'*' || c == U'#' || c == U' ';
                break;
            case InputMode::Any: break;
            // The remaining modes are single-line and drop line breaks; Any lets them through.
            default: ok = c != U'\n' && c != U'\r'; break;
        }
        if (ok) out.push_back(c);
    }
    return encodeUtf8(out);
}

void EditBox::setText(const std::string& text)
{
    // Filtered against an empty base, so the new text gets the full length limit and replaces the
    // old.
    text_ = accept("", text);
    refreshLabels();
}

void EditBox::setMaxLength(int chars)
{
    maxLength_ = chars;
    // A shorter limit cuts what is there already, at a character boundary.
    if (maxLength_ > 0) {
        std::u32string t = decodeUtf8(text_);
        if (t.size() > size_t(maxLength_)) {
            t.resize(size_t(maxLength_));
            text_ = encodeUtf8(t);
            refreshLabels();
        }
    }
}

void EditBox::setPlaceHolder(const std::string& text)
{
    placeholder_ = text;
    refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float size)
{
    placeholderLabel_->setTTFConfig(fontName, size);
}
void EditBox::setPlaceholderFontName(const std::string& fontName) { placeholderLabel_->setFontName(fontName); }
void EditBox::setPlaceholderFontSize(float size) { placeholderLabel_->setFontSize(size); }
void EditBox::setPlaceholderFontColor(Color4B c) { placeholderLabel_->setTextColor(c); }
void EditBox::setFont(const std::string& fontName, float size) { textLabel_->setTTFConfig(fontName, size); }
void EditBox::setFontName(const std::string& fontName) { textLabel_->setFontName(fontName); }
void EditBox::setFontSize(float size) { textLabel_->setFontSize(size); }
void EditBox::setFontColor(Color4B c) { textLabel_->setTextColor(c); }

void EditBox::setInputFlag(InputFlag f)
{
    inputFlag_ = f;
    refreshLabels();
}

std::string EditBox::displayedText() const
{
    if (text_.empty()) return placeholder_;
    // One asterisk per code point, not per byte, so a two-byte letter shows as a single one.
    if (isPassword()) return std::string(decodeUtf8(text_).size(), '*');
    return text_;
}

void EditBox::refreshLabels()
{
    const bool empty = text_.empty();
    // displayedText returns the placeholder for an empty box, so the text label is given an empty
    // string here instead.
    textLabel_->setString(empty ? std::string() : displayedText());
    textLabel_->setVisible(!empty);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setVisible(empty);
}

// The path for typed edits: equal text is ignored, so the delegate hears of real changes only. The
// box is held because the delegate may release it.
void EditBox::changeText(std::string text)
{
    if (text == text_) return;
    RefPtr<EditBox> hold(this);
    text_ = std::move(text);
    refreshLabels();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::openKeyboard()
{
    if (gFocused == this) return;
    RefPtr<EditBox> hold(this);
    // The previous box ends its editing before this one begins, so its delegate gets DidEnd ahead
    // of this box's DidBegin.
    if (gFocused) gFocused->closeKeyboard();
    gFocused = this;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard()
{
    if (gFocused != this) return;
    RefPtr<EditBox> hold(this);
    // Cleared before the delegate is called, so a closeKeyboard from inside the callback returns
    // at once and DidEnd is not sent twice.
    gFocused = nullptr;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::releaseUpEvent()
{
    RefPtr<EditBox> hold(this);
    Widget::releaseUpEvent();
    // Checked after the base handler, as a click listener may have disabled the box or taken it
    // out of the tree.
    if (isEnabled() && isRunning()) openKeyboard();
}

void EditBox::onExit()
{
    // Ends the editing before the base class handles the exit, so a box outside the tree does not
    // go on receiving text.
    closeKeyboard();
    Widget::onExit();
}

EditBox* EditBox::focused() { return gFocused; }

// The result says whether a box had focus, not whether the text changed: input that is filtered
// out entirely still returns true.
bool EditBox::insertText(std::string_view utf8)
{
    EditBox* box = gFocused;
    if (!box) return false;
    RefPtr<EditBox> hold(box);
    std::string add = box->accept(box->text_, utf8);
    if (!add.empty()) box->changeText(box->text_ + add);
    return true;
}

bool EditBox::deleteBackward()
{
    EditBox* box = gFocused;
    if (!box) return false;
    RefPtr<EditBox> hold(box);
    std::u32string t = decodeUtf8(box->text_);
    if (t.empty()) return true;
    // Removes one code point, so a letter followed by a separate combining accent takes two
    // presses.
    t.pop_back();
    box->changeText(encodeUtf8(t));
    return true;
}

bool EditBox::returnPressed()
{
    EditBox* box = gFocused;
    if (!box) return false;
    RefPtr<EditBox> hold(box);
    // Focus is given up first, so the delegate gets DidEnd before editBoxReturn and may open the
    // keyboard again from the latter.
    box->closeKeyboard();
    if (box->delegate_) box->delegate_->editBoxReturn(box);
    return true;
}

// Paints the background alone, stretched by its caps; the labels draw themselves as children.
void EditBox::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    if (background_.empty()) return;
    Picture::Options o;
    o.scale9 = true;
    o.caps = caps_;
    background_.draw(r, world, getContentSize(), opacity, color, o);
}

RefPtr<Node> EditBox::cloneSelf() const
{
    auto e = make<EditBox>();
    e->copyWidgetProperties(*this);
    e->text_ = text_;
    e->placeholder_ = placeholder_;
    e->maxLength_ = maxLength_;
    e->inputMode_ = inputMode_;
    e->inputFlag_ = inputFlag_;
    e->returnType_ = returnType_;
    e->background_ = background_;
    e->caps_ = caps_;
    // The constructor's labels are removed while the pointers still name them, then replaced by
    // clones that carry the source's fonts and colours. The delegate is not copied, so a clone
    // reports to nobody until it is given one.
    for (RefPtr<Label>* own : {&e->textLabel_, &e->placeholderLabel_}) e->removeChild(*own);
    e->textLabel_ = RefPtr<Label>(static_cast<Label*>(textLabel_->clone().get()));
    e->placeholderLabel_ = RefPtr<Label>(static_cast<Label*>(placeholderLabel_->clone().get()));
    e->addChild(e->textLabel_);
    e->addChild(e->placeholderLabel_);
    return e;
}

Rect EditBox::drawBounds(Renderer&) const { return background_.paintedRect(getContentSize()); }

}  // namespace engine::ui
