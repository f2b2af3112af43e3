/*
 * Wraps Qt's label, button, check box, line edit and combo box as platform controls. Each control
 * creates its Qt widget as a child and passes it to Host; setters write through to that widget,
 * and what the user does comes back through Guarded to Click, Press or the key handlers. Labels
 * also resize themselves to their text, and the edit box lets its owner's handlers change or take
 * a key before Qt sees it.
 */
#include "platform/StdCtrls.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "platform/Forms.h"

namespace {

// ColorToRGB comes first, because the channels can only be taken from a plain RGB value.
QColor ToQColor(TColor C)
{
    const TColor Rgb = ColorToRGB(C);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

// Reads S as UTF-8; bytes that are not valid UTF-8 do not survive the conversion, which is why
// TEdit keeps the original bytes as well.
QString ToQString(const std::string& S) { return QString::fromStdString(S); }

} // namespace

// ---- TLabel ----

TLabel::TLabel(QWidget* Parent) : TWidgetControl(Parent), label_(new QLabel(this))
{
    // A caption that looks like markup is shown literally.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    SetParentColor(true);
    Host(label_);
    Fit();
}

void TLabel::SetCaption(const std::string& C)
{
    caption_ = C;
    label_->setText(ToQString(C));
    Fit();
}

void TLabel::SetAutoSize(bool V)
{
    autoSize_ = V;
    Fit();
}

void TLabel::SetTransparent(bool V)
{
    transparent_ = V;
    update();
}

void TLabel::SetFont(const TFont& F)
{
    // The font must be set before Fit measures the text with it.
    TWidgetControl::SetFont(F);
    Fit();
}

void TLabel::Fit()
{
    if (!autoSize_)
        return;
    const QSize S = label_->sizeHint();
    // SetBounds is called only when the size differs; the top left corner stays where it is.
    if (S.width() != Width() || S.height() != Height())
        SetBounds(Left(), Top(), S.width(), S.height());
}

void TLabel::paintEvent(QPaintEvent*)
{
    if (transparent_)
        return;
    QPainter P(this);
    // Only the background is painted here; the inner label draws the text over it.
    P.fillRect(rect(), ToQColor(Color()));
}

bool TLabel::event(QEvent* E)
{
    const bool Result = TWidgetControl::event(E);
    // Catches font changes that do not come through SetFont, such as one inherited from a parent
    // widget; the base class handles the event first, so the size hint is already up to date.
    if (E->type() == QEvent::FontChange)
        Fit();
    return Result;
}

// ---- TButton ----

TButton::TButton(QWidget* Parent) : TWidgetControl(Parent), button_(new QPushButton(this))
{
    // Otherwise Qt could make the button a dialog's default just because it has the focus; only
    // SetDefault decides that here.
    button_->setAutoDefault(false);
    SetTabStop(true);
    Host(button_);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Guarded([this] { Press(); }); });
}

void TButton::SetCaption(const std::string& C)
{
    caption_ = C;
    // Qt reads "&" as the accelerator mark too ("&&" for a plain ampersand).
    button_->setText(ToQString(C));
}

void TButton::SetDefault(bool V)
{
    default_ = V;
    button_->setDefault(V);
}

