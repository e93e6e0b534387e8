#pragma once

// A one-field text entry. A click focuses it (editing begins); the host then delivers typed text to
// the focused box through the statics below, which is also how tests and the automation driver type:
//     EditBox::insertText("abc");  EditBox::deleteBackward();  EditBox::returnPressed();
// Focusing another box, closeKeyboard(), or removing the box from the tree ends editing.
//
// Rules: the maximum length counts characters (code points), not bytes; text beyond it is cut at a
// character boundary. Numeric and phone modes drop anything but their characters, decimal allows
// one '.', single-line (and every mode but Any) drops line breaks. Invalid UTF-8 is dropped.
// Delegate order: editBoxEditingDidBegin, editBoxTextChanged (only on a real change), then on
// return editBoxEditingDidEnd followed by editBoxReturn.

#include <string>
#include <string_view>

#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxReturn(EditBox* box) = 0;
};

class EditBox : public Widget {
public:
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag {
        Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters,
        LowercaseAllCharacters
    };
    enum class KeyboardReturnType { Default, Done, Send, Search, Go, Next };

    static RefPtr<EditBox> create(Size size, const std::string& background = "",
                                  TextureResType type = TextureResType::Local);
    EditBox();
    ~EditBox() override;

    void setBackground(const std::string& file, TextureResType type = TextureResType::Local);
    const Picture& getBackground() const { return background_; }
    void setCapInsets(const Insets& caps) { changeTo(caps_, caps); }
    const Insets& getCapInsets() const { return caps_; }

    // Applies the input mode and the maximum length; fires no delegate call.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // Characters; 0 or less: no limit.
    void setMaxLength(int chars);
    int getMaxLength() const { return maxLength_; }

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& fontName, float size);
    void setPlaceholderFontName(const std::string& fontName);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(Color4B c);
    const std::string& getPlaceholderFontName() const { return placeholderLabel_->getFontName(); }
    float getPlaceholderFontSize() const { return placeholderLabel_->getFontSize(); }
    Color4B getPlaceholderFontColor() const { return placeholderLabel_->getTextColor(); }

    void setFont(const std::string& fontName, float size);
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    void setFontColor(Color4B c);
    const std::string& getFontName() const { return textLabel_->getFontName(); }
    float getFontSize() const { return textLabel_->getFontSize(); }
    Color4B getFontColor() const { return textLabel_->getTextColor(); }

    void setInputMode(InputMode m) { inputMode_ = m; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag f);
    InputFlag getInputFlag() const { return inputFlag_; }
    bool isPassword() const { return inputFlag_ == InputFlag::Password; }
    void setReturnType(KeyboardReturnType t) { returnType_ = t; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Focus: begins editing (ends the previously focused box first).
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return focused() == this; }

    // --- host input, delivered to the focused box; false when none is focused ---------------------
    static EditBox* focused();
    static bool insertText(std::string_view utf8);
    static bool deleteBackward();
    static bool returnPressed();

    // What the field shows: the text (stars for a password) or the placeholder.
    std::string displayedText() const;
    Label* getTextLabel() const { return textLabel_.get(); }
    Label* getPlaceholderLabel() const { return placeholderLabel_.get(); }

    void setContentSize(Size s) override;
    // Long text stays inside the field.
    bool clipsChildren() const override { return true; }
    void onExit() override;
    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "EditBox"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void releaseUpEvent() override;

private:
    // Filters by mode, cuts at the maximum length; returns what remains of `in` to append to `base`.
    std::string accept(std::string_view base, std::string_view in) const;
    void changeText(std::string text);
    void refreshLabels();

    std::string text_;
    std::string placeholder_;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SingleLine;
    InputFlag inputFlag_ = InputFlag::InitialCapsAllCharacters;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    Picture background_;
    Insets caps_;
    RefPtr<Label> textLabel_;
    RefPtr<Label> placeholderLabel_;
};

}  // namespace engine::ui
