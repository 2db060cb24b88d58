/*
 * Turns presses on the form's buttons into key events for the widget that last had the focus.
 * collectKeys() gives each button an index, the signal mapper passes that index to
 * OnBtnKeyClicked(), and the caption shown at that moment decides the character sent. Caps and
 * Shift therefore work by rewriting the captions in recaption(). saveFocusWidget() keeps target_
 * up to date, and the mouse handlers move the frameless window.
 */
#include "widgets/UiKeyboard.h"

#include "ui_UiKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalMapper>

namespace {

// Positions in keys_, which the caption table shares. Reordering the list in collectKeys() means
// changing these constants and the table with it.
constexpr int kEscIndex = 0;
constexpr int kBackspaceIndex = 13;
constexpr int kCapsIndex = 28;
constexpr int kEnterIndex = 40;
constexpr int kShiftIndex = 41;
constexpr int kSpaceIndex = 52;

// Captions of the character keys by key index; the other keys keep the caption of the form.
struct KeyCaption {
    int index;
    const char* lower;
    const char* upper;
};

// A button takes a single & as a shortcut marker, so the caption of key 7 doubles it to show one.
constexpr KeyCaption kKeyCaptions[] = {
    {1, "1", "!"},   {2, "2", "@"},   {3, "3", "#"},   {4, "4", "$"},    {5, "5", "%"},   {6, "6", "^"},
    {7, "7", "&&"},  {8, "8", "*"},   {9, "9", "("},   {10, "0", ")"},   {11, "-", "_"},  {12, "=", "+"},
    {14, "`", "~"},  {15, "q", "Q"},  {16, "w", "W"},  {17, "e", "E"},   {18, "r", "R"},  {19, "t", "T"},
    {20, "y", "Y"},  {21, "u", "U"},  {22, "i", "I"},  {23, "o", "O"},   {24, "p", "P"},  {25, "[", "{"},
    {26, "]", "}"},  {27, "\\", "|"}, {29, "a", "A"},  {30, "s", "S"},   {31, "d", "D"},  {32, "f", "F"},
    {33, "g", "G"},  {34, "h", "H"},  {35, "j", "J"},  {36, "k", "K"},   {37, "l", "L"},  {38, ";", ":"},
    {39, "'", "\""}, {42, "z", "Z"},  {43, "x", "X"},  {44, "c", "C"},   {45, "v", "V"},  {46, "b", "B"},
    {47, "n", "N"},  {48, "m", "M"},  {49, ",", "<"},  {50, ".", ">"},   {51, "/", "?"},
};
// 53 keys less Esc, Backspace, Caps, Enter, Shift and Space leave 47.
static_assert(std::size(kKeyCaptions) == 47, "47 keys change their caption with the letter case");

// The border band in which a press drags the keyboard: outside the widget rectangle shrunk by these.
constexpr int kBandLeftTop = 12;
constexpr int kBandRightBottom = 13;

} // namespace

UiKeyboard::UiKeyboard(QWidget* parent) : QFrame(parent), form_(new Ui::UiKeyboard), mapper_(new QSignalMapper) {
    form_->setupUi(this);
    form_->btnEsc->setWhatsThis(tr("Esc"));
    form_->btnBackspace->setWhatsThis(tr("Backspace"));
    form_->btnCaps->setWhatsThis(tr("Caps"));
    form_->btnEnter->setWhatsThis(tr("Enter"));
    form_->btnShift->setWhatsThis(tr("Shift"));
    form_->btnSpace->setWhatsThis(tr("Space"));
    setToolTips();
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(qApp, &QApplication::focusChanged, this, &UiKeyboard::saveFocusWidget);
    collectKeys();
    connect(mapper_, &QSignalMapper::mappedInt, this, &UiKeyboard::OnBtnKeyClicked);
}

UiKeyboard::~UiKeyboard() {
    delete mapper_;
    delete form_;
}

void UiKeyboard::collectKeys() {
    keys_ = {form_->btnEsc,         form_->btnNum1,        form_->btnNum2,        form_->btnNum3,
             form_->btnNum4,        form_->btnNum5,        form_->btnNum6,        form_->btnNum7,
             form_->btnNum8,        form_->btnNum9,        form_->btnNum0,        form_->btnMinus,
             form_->btnEqual,       form_->btnBackspace,   form_->btnGraveAccent, form_->btnQ,
             form_->btnW,           form_->btnE,           form_->btnR,           form_->btnT,
             form_->btnY,           form_->btnU,           form_->btnI,           form_->btnO,
             form_->btnP,           form_->btnBracketLeft, form_->btnBracketRight, form_->btnBackslash,
             form_->btnCaps,        form_->btnA,           form_->btnS,           form_->btnD,
             form_->btnF,           form_->btnG,           form_->btnH,           form_->btnJ,
             form_->btnK,           form_->btnL,           form_->btnSemicolon,   form_->btnApostrophe,
             form_->btnEnter,       form_->btnShift,       form_->btnZ,           form_->btnX,
             form_->btnC,           form_->btnV,           form_->btnB,           form_->btnN,
             form_->btnM,           form_->btnComma,       form_->btnPeriod,      form_->btnSlash,
             form_->btnSpace};
    for (int index = 0; index < kKeyCount; ++index) {
        QPushButton* key = keys_[static_cast<std::size_t>(index)];
        // A button that took the focus on a click would draw it away from the field being typed
        // into.
        key->setFocusPolicy(Qt::NoFocus);
        // These three send no key event; their on_..._clicked slots are connected by name in
        // setupUi().
        if (index == kEscIndex || index == kCapsIndex || index == kShiftIndex) {
            continue;
        }
        connect(key, &QPushButton::pressed, mapper_, qOverload<>(&QSignalMapper::map));
        mapper_->setMapping(key, index);
    }
}