// A modal result of 0 leaves the form alone, as does a window that is not a TForm; Click runs
// either way.
void TButton::Press()
{
    // The result goes to the form first, so that an OnClick handler sees it, and the modal
    // loop ends once the event is over.
    if (modalResult_ != 0)
        if (auto* F = dynamic_cast<TForm*>(window()))
            F->SetModalResult(modalResult_);
    Click();
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(QWidget* Parent) : TWidgetControl(Parent), box_(new QCheckBox(this))
{
    SetTabStop(true);
    Host(box_);
    // clicked comes from the user only; SetChecked raises OnClick itself.
    QObject::connect(box_, &QCheckBox::clicked, box_, [this] { Guarded([this] { Click(); }); });
}

void TCheckBox::SetCaption(const std::string& C)
{
    caption_ = C;
    box_->setText(ToQString(C));
}

bool TCheckBox::Checked() const { return box_->isChecked(); }

void TCheckBox::SetChecked(bool V)
{
    // Setting the state the box already has raises no OnClick.
    if (V == box_->isChecked())
        return;
    box_->setChecked(V);
    Click();
}

// ---- TEdit ----

// The line edit of a TEdit: keys go through the control's OnKeyDown and OnKeyPress first.
class TEdit::TLineEdit : public QLineEdit {
public:
    explicit TLineEdit(TEdit* Owner) : QLineEdit(Owner), owner_(Owner) {}

protected:
    void keyPressEvent(QKeyEvent* E) override
    {
        // The edit box takes every key; nothing passes on to its parents or its form.
        E->accept();
        // A handler may destroy this edit box, so Alive is tested after each call out and before
        // any member is touched again.
        const QPointer<QLineEdit> Alive(this);
        bool KeyKept = true;
        bool Typed = false;
        QString Text;
        bool TextChanged = false;
        bool Ok = false;
        Guarded([&] {
            Word Key = VirtualKeyOf(E->key());
            if (Key != 0) {
                owner_->KeyDown(Key, ShiftStateOf(E->modifiers(), Qt::NoButton));
                if (!Alive)
                    return;
                // A key-down handler takes the key by setting it to 0.
                KeyKept = Key != 0;
            }
            // Goes by whole code points, so a character outside the basic plane reaches OnKeyPress
            // once and not as two surrogates.
            for (char32_t C : E->text().toUcs4()) {
                if (C == 0x7F) // Delete carries no character
                    continue;
                Typed = true;
                char32_t K = C;
                if (owner_->OnKeyPress) {
                    owner_->OnKeyPress(owner_, K);
                    if (!Alive)
                        return;
                }
                TextChanged = TextChanged || K != C;
                // A handler drops the character by setting it to 0.
                if (K != 0)
                    Text += QString::fromUcs4(&K, 1);
            }
            // Reached only when every handler has run to its end; otherwise the key is given up
            // below.
            Ok = true;
        });
        if (!Alive || !Ok)
            return;
        if (!Typed) {
            // Keys without a character, such as the arrows and Delete, have only the key-down
            // handler to pass.
            if (KeyKept)
                QLineEdit::keyPressEvent(E);
        } else if (KeyKept && !TextChanged) {
            // The original event goes on untouched, so Backspace and shortcuts such as Ctrl+C keep
            // their meaning.
            QLineEdit::keyPressEvent(E);
        } else if (!Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.isPrint(); })) {
            // A replaced character, or one whose key the key-down handler took: only the
            // character goes in.
            QKeyEvent Insert(QEvent::KeyPress, Qt::Key_unknown, E->modifiers() & ~Qt::ControlModifier, Text);
            // If a handler turns "a" into "A", this event carries just "A". Without the Control
            // modifier and with an unknown key it cannot act as a shortcut, and the test above
            // keeps control characters such as Backspace's out.
            QLineEdit::keyPressEvent(&Insert);
        }
        // QLineEdit may have marked the event as ignored, which would send it on to the parent.
        E->accept();
    }

    void keyReleaseEvent(QKeyEvent* E) override
    {
        E->accept();
        Guarded([&] {
            Word Key = VirtualKeyOf(E->key());
            if (Key != 0)
                owner_->KeyUp(Key, ShiftStateOf(E->modifiers(), Qt::NoButton));
        });
    }

private:
    TEdit* owner_;
};

TEdit::TEdit(QWidget* Parent) : TWidgetControl(Parent), edit_(new TLineEdit(this))
{
    edit_->setFrame(true);
    SetTabStop(true);
    TWidgetControl::SetColor(clWindow);
    Host(edit_);
}

std::string TEdit::Text() const
{
    const std::string Shown = edit_->text().toStdString();
    // While the box still shows what SetText put there, the exact bytes come back: a name with an
    // invalid UTF-8 byte shows a replacement character but is returned unharmed. Once the text
    // differs, the shown text counts.
    if (!setBytes_.empty() && edit_->text() == ToQString(setBytes_))
        return setBytes_;
    return Shown;
}

void TEdit::SetText(const std::string& T)
{
    setBytes_ = T;
    edit_->setText(ToQString(T));
}

void TEdit::SelectAll() { edit_->selectAll(); }

bool TEdit::WantsKey(Word, TShiftState) const { return true; }

void TEdit::ApplyColors()
{
    TWidgetControl::ApplyColors();
    if (!Inner())
        return;
    QPalette P = Inner()->palette();
    // Base is the palette role that a line edit fills its field with.
    P.setColor(QPalette::Base, ToQColor(Color()));
    Inner()->setPalette(P);
}

// ---- TComboBox ----

TComboBox::TComboBox(QWidget* Parent) : TWidgetControl(Parent), box_(new QComboBox(this))
{
    box_->setEditable(false);
    SetTabStop(true);
    Host(box_);
    // activated comes from the user only, also for the item already chosen.
    QObject::connect(box_, &QComboBox::activated, box_, [this](int) { Guarded([this] { Click(); }); });
}

void TComboBox::SetItems(const std::vector<std::string>& Items)
{
    // The earlier choice is lost with the old items. Refilling does not emit activated, so no
    // OnClick is raised.
    box_->clear();
    for (const std::string& Item : Items)
        box_->addItem(ToQString(Item));
}

int TComboBox::ItemCount() const { return box_->count(); }

std::string TComboBox::Item(int Index) const { return box_->itemText(Index).toStdString(); }

// -1 when nothing is chosen.
int TComboBox::ItemIndex() const { return box_->currentIndex(); }

// Raises no OnClick, unlike TCheckBox::SetChecked; -1 clears the choice.
void TComboBox::SetItemIndex(int Index) { box_->setCurrentIndex(Index); }

void TComboBox::DropDown()
{
    box_->setFocus(Qt::OtherFocusReason);
    box_->showPopup();
}

bool TComboBox::DroppedDown() const { return box_->view() && box_->view()->isVisible(); }

int TComboBox::FittingWidth() const { return box_->sizeHint().width(); }
