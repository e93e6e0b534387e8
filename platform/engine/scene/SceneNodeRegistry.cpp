/*
 * Turns the attributes of a scene element into calls on a new node. addBuiltins ties type names to
 * a creator and a list of appliers, and for the scrolling types also to a function that places
 * children and one that runs after the common applier. All appliers of an element share one
 * SceneAttributes, where a read marks the attribute as taken. Type appliers therefore have to run
 * before applyNode: a text node has then already claimed width and height as its text box, and
 * applyNode leaves its size alone.
 */
#include "engine/scene/SceneNodeRegistry.h"

#include <algorithm>

#include "engine/core/Layer.h"
#include "engine/image/Canvas.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace engine {

using namespace engine::ui;

namespace {

// Each applier is registered for one class and only ever called on nodes its creator made.
template <class T, class F>
std::function<void(Node&, SceneAttributes&)> applier(F f)
{
    // The cast is unchecked, so T must be the created class or a base of it. ListView, for
    // example, also runs the Layout and ScrollView appliers.
    return [f](Node& n, SceneAttributes& a) { f(static_cast<T&>(n), a); };
}

template <class T>
std::function<RefPtr<Node>(SceneAttributes&)> creator()
{
    // The return type is spelled out so that the result of T::create becomes a RefPtr<Node> and
    // all creators share one signature.
    return [](SceneAttributes&) -> RefPtr<Node> { return T::create(); };
}

// The Rect from quad() holds "l t r b", not a position and a size: for "10 8 12 6" the right inset
// is size.width, 12, and the bottom one is size.height, 6.
Insets insetsOf(const Rect& q) { return {q.origin.x, q.origin.y, q.size.width, q.size.height}; }

// An absent or unparsable plist means Local. One flag covers all images read with it, so an
// element can't mix the two sources among them.
TextureResType resTypeOf(SceneAttributes& a)
{
    return a.flag("plist").value_or(false) ? TextureResType::Plist : TextureResType::Local;
}

// By now str() has taken the attribute, so an unknown value is logged here and does not turn up
// among the untaken ones.
void logChoice(SceneAttributes& a, const char* attr, const std::string& v)
{
    engine::log("scene %s:%d: %s=\"%s\" is not a known value; ignored", a.file().c_str(), a.line(), attr, v.c_str());
}

// Absent and unknown values both give nullopt, and the caller then leaves the node's alignment as
// it was. The comparison is case-sensitive: "Left" is logged as unknown.
std::optional<HAlign> hAlignOf(SceneAttributes& a)
{
    auto v = a.str("hAlign");
    if (!v) return std::nullopt;
    if (*v == "left") return HAlign::Left;
    if (*v == "center") return HAlign::Center;
    if (*v == "right") return HAlign::Right;
    logChoice(a, "hAlign", *v);
    return std::nullopt;
}

std::optional<VAlign> vAlignOf(SceneAttributes& a)
{
    auto v = a.str("vAlign");
    if (!v) return std::nullopt;
    if (*v == "top") return VAlign::Top;
    if (*v == "center") return VAlign::Center;
    if (*v == "bottom") return VAlign::Bottom;
    logChoice(a, "vAlign", *v);
    return std::nullopt;
}

// Width and height of a text node are its text box (the text wraps at the width), not a size to
// stretch to; both absent lets the text size itself.
std::optional<Size> textBoxOf(SceneAttributes& a)
{
    // has() does not take the attributes; the reads below do, and that is what keeps applyNode
    // from resizing the node.
    if (!a.has("width") && !a.has("height")) return std::nullopt;
    // A side that is not given becomes 0: width="200" alone yields a box of 200 by 0.
    return Size(a.number("width").value_or(0), a.number("height").value_or(0));
}

void applySprite(Sprite& s, SceneAttributes& a)
{
    // The frame wins over the picture. When both are given, picture is never read here and stays
    // untaken.
    if (auto f = a.str("frame")) s.setSpriteFrame(*f);
    else if (auto p = a.str("picture")) s.setTexture(*p);
}

void applyLabel(Label& l, SceneAttributes& a)
{
    if (auto f = a.str("font")) l.setFontName(*f);
    if (auto s = a.number("fontSize")) l.setFontSize(*s);
    if (auto b = textBoxOf(a)) l.setDimensions(b->width, b->height);
    auto h = hAlignOf(a);
    auto v = vAlignOf(a);
    if (h) l.setHorizontalAlignment(*h);
    if (v) l.setVerticalAlignment(*v);
    if (auto c = a.color4("textColor")) l.setTextColor(*c);
    if (auto t = a.str("text")) l.setString(*t);
}

// Reads the same attributes in the same order as applyLabel, through different setters. A new text
// attribute has to be added to both to work for both types.
void applyText(Text& t, SceneAttributes& a)
{
    if (auto f = a.str("font")) t.setFontName(*f);
    if (auto s = a.number("fontSize")) t.setFontSize(*s);
    if (auto b = textBoxOf(a)) t.setTextAreaSize(*b);
    auto h = hAlignOf(a);
    auto v = vAlignOf(a);
    if (h) t.setTextHorizontalAlignment(*h);
    if (v) t.setTextVerticalAlignment(*v);
    if (auto c = a.color4("textColor")) t.setTextColor(*c);
    if (auto s = a.str("text")) t.setString(*s);
}

void applyButton(Button& b, SceneAttributes& a)
{
    TextureResType type = resTypeOf(a);
    if (auto s = a.flag("scale9")) b.setScale9Enabled(*s);
    if (auto q = a.quad("capInsets")) b.setCapInsets(insetsOf(*q));
    if (auto f = a.str("normal")) b.loadTextureNormal(std::move(*f), type);
    if (auto f = a.str("pressed")) b.loadTexturePressed(std::move(*f), type);
    if (auto f = a.str("disabled")) b.loadTextureDisabled(std::move(*f), type);
    if (auto f = a.str("font")) b.setTitleFontName(*f);
    if (auto s = a.number("fontSize")) b.setTitleFontSize(*s);
    // Read with color(), whose form is "#rrggbb"; Label, Text and EditBox use color4(), which also
    // accepts an alpha.
    if (auto c = a.color("textColor")) b.setTitleColor(*c);
    if (auto t = a.str("text")) b.setTitleText(*t);
}

void applyCheckBox(CheckBox& c, SceneAttributes& a)
{
    TextureResType type = resTypeOf(a);
    if (auto f = a.str("background")) c.loadTextureBackGround(std::move(*f), type);
    if (auto f = a.str("backgroundSelected")) c.loadTextureBackGroundSelected(*f, type);
    if (auto f = a.str("cross")) c.loadTextureFrontCross(std::move(*f), type);
    if (auto f = a.str("backgroundDisabled")) c.loadTextureBackGroundDisabled(*f, type);
    if (auto f = a.str("crossDisabled")) c.loadTextureFrontCrossDisabled(*f, type);
    if (auto s = a.flag("selected")) c.setSelected(*s);
}

void applyImageView(ImageView& v, SceneAttributes& a)
{
    if (auto s = a.flag("scale9")) v.setScale9Enabled(*s);
    if (auto q = a.quad("capInsets")) v.setCapInsets(insetsOf(*q));
    // A frame is loaded as Plist whatever the plist flag says; the flag is consulted only for a
    // picture. With a frame present, both picture and plist stay untaken.
    if (auto f = a.str("frame")) v.loadTexture(std::move(*f), TextureResType::Plist);
    else if (auto p = a.str("picture")) v.loadTexture(std::move(*p), resTypeOf(a));
}

// setProperty takes all five values in one call, so each absent attribute needs a default, and the
// call is made even when none was given.
void applyTextAtlas(TextAtlas& t, SceneAttributes& a)
{
    std::string text = a.str("text").value_or("");
    std::string map = a.str("picture").value_or("");
    int w = a.integer("itemWidth").value_or(0);
    int h = a.integer("itemHeight").value_or(0);
    std::string start = a.str("startChar").value_or("0");
    // Cells of zero or absurd size would divide the map by nothing or read past it.
    if (w < 0 || h < 0 || w > 4096 || h > 4096) {
        engine::log("scene %s:%d: TextAtlas cell %dx%d out of range; ignored", a.file().c_str(), a.line(), w, h);
        // Both sides are dropped together: a cell of 5000x20 becomes 0x0, not 0x20. A side of
        // exactly 4096 is still accepted.
        w = h = 0;
    }
    // value_or covers only an absent startChar; one that is present but empty needs this second
    // fallback.
    if (start.empty()) start = "0";
    t.setProperty(text, map, w, h, start);
}

// Also runs for ScrollView, ListView and PageView, so a change here reaches those types too.
void applyLayout(Layout& l, SceneAttributes& a)
{
    // The colour type becomes Solid only when a colour parses. A backgroundOpacity alone sets the
    // opacity and leaves the type as it was.
    if (auto c = a.color("backgroundColor")) {
        l.setBackGroundColorType(Layout::BackGroundColorType::Solid);
        l.setBackGroundColor(*c);
    }
    if (auto o = a.byte("backgroundOpacity")) l.setBackGroundColorOpacity(*o);
    if (auto s = a.flag("scale9")) l.setBackGroundImageScale9Enabled(*s);
    if (auto q = a.quad("capInsets")) l.setBackGroundImageCapInsets(insetsOf(*q));
    if (auto f = a.str("background")) l.setBackGroundImage(*f, resTypeOf(a));
    if (auto c = a.flag("clipping")) l.setClippingEnabled(*c);
}

void applyScrollView(ScrollView& s, SceneAttributes& a)
{
    // An unknown direction is logged and the view keeps the one it had.
    if (auto d = a.str("direction")) {
        if (*d == "vertical") s.setDirection(ScrollView::Direction::Vertical);
        else if (*d == "horizontal") s.setDirection(ScrollView::Direction::Horizontal);
        else if (*d == "both") s.setDirection(ScrollView::Direction::Both);
        else if (*d == "none") s.setDirection(ScrollView::Direction::None);
        else logChoice(a, "direction", *d);
    }
    if (auto b = a.flag("bounce")) s.setBounceEnabled(*b);
}

// After the common applier: the inner container is at least the view's size, so it is sized once
// the view has its own.
void finishScrollView(ScrollView& s, SceneAttributes& a)
{
    if (!a.has("innerWidth") && !a.has("innerHeight")) return;
    // A missing inner side is taken from the view: a 300 by 200 view with innerHeight="900" gets a
    // 300 by 900 container. Run before applyNode, this would read the size from before width and
    // height were applied.
    Size view = s.getContentSize();
    s.setInnerContainerSize({a.number("innerWidth").value_or(view.width), a.number("innerHeight").value_or(view.height)});
}

void applyListView(ListView& l, SceneAttributes& a)
{
    if (auto m = a.number("itemsMargin")) l.setItemsMargin(*m);
}

// Unlike the alignment readers, this one returns a mode even for an unknown value: it is logged
// and the box is set to SingleLine. "singleLine" reaches the same return without the log.
EditBox::InputMode inputModeOf(SceneAttributes& a, const std::string& v)
{
    if (v == "any") return EditBox::InputMode::Any;
    if (v == "email") return EditBox::InputMode::EmailAddress;
    if (v == "numeric") return EditBox::InputMode::Numeric;
    if (v == "phone") return EditBox::InputMode::PhoneNumber;
    if (v == "url") return EditBox::InputMode::Url;
    if (v == "decimal") return EditBox::InputMode::Decimal;
    if (v != "singleLine") logChoice(a, "inputMode", v);
    return EditBox::InputMode::SingleLine;
}

void applyEditBox(EditBox& e, SceneAttributes& a)
{
    if (auto q = a.quad("capInsets")) e.setCapInsets(insetsOf(*q));
    if (auto f = a.str("background")) e.setBackground(*f, resTypeOf(a));
    // One font attribute serves both the typed text and the placeholder, as fontSize does below;
    // only their colours can be set apart.
    if (auto f = a.str("font")) {
        e.setFontName(*f);
        e.setPlaceholderFontName(*f);
    }
    if (auto s = a.number("fontSize")) {
        e.setFontSize(*s);
        e.setPlaceholderFontSize(*s);
    }
    if (auto c = a.color4("textColor")) e.setFontColor(*c);
    if (auto c = a.color4("placeholderColor")) e.setPlaceholderFontColor(*c);
    if (auto m = a.str("inputMode")) e.setInputMode(inputModeOf(a, *m));
    // password="false" is taken but calls nothing, so the box keeps the input flag it was created
    // with.
    if (auto p = a.flag("password"); p && *p) e.setInputFlag(EditBox::InputFlag::Password);
    if (auto m = a.integer("maxLength")) e.setMaxLength(*m);
    if (auto p = a.str("placeholder")) e.setPlaceHolder(*p);
    // After the mode and the length, which the text is held to.
    if (auto t = a.str("text")) e.setText(*t);
}

void applySlider(Slider& s, SceneAttributes& a)
{
    TextureResType type = resTypeOf(a);
    if (auto v = a.flag("scale9")) s.setScale9Enabled(*v);
    if (auto q = a.quad("capInsets")) s.setCapInsets(insetsOf(*q));
    if (auto f = a.str("bar")) s.loadBarTexture(*f, type);
    if (auto f = a.str("progress")) s.loadProgressBarTexture(*f, type);
    if (auto f = a.str("ball")) s.loadSlidBallTextureNormal(*f, type);
    if (auto f = a.str("ballPressed")) s.loadSlidBallTexturePressed(*f, type);
    if (auto f = a.str("ballDisabled")) s.loadSlidBallTextureDisabled(*f, type);
    // The maximum goes in before the value, so percent is set against the element's own range:
    // maxPercent="200" percent="150" calls setMaxPercent(200), then setPercent(150).
    if (auto m = a.integer("maxPercent")) s.setMaxPercent(*m);
    if (auto p = a.integer("percent")) s.setPercent(*p);
}

void applyLoadingBar(LoadingBar& b, SceneAttributes& a)
{
    if (auto v = a.flag("scale9")) b.setScale9Enabled(*v);
    if (auto q = a.quad("capInsets")) b.setCapInsets(insetsOf(*q));
    if (auto f = a.str("picture")) b.loadTexture(*f, resTypeOf(a));
    if (auto d = a.str("direction")) {
        if (*d == "left") b.setDirection(LoadingBar::Direction::Left);
        else if (*d == "right") b.setDirection(LoadingBar::Direction::Right);
        else logChoice(a, "direction", *d);
    }
    // Read as a number, so "37.5" is passed on with its fraction, while Slider reads its percent
    // as an integer.
    if (auto p = a.number("percent")) b.setPercent(*p);
}

void applyClipping(ClippingNode& c, SceneAttributes& a)
{
    // Values outside the range are pulled to its nearest end: "1.5" becomes 1 and "-0.2" becomes
    // 0.
    if (auto t = a.number("alphaThreshold")) c.setAlphaThreshold(std::clamp(*t, 0.0f, 1.0f));
    if (auto i = a.flag("inverted")) c.setInverted(*i);
}

// Children go into the inner container, not onto the view itself. The z-order the child already
// has is handed to addChild along with it.
void addScrollChild(Node& parent, Node& child)
{
    auto& s = static_cast<ScrollView&>(parent);
    s.getInnerContainer()->addChild(&child, child.getLocalZOrder());
}

void addListItem(Node& parent, Node& child)
{
    auto& l = static_cast<ListView&>(parent);
    // Only a Widget can become a list item. Another node, such as a Sprite, is put in the inner
    // container as a plain child, with its z-order, and is not added as an item.
    if (auto* w = dynamic_cast<Widget*>(&child)) l.pushBackCustomItem(w);
    else l.getInnerContainer()->addChild(&child, child.getLocalZOrder());
}

void addPage(Node& parent, Node& child)
{
    auto& p = static_cast<PageView&>(parent);
    // The same split as in addListItem: a Widget becomes a page, while any other node is a plain
    // child of the inner container.
    if (auto* w = dynamic_cast<Widget*>(&child)) p.addPage(w);
    else p.getInnerContainer()->addChild(&child, child.getLocalZOrder());
}

}  // namespace

