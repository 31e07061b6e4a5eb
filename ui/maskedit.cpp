#include "maskedit.h"

#include "errorreport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

constexpr QChar DigitPlace = u'0';
constexpr QChar Unfilled = u' ';

// Delphi's "0" takes the digits 0-9 only, not the digits of other scripts.
bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

QString asciiDigitsOf(const QString& text)
{
    QString digits;
    for (const QChar ch : text) {
        if (isAsciiDigit(ch))
            digits += ch;
    }
    return digits;
}

// Delphi's wording, two spaces included; the report adds the final full stop.
QString invalidInputText()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

bool isWindowLevelReason(Qt::FocusReason reason)
{
    // Switching windows or opening a menu does not move the focus inside the window: the
    // field neither is left nor arrives anew.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// EditMask

EditMask::EditMask(const QString& delphiMask)
{
    const QStringList parts = delphiMask.split(u';');
    m_layout = parts.at(0);
    if (parts.size() > 1 && !parts.at(1).isEmpty())
        m_keepsLiterals = parts.at(1) != u"0";
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        m_blank = parts.at(2).at(0);
}

bool EditMask::isDigitPosition(qsizetype pos) const
{
    return pos >= 0 && pos < length() && m_layout.at(pos) == DigitPlace;
}

qsizetype EditMask::nextDigitPosition(qsizetype from) const
{
    for (qsizetype pos = std::max<qsizetype>(from, 0); pos < length(); ++pos) {
        if (isDigitPosition(pos))
            return pos;
    }
    return -1;
}

qsizetype EditMask::previousDigitPosition(qsizetype before) const
{
    for (qsizetype pos = std::min(before, length()) - 1; pos >= 0; --pos) {
        if (isDigitPosition(pos))
            return pos;
    }
    return -1;
}

qsizetype EditMask::nextLiteralPosition(qsizetype from) const
{
    for (qsizetype pos = std::max<qsizetype>(from, 0); pos < length(); ++pos) {
        if (!isDigitPosition(pos))
            return pos;
    }
    return -1;
}

QString EditMask::emptyContent() const
{
    QString content = m_layout;
    for (qsizetype pos = 0; pos < length(); ++pos) {
        if (isDigitPosition(pos))
            content[pos] = Unfilled;
    }
    return content;
}

qsizetype EditMask::firstUnfilled(const QString& content) const
{
    for (qsizetype pos = 0; pos < length(); ++pos) {
        if (isDigitPosition(pos) && !isAsciiDigit(content.at(pos)))
            return pos;
    }
    return -1;
}

QString EditMask::displayText(const QString& content) const
{
    QString text = content;
    for (qsizetype pos = 0; pos < length(); ++pos) {
        if (isDigitPosition(pos) && !isAsciiDigit(text.at(pos)))
            text[pos] = m_blank;
    }
    return text;
}

QString EditMask::readText(const QString& content) const
{
    if (m_keepsLiterals)
        return content;
    QString text;
    for (qsizetype pos = 0; pos < length(); ++pos) {
        if (isDigitPosition(pos))
            text += content.at(pos);
    }
    return text;
}

QString EditMask::contentFromReadText(const QString& text) const
{
    if (m_keepsLiterals)
        return contentFromText(text);
    // Without literals the read text is the digit positions in order.
    QString content = emptyContent();
    qsizetype index = 0;
    for (qsizetype pos = nextDigitPosition(0); pos >= 0 && index < text.size();
         pos = nextDigitPosition(pos + 1), ++index) {
        if (isAsciiDigit(text.at(index)))
            content[pos] = text.at(index);
    }
    return content;
}

QString EditMask::contentFromText(const QString& text) const
{
    if (fitsLayout(text)) {
        QString content = emptyContent();
        for (qsizetype pos = 0; pos < text.size(); ++pos) {
            if (isDigitPosition(pos) && isAsciiDigit(text.at(pos)))
                content[pos] = text.at(pos);
        }
        return content;
    }
    QString source = text.trimmed();
    const QString prefix = literalPrefix().trimmed();
    if (!prefix.isEmpty() && source.startsWith(prefix))
        source.remove(0, prefix.size());
    qsizetype caret = 0;
    return withDigitsFrom(emptyContent(), 0, asciiDigitsOf(source), &caret);
}

MaskEditStep EditMask::typeChar(const QString& content, qsizetype selStart, qsizetype selEnd,
                                QChar ch) const
{
    const MaskEditStep refused{content, selStart, false};
    // The literal under the caret is stepped over when typed, so that typing a number
    // together with its prefix ("+7 912...") does not shift its digits.
    if (selStart < length() && !isDigitPosition(selStart) && literalAt(selStart) == ch)
        return {cleared(content, selStart, selEnd), selStart + 1};
    if (isAsciiDigit(ch)) {
        const qsizetype target = nextDigitPosition(selStart);
        if (target < 0)
            return refused;
        QString result = cleared(content, selStart, selEnd);
        result[target] = ch;
        return {result, caretAfter(target)};
    }
    // Typing a separator skips to the group after it, as Delphi does. The next literals
    // are taken as one separator, so a space typed before "+7 " skips the whole prefix.
    for (qsizetype pos = nextLiteralPosition(selStart);
         pos >= 0 && pos < length() && !isDigitPosition(pos); ++pos) {
        if (literalAt(pos) == ch)
            return {cleared(content, selStart, selEnd), pos + 1};
    }
    return refused;
}

MaskEditStep EditMask::erase(const QString& content, qsizetype selStart, qsizetype selEnd,
                             bool backwards) const
{
    if (selStart != selEnd)
        return {cleared(content, selStart, selEnd), selStart};
    QString result = content;
    if (backwards) {
        const qsizetype pos = previousDigitPosition(selStart);
        if (pos < 0)
            return {content, selStart};
        result[pos] = Unfilled;
        return {result, pos};
    }
    if (isDigitPosition(selStart))
        result[selStart] = Unfilled;
    return {result, selStart};
}

MaskEditStep EditMask::paste(const QString& content, qsizetype selStart, qsizetype selEnd,
                             const QString& text) const
{
    // A whole value copied from a field of the same layout is taken as it is, gaps included.
    if (text.size() == length() && fitsLayout(text)) {
        const QString whole = contentFromText(text);
        const qsizetype gap = firstUnfilled(whole);
        return {whole, gap < 0 ? length() : gap};
    }
    QString source = text.trimmed();
    // "+7 (912) 345-67-89" pasted at the start: its "+7" is the mask's, not the number's.
    const QString prefix = literalPrefix().trimmed();
    if (selStart <= nextDigitPosition(0) && !prefix.isEmpty() && source.startsWith(prefix))
        source.remove(0, prefix.size());
    const QString digits = asciiDigitsOf(source);
    if (digits.isEmpty() || nextDigitPosition(selStart) < 0)
        return {content, selStart, false};
    qsizetype caret = selStart;
    const QString result =
        withDigitsFrom(cleared(content, selStart, selEnd), selStart, digits, &caret);
    return {result, caret};
}

bool EditMask::fitsLayout(const QString& text) const
{
    if (text.size() > length())
        return false;
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const QChar ch = text.at(pos);
        if (isDigitPosition(pos) ? !(isAsciiDigit(ch) || ch == Unfilled || ch == m_blank)
                                 : ch != literalAt(pos))
            return false;
    }
    return true;
}