void UiKeyboard::setToolTips() {
    form_->btnBackspace->setToolTip(tr("Back Space"));
    form_->btnSpace->setToolTip(tr("Space"));
}

void UiKeyboard::show(QWidget* pWhoActKeyBoard, bool bShow) {
    shown_ = bShow;
    if (pWhoActKeyBoard != nullptr) {
        requester_ = pWhoActKeyBoard;
    }
    // The keys go where the physical keys go now: the keyboard is made on first use, after the focus has
    // moved into the field, and a focus change it heard while hidden may be an older one.
    if (bShow) {
        saveFocusWidget(nullptr, QApplication::focusWidget());
    }
    setVisible(bShow);
}

void UiKeyboard::saveFocusWidget(QWidget* /*oldFocus*/, QWidget* newFocus) {
    if (newFocus == this) {
        return;
    }
    // A null newFocus, as when the application loses the focus, leaves the old target in place,
    // and so does focus inside the keyboard.
    if (newFocus != nullptr && !isAncestorOf(newFocus)) {
        target_ = newFocus;
    }
    if (shown_) {
        setWindowModality(Qt::WindowModal);
    }
}

void UiKeyboard::on_btnCaps_clicked(bool checked) {
    caps_ = checked;
    recaption();
}

void UiKeyboard::on_btnShift_clicked(bool checked) {
    shift_ = checked;
    recaption();
}

void UiKeyboard::on_btnEsc_clicked() {
    shown_ = false;
    hide();
    emit escButtonClicked();
}

void UiKeyboard::recaption() {
    // Shift inverts Caps: with both on, the captions are lower case. The choice covers the whole
    // table, digits and punctuation included, so Caps alone also turns 1 into !.
    const bool upper = shift_ ? !caps_ : caps_;
    if (upper == upperCaseShown_) {
        return;
    }
    upperCaseShown_ = upper;
    for (const KeyCaption& caption : kKeyCaptions) {
        keys_[static_cast<std::size_t>(caption.index)]->setText(
            QString::fromLatin1(upper ? caption.upper : caption.lower));
    }
}

void UiKeyboard::OnBtnKeyClicked(int index) {
    const QPushButton* key = keys_.at(static_cast<std::size_t>(index));
    const QString caption = key->text();
    int keyCode = 0;
    QString text;
    if (index == kBackspaceIndex) {
        keyCode = Qt::Key_Backspace;
        text = key->whatsThis();
    } else if (index == kEnterIndex) {
        keyCode = Qt::Key_Return;
        text = key->whatsThis();
    } else if (index == kSpaceIndex) {
        keyCode = Qt::Key_Space;
        text = QStringLiteral(" ");
    } else {
        const QByteArray latin1 = caption.toLatin1();
        // The code is that of the caption's first character. For "&&" it is 0x26, the code of &,
        // while the text is cut to a single & below.
        keyCode = latin1.isEmpty() ? 0 : static_cast<unsigned char>(latin1.at(0));
        text = caption == QLatin1String("&&") ? tr("&") : caption;
    }
    QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier, text, false, 1);
    if (target_ != nullptr) {
        // sendEvent() delivers at once and takes no ownership, so the event may live on the stack.
        // target_ is a QPointer and reads null once the field is destroyed; the press is then
        // dropped.
        QCoreApplication::sendEvent(target_, &press);
        QCoreApplication::processEvents();
    }
    // Shift holds for one key only, Space, Backspace and Enter included, whether or not a target
    // took the press. Caps stays.
    releaseShift();
}

void UiKeyboard::releaseShift() {
    shift_ = false;
    // setChecked() does not emit clicked, so on_btnShift_clicked() does not run; that is why
    // shift_ is cleared and the captions are refreshed here by hand.
    form_->btnShift->setChecked(false);
    recaption();
}

bool UiKeyboard::inBorderBand(const QPoint& position) const {
    // In a 600x200 keyboard the inner rectangle spans x 12 to 586 and y 12 to 186, so a press at x
    // 11 or x 587 starts a drag.
    const QRect inner = rect().adjusted(kBandLeftTop, kBandLeftTop, -kBandRightBottom, -kBandRightBottom);
    return !inner.contains(position);
}

void UiKeyboard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        pressPos_ = pos();
        pressGlobal_ = event->globalPosition().toPoint();
        dragging_ = inBorderBand(event->position().toPoint());
        if (dragging_) {
            return;
        }
    }
    QFrame::mousePressEvent(event);
}

void UiKeyboard::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        // Measured from the press, not from the last move, so no error adds up. A window at
        // 100,100 pressed at global 105,103 stands at 120,100 when the pointer reaches 125,103.
        move(pressPos_ + (event->globalPosition().toPoint() - pressGlobal_));
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void UiKeyboard::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

void UiKeyboard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Should the keyboard's window become active after all, activation goes straight back to the
    // target's window, so that physical keys keep reaching the field.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && target_ != nullptr) {
        target_->activateWindow();
    } else if (event->type() == QEvent::LanguageChange) {
        setToolTips();
        form_->btnBackspace->setWhatsThis(QString());
    }
}