SceneNodeRegistry& SceneNodeRegistry::instance()
{
    // Built on the first call, and the constructor registers the built-in types, so their names
    // are known before any caller can add or look up one.
    static SceneNodeRegistry r;
    return r;
}

SceneNodeRegistry::SceneNodeRegistry() { addBuiltins(); }

// A name that is already registered is replaced. Aliases made from it earlier keep the old
// definition, since they hold copies.
void SceneNodeRegistry::add(std::string name, SceneNodeType type) { types_[std::move(name)] = std::move(type); }

void SceneNodeRegistry::alias(std::string name, std::string_view existing)
{
    if (const SceneNodeType* t = find(existing)) {
        // Copied before operator[] can insert the new name, so the pointer from find() is not used
        // while the map is changing. An unknown existing name leaves the registry unchanged,
        // without a log.
        SceneNodeType copy = *t;
        types_[std::move(name)] = std::move(copy);
    }
}

// Returns null for an unknown name. The pointer refers to the registry's own entry, so a later
// add() under the same name changes what it shows.
const SceneNodeType* SceneNodeRegistry::find(std::string_view name) const
{
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

void SceneNodeRegistry::applyNode(Node& n, SceneAttributes& a)
{
    if (auto v = a.str("name")) n.setName(std::move(*v));
    if (auto v = a.integer("tag")) n.setTag(*v);
    // A side counts only if it is present and no type applier took it. With neither,
    // setContentSize is not called and the node keeps the size it has.
    if ((a.has("width") && !a.isTaken("width")) || (a.has("height") && !a.isTaken("height"))) {
        // Starting from the current size lets one side be given alone: a 64 by 64 sprite with
        // width="100" becomes 100 by 64.
        Size s = n.getContentSize();
        if (auto w = a.number("width")) s.width = *w;
        if (auto h = a.number("height")) s.height = *h;
        n.setContentSize(s);
    }
    // Anchor and position are read, changed per axis and written back, so anchorX alone keeps the
    // node's own anchor.y.
    Vec2 anchor = n.getAnchorPoint();
    if (auto v = a.number("anchorX")) anchor.x = *v;
    if (auto v = a.number("anchorY")) anchor.y = *v;
    n.setAnchorPoint(anchor);
    Vec2 p = n.getPosition();
    if (auto v = a.number("x")) p.x = *v;
    if (auto v = a.number("y")) p.y = *v;
    n.setPosition(p);
    // The uniform scale comes first so that a single axis can override it: scale="2" scaleY="3"
    // ends as 2 across and 3 up. In the reverse order, scale would wipe out scaleY.
    if (auto v = a.number("scale")) n.setScale(*v);
    if (auto v = a.number("scaleX")) n.setScaleX(*v);
    if (auto v = a.number("scaleY")) n.setScaleY(*v);
    if (auto v = a.number("rotation")) n.setRotation(*v);
    if (auto v = a.flag("visible")) n.setVisible(*v);
    if (auto v = a.byte("opacity")) n.setOpacity(*v);
    if (auto v = a.color("color")) n.setColor(*v);
    if (auto v = a.integer("zOrder")) n.setLocalZOrder(*v);
}

void SceneNodeRegistry::applyWidget(Node& n, SceneAttributes& a)
{
    // Unchecked cast: list this applier only for types derived from Widget.
    auto& w = static_cast<Widget&>(n);
    if (auto v = a.flag("touchEnabled")) w.setTouchEnabled(*v);
    if (auto v = a.flag("enabled")) w.setEnabled(*v);
    // Set after enabled, so an explicit bright has the last word on the widget's look.
    if (auto v = a.flag("bright")) w.setBright(*v);
    if (auto v = a.flag("swallow")) w.setSwallowTouches(*v);
}

void SceneNodeRegistry::addBuiltins()
{
    // Stands first in the lists of the widget types, so their own appliers run on a widget whose
    // touch and enabled state is already set, provided the list is run in order.
    auto widget = &SceneNodeRegistry::applyWidget;
    // The braces hold, in order, the creator, the appliers, the function that adds children and
    // the one that runs last. The last two are left empty where a type has no rule of its own.
    add("Node", {creator<Node>(), {}, {}});
    add("Layer", {creator<Layer>(), {}, {}});
    add("Sprite", {creator<Sprite>(), {applier<Sprite>(applySprite)}, {}});
    add("Label", {creator<Label>(), {applier<Label>(applyLabel)}, {}});
    add("Text", {creator<Text>(), {widget, applier<Text>(applyText)}, {}});
    add("Button", {creator<Button>(), {widget, applier<Button>(applyButton)}, {}});
    add("CheckBox", {creator<CheckBox>(), {widget, applier<CheckBox>(applyCheckBox)}, {}});
    add("ImageView", {creator<ImageView>(), {widget, applier<ImageView>(applyImageView)}, {}});
    add("TextAtlas", {creator<TextAtlas>(), {widget, applier<TextAtlas>(applyTextAtlas)}, {}});
    add("Layout", {creator<Layout>(), {widget, applier<Layout>(applyLayout)}, {}});
    // Has to follow the Layout entry, because alias() does nothing for a name that is not
    // registered yet.
    alias("Panel", "Layout");
    // Appliers are listed from the base class to the derived one, so where two set the same
    // property the more specific one comes later.
    add("ScrollView", {creator<ScrollView>(),
                       {widget, applier<Layout>(applyLayout), applier<ScrollView>(applyScrollView)},
                       addScrollChild, applier<ScrollView>(finishScrollView)});
    add("ListView", {creator<ListView>(),
                     {widget, applier<Layout>(applyLayout), applier<ScrollView>(applyScrollView),
                      applier<ListView>(applyListView)},
                     addListItem, applier<ScrollView>(finishScrollView)});
    // Shares ListView's appliers, which relies on PageView deriving from ListView; only the way
    // children are added differs.
    add("PageView", {creator<PageView>(),
                     {widget, applier<Layout>(applyLayout), applier<ScrollView>(applyScrollView),
                      applier<ListView>(applyListView)},
                     addPage, applier<ScrollView>(finishScrollView)});
    // The box is made empty; the common applier gives it its size.
    add("EditBox", {[](SceneAttributes&) -> RefPtr<Node> { return EditBox::create(Size()); },
                    {widget, applier<EditBox>(applyEditBox)},
                    {}});
    alias("TextField", "EditBox");
    add("Slider", {creator<Slider>(), {widget, applier<Slider>(applySlider)}, {}});
    add("LoadingBar", {creator<LoadingBar>(), {widget, applier<LoadingBar>(applyLoadingBar)}, {}});
    // Has no widget applier, so touchEnabled or enabled on this type is not read here and stays
    // untaken.
    add("ClippingNode", {creator<ClippingNode>(), {applier<ClippingNode>(applyClipping)}, {}});
}

}  // namespace engine