QString EditMask::withDigitsFrom(QString content, qsizetype from, const QString& digits,
                                 qsizetype* caret) const
{
    qsizetype pos = nextDigitPosition(from);
    for (const QChar digit : digits) {
        if (pos < 0)
            break;
        content[pos] = digit;
        *caret = caretAfter(pos);
        pos = nextDigitPosition(pos + 1);
    }
    return content;
}

QString EditMask::cleared(QString content, qsizetype from, qsizetype to) const
{
    for (qsizetype pos = from; pos < to && pos < length(); ++pos) {
        if (isDigitPosition(pos))
            content[pos] = Unfilled;
    }
    return content;
}

qsizetype EditMask::caretAfter(qsizetype pos) const
{
    const qsizetype next = nextDigitPosition(pos + 1);
    return next < 0 ? pos + 1 : next;
}

QString EditMask::literalPrefix() const
{
    const qsizetype firstDigit = nextDigitPosition(0);
    return firstDigit < 0 ? m_layout : m_layout.left(firstDigit);
}

// ---------------------------------------------------------------------------------------
// TMaskEdit
//
// The displayed text is the only state of the value: content() reads it back, and every
// change goes through showContent(), which keeps its length and literals.

TMaskEdit::TMaskEdit(const QString& delphiMask, QWidget* parent)
    : QLineEdit(parent)
    , m_mask(delphiMask)
{
    setMaxLength(int(m_mask.length()));
    // A drop would insert text behind the mask's back.
    setAcceptDrops(false);
    setInputMethodHints(Qt::ImhPreferNumbers);
    m_focusInContent = m_mask.emptyContent();
    showContent(m_focusInContent, 0);

    // A text set through QLineEdit directly is laid out again once control returns to the
    // event loop; changing the text from within textChanged would confuse QLineEdit.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
        if (shown != m_mask.displayText(content()))
            QMetaObject::invokeMethod(
                this, [this] { normalizeForeignText(); }, Qt::QueuedConnection);
    });
}

