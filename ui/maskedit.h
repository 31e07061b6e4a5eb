#pragma once

#include <QLineEdit>
#include <QString>

/**
 * The result of one input on a masked field: the field's new content and caret, or, with
 * `accepted` false, a refused input that leaves the field as it was.
 */
struct MaskEditStep
{
    QString content;
    qsizetype caret = 0;
    bool accepted = true;
};

/**
 * The layout of a Delphi-style edit mask and the rules of input into it, apart from any
 * widget.
 *
 * The mask reads "layout;keep-literals;blank", for example "+7 000 000 00 00;1;_". In the
 * layout "0" is a position that takes one digit; every other character is a fixed literal.
 * A keep-literals flag of "1" (the default) makes the read text include the literals. The
 * blank (default "_") is shown at the digit positions not yet filled.
 *
 * The field's "content" is a string of exactly length() characters: the literals at their
 * positions, a digit or a space at each digit position (a space is an unfilled position).
 */
class EditMask
{
public:
    explicit EditMask(const QString& delphiMask);

    /** The number of positions in the field, literals included. */
    qsizetype length() const { return m_layout.size(); }
    /** True when `pos` is inside the field and takes a digit. */
    bool isDigitPosition(qsizetype pos) const;
    /** The fixed character at `pos`; only meaningful at a literal position. */
    QChar literalAt(qsizetype pos) const { return m_layout.at(pos); }
    /** The character shown at unfilled digit positions. */
    QChar blank() const { return m_blank; }
    /** True when the read text includes the literals. */
    bool keepsLiterals() const { return m_keepsLiterals; }

    /** The first digit position at or after `from`, or -1 when there is none. */
    qsizetype nextDigitPosition(qsizetype from) const;
    /** The last digit position before `before`, or -1 when there is none. */
    qsizetype previousDigitPosition(qsizetype before) const;
    /** The first literal position at or after `from`, or -1 when there is none. */
    qsizetype nextLiteralPosition(qsizetype from) const;

    /** The content with every digit position unfilled. */
    QString emptyContent() const;
    /** The first unfilled digit position of `content`, or -1 when every one holds a digit. */
    qsizetype firstUnfilled(const QString& content) const;

    /** The text the user sees: the content with the blank at unfilled positions. */
    QString displayText(const QString& content) const;
    /**
     * The text the program reads: the content itself, or only its digit positions when
     * the mask does not keep literals. Its length never depends on what is filled.
     */
    QString readText(const QString& content) const;
    /** The inverse of readText(): spaces (or anything not a digit) are unfilled positions. */
    QString contentFromReadText(const QString& text) const;
    /**
     * The content of any text meant for the field. A text laid out like the field (the
     * literals in place, possibly cut short) is taken position by position, blanks and
     * spaces as unfilled; any other text gives its digits, in order, to the digit
     * positions, after dropping the mask's leading literals ("+7") if it starts with them.
     */
    QString contentFromText(const QString& text) const;

    /**
     * Typing `ch` over the selection [selStart, selEnd) (an empty one is the caret).
     * The literal under the caret, typed, is stepped over. A digit fills the first digit
     * position from there and the caret moves to the next digit position. Another
     * character equal to one of the next literals from there (the run of literals up to
     * the next digit position) moves the caret past it. Anything else is refused. An
     * accepted input clears the selection.
     */
    MaskEditStep typeChar(const QString& content, qsizetype selStart, qsizetype selEnd,
                          QChar ch) const;
    /**
     * Backspace (`backwards`) or Delete. A selection has its digit positions cleared and the
     * caret goes to its start. Otherwise Backspace clears the digit position before the
     * caret and moves there, Delete clears the digit position at the caret.
     */
    MaskEditStep erase(const QString& content, qsizetype selStart, qsizetype selEnd,
                       bool backwards) const;
    /**
     * Pasting `text` over the selection: a text laid out exactly like the whole field
     * replaces the content; otherwise the selection is cleared and the text's digits fill
     * the digit positions from its start. A text without digits is refused.
     */
    MaskEditStep paste(const QString& content, qsizetype selStart, qsizetype selEnd,
                       const QString& text) const;

private:
    bool fitsLayout(const QString& text) const;
    QString withDigitsFrom(QString content, qsizetype from, const QString& digits,
                           qsizetype* caret) const;
    QString cleared(QString content, qsizetype from, qsizetype to) const;
    qsizetype caretAfter(qsizetype pos) const;
    QString literalPrefix() const;

    QString m_layout;  // "0" at digit positions, the literal elsewhere
    QChar m_blank = u'_';
    bool m_keepsLiterals = true;
};

/**
 * A single-line edit for a fixed-layout number such as a phone number, in the manner of
 * Delphi's TMaskEdit.
 *
 * The text always keeps the mask's length: digits overwrite their positions, literals can
 * be neither overwritten nor removed, and unfilled positions show the mask's blank.
 * When the field was edited since it got the focus, leaving it (to another control of the
 * same window) or pressing Enter checks that every digit position is filled; if not, the
 * field beeps, keeps (or takes back) the focus with the caret on the first gap, and reports
 * the error through showErrorReport(). Escape abandons the edits made since the focus came.
 *
 * Change the text through setMaskedText(); QLineEdit::setText() is tolerated but only the
 * digits and the layout of its text are kept.
 */
class TMaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    /** A field for `delphiMask` (see EditMask) with every digit position unfilled. */
    explicit TMaskEdit(const QString& delphiMask, QWidget* parent = nullptr);

    const EditMask& editMask() const { return m_mask; }

    /**
     * The text as the program reads it: unfilled positions are spaces, so it always has
     * the same length (with the literals: the mask's length).
     */
    QString maskedText() const;
    /**
     * Sets the text in the form maskedText() returns (spaces for unfilled positions).
     * This is the program's value, not an edit: the field counts as unedited and Escape
     * comes back to this text.
     */
    void setMaskedText(const QString& text);
    /** True when every digit position holds a digit. */
    bool isComplete() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString content() const;
    void showContent(const QString& content, qsizetype caret);
    void apply(const MaskEditStep& step);
    void typeText(const QString& text);
    void erase(bool backwards);
    void pasteText(const QString& text);
    void cutSelection();
    void abandonEdits();
    void reportInvalidInput();
    void checkAfterFocusLoss();
    void normalizeForeignText();
    qsizetype selectionStartPosition() const;
    qsizetype selectionEndPosition() const;
    qsizetype firstGapOrEnd() const;

    EditMask m_mask;
    QString m_focusInContent;
    bool m_edited = false;           // by the user since the focus came (or since creation)
    bool m_checkPending = false;     // a check after focus loss is queued
    bool m_reclaimingFocus = false;  // taking the focus back is not a new arrival
};
