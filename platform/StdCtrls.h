// The standard controls a form is built from: label, push button, check box, one-line edit and
// drop-down list.
// Each is a TWinControl (a TWidgetControl) that holds one Qt widget filling it, so it takes part in Align,
// Anchors, ParentFont/ParentColor, enabling and focus like every other control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WidgetControl.h"

class QLabel;
class QPushButton;
class QCheckBox;
class QLineEdit;
class QComboBox;

// A typed character; a handler that sets it to 0 keeps it from being inserted.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// Text on the parent's surface. Font().Color is the text colour. Never takes the focus.
class TLabel : public TWidgetControl {
public:
    explicit TLabel(QWidget* Parent = nullptr);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& C);
    // On by default: the label takes the size of its text.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool V);
    // On by default, as with themed labels: the parent's surface (a vista panel's glass
    // included) shows around the text. Off, the label fills itself with its Color.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool V);
    void SetFont(const TFont& F) override;

protected:
    void paintEvent(QPaintEvent* E) override;
    bool event(QEvent* E) override;

private:
    void Fit();
    QLabel* label_;
    std::string caption_;
    bool autoSize_ = true;
    bool transparent_ = true;
};

// A push button. "&" in the caption marks the accelerator letter (Alt+letter presses it).
class TButton : public TWidgetControl, public TDialogButton {
public:
    explicit TButton(QWidget* Parent = nullptr);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& C);
    // Enter presses the default button, Escape the cancel button, of the button's form.
    bool Default() const { return default_; }
    void SetDefault(bool V);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool V) { cancel_ = V; }
    // Written to the form's ModalResult when the button is pressed (0 writes nothing).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int R) { modalResult_ = R; }

    bool IsDefault() const override { return default_; }
    bool IsCancel() const override { return cancel_; }
    void Press() override;

private:
    QPushButton* button_;
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

// A check box with its caption. A click toggles it and raises OnClick.
class TCheckBox : public TWidgetControl {
public:
    explicit TCheckBox(QWidget* Parent = nullptr);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& C);
    bool Checked() const;
    // Raises OnClick when the state changes, as a click does.
    void SetChecked(bool V);

private:
    QCheckBox* box_;
    std::string caption_;
};

// A one-line edit box. It asks for every key while focused: OnKeyDown gets the virtual-key
// code (a handler may change or clear it), OnKeyPress the typed character, and OnExit fires
// when the focus moves to another control.
class TEdit : public TWidgetControl {
public:
    // Color is the background; clWindow by default.
    explicit TEdit(QWidget* Parent = nullptr);
    std::string Text() const;
    void SetText(const std::string& T);
    void SelectAll();
    bool WantsKey(Word Key, TShiftState Shift) const override;
    TKeyPressEvent OnKeyPress;

protected:
    void ApplyColors() override;

private:
    class TLineEdit;
    friend class TLineEdit;
    QLineEdit* edit_;
    // The bytes last given to SetText: Text returns them while the shown text is unchanged,
    // so a name that is not valid UTF-8 survives a round trip through the box.
    std::string setBytes_;
};

// A drop-down list of texts to choose one from; the text cannot be typed over. OnClick fires
// when the user chooses an item, also the one already chosen (a choice applies it again), never
// when SetItemIndex changes it.
class TComboBox : public TWidgetControl {
public:
    explicit TComboBox(QWidget* Parent = nullptr);
    void SetItems(const std::vector<std::string>& Items);
    int ItemCount() const;
    std::string Item(int Index) const;
    // -1 when none is chosen.
    int ItemIndex() const;
    void SetItemIndex(int Index);
    // Opens the list, as a click on the control would.
    void DropDown();
    bool DroppedDown() const;
    // The width the widest item needs, with the arrow and the frame.
    int FittingWidth() const;

private:
    QComboBox* box_;
};