QString TMaskEdit::maskedText() const
{
    return m_mask.readText(content());
}

void TMaskEdit::setMaskedText(const QString& text)
{
    const QString newContent = m_mask.contentFromReadText(text);
    showContent(newContent, 0);
    setCursorPosition(int(firstGapOrEnd()));
    m_focusInContent = newContent;
    m_edited = false;
}

bool TMaskEdit::isComplete() const
{
    return m_mask.firstUnfilled(content()) < 0;
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_edited && !isComplete()) {
            // Accepted, so that a dialog's default button does not act on a bad value.
            reportInvalidInput();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape && m_edited) {
        abandonEdits();
        event->accept();
        return;
    }
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::Paste)) {
            pasteText(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cutSelection();
            event->accept();
            return;
        }
        if (key == Qt::Key_Backspace) {
            erase(true);
            event->accept();
            return;
        }
        if (key == Qt::Key_Delete) {
            erase(false);
            event->accept();
            return;
        }
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            typeText(typed);
            event->accept();
            return;
        }
    }
    // Moving, selecting and copying stay QLineEdit's. Any other change it would make to
    // the text (undo, delete to end of line...) is put back: the layout is fixed.
    const QString before = text();
    const int caret = cursorPosition();
    QLineEdit::keyPressEvent(event);
    if (text() != before)
        showContent(m_mask.contentFromText(before), caret);
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (m_reclaimingFocus || isWindowLevelReason(reason))
        return;
    m_focusInContent = content();
    m_edited = false;
    // Tab selects everything (QLineEdit did) and a click places the caret itself; a focus
    // set by the program starts at the first gap.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
        && reason != Qt::ShortcutFocusReason && reason != Qt::MouseFocusReason
        && !hasSelectedText())
        setCursorPosition(int(firstGapOrEnd()));
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isWindowLevelReason(event->reason()))
        return;
    if (m_edited && !isComplete() && !m_checkPending) {
        // Taking the focus back inside the focus change would leave the new focus widget
        // with a focus-out it never had a focus-in for; the check runs once the change is
        // over. The report may be a modal box, which must not run inside the event either.
        m_checkPending = true;
        QMetaObject::invokeMethod(
            this, [this] { checkAfterFocusLoss(); }, Qt::QueuedConnection);
    }
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text arrives as if typed; the preedit is not shown, as it would have to be
    // inserted into a text whose length is fixed.
    if (!isReadOnly() && !event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // QLineEdit's own menu would edit past the mask, and its actions cannot be told apart
    // reliably; this one offers the same commands under QLineEdit's translated names.
    // Undo and Redo are left out: every change of the text clears QLineEdit's history.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const auto add = [menu](const char* name, const char* text, QKeySequence::StandardKey key,
                            bool enabled, const std::function<void()>& act) {
        QString caption = QLineEdit::tr(text);
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!shortcut.isEmpty())
            caption += u'\t' + shortcut;
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, act);
    };
    add("edit-cut", "Cu&t", QKeySequence::Cut, editable && hasSelectedText(),
        [this] { cutSelection(); });
    add("edit-copy", "&Copy", QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
    add("edit-paste", "&Paste", QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { pasteText(QGuiApplication::clipboard()->text()); });
    add("edit-delete", "Delete", QKeySequence::UnknownKey, editable && hasSelectedText(),
        [this] { erase(false); });
    menu->addSeparator();
    add("select-all", "Select All", QKeySequence::SelectAll, true, [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // X11's middle-button paste of the selection, through the mask.
    if (event->button() == Qt::MiddleButton) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!isReadOnly() && clipboard->supportsSelection()
            && rect().contains(event->position().toPoint()))
            pasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QString TMaskEdit::content() const
{
    return m_mask.contentFromText(text());
}

void TMaskEdit::showContent(const QString& content, qsizetype caret)
{
    setText(m_mask.displayText(content));
    setCursorPosition(int(caret));
}

void TMaskEdit::apply(const MaskEditStep& step)
{
    if (!step.accepted) {
        QApplication::beep();
        return;
    }
    const bool changed = step.content != content();
    showContent(step.content, step.caret);
    if (changed) {
        m_edited = true;
        // setText() cleared the flag; the user changed the text since the program set it.
        setModified(true);
        emit textEdited(text());
    }
}

void TMaskEdit::typeText(const QString& text)
{
    for (const QChar ch : text)
        apply(m_mask.typeChar(content(), selectionStartPosition(), selectionEndPosition(), ch));
}

void TMaskEdit::erase(bool backwards)
{
    apply(m_mask.erase(content(), selectionStartPosition(), selectionEndPosition(), backwards));
}

void TMaskEdit::pasteText(const QString& text)
{
    apply(m_mask.paste(content(), selectionStartPosition(), selectionEndPosition(), text));
}

void TMaskEdit::cutSelection()
{
    if (!hasSelectedText())
        return;
    copy();
    erase(false);
}

void TMaskEdit::abandonEdits()
{
    showContent(m_focusInContent, 0);
    setCursorPosition(int(firstGapOrEnd()));
    m_edited = false;
    emit textEdited(text());
}

void TMaskEdit::reportInvalidInput()
{
    setCursorPosition(int(firstGapOrEnd()));
    QApplication::beep();
    showErrorReport(invalidInputText(), this);
}

void TMaskEdit::checkAfterFocusLoss()
{
    m_checkPending = false;
    // The value may have been completed or abandoned meanwhile, or the field closed.
    if (!m_edited || isComplete() || !isVisible() || !isEnabled())
        return;
    if (!hasFocus()) {
        m_reclaimingFocus = true;
        setFocus(Qt::OtherFocusReason);
        m_reclaimingFocus = false;
    }
    reportInvalidInput();
}

void TMaskEdit::normalizeForeignText()
{
    const QString current = content();
    if (text() != m_mask.displayText(current)) {
        showContent(current, 0);
        setCursorPosition(int(firstGapOrEnd()));
    }
}

qsizetype TMaskEdit::selectionStartPosition() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

qsizetype TMaskEdit::selectionEndPosition() const
{
    return hasSelectedText() ? selectionEnd() : cursorPosition();
}

qsizetype TMaskEdit::firstGapOrEnd() const
{
    const qsizetype gap = m_mask.firstUnfilled(content());
    return gap < 0 ? m_mask.length() : gap;
}
