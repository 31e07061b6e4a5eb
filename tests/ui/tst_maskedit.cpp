/*
 * Drives a masked line edit with simulated keys, focus changes, clipboard contents and a context
 * menu, then checks what it shows, what it reads back as, where the caret lands and which error
 * reports it makes. Where a function has a twin ending in _data, the twin fills a table and the
 * function runs once per row. Tests that need focus build a dialog holding the field and a second
 * edit, activate it, and then move between the two. A handler installed before every row collects
 * report texts in a list, which starts empty each time. Reports may come from posted events, so
 * expected ones are waited for and unexpected ones are looked for after the event queue has run.
 */
#include "errorreport.h"
#include "maskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Three parts split by semicolons: the layout, in which 0 takes a digit and other characters stand
// for themselves, a flag that keeps the literals in the value read back, and the character shown
// for an empty position. Digit positions are 3-5, 7-9, 11-12 and 14-15 of 16, which is where the
// caret numbers in the tables come from.
const QString Phone = QStringLiteral("+7 000 000 00 00;1;_");
const QString ThreeDigits = QStringLiteral("000;1;_");
const QString FullPhone = QStringLiteral("+7 912 345 67 89");
const QString BlankPhoneShown = QStringLiteral("+7 ___ ___ __ __");
// The same empty field as maskedText() returns it: empty positions come back as spaces, not as the
// blank character, so here they look just like the literal spaces between groups.
const QString BlankPhoneRead = QStringLiteral("+7              ");
const QString InvalidInputReport =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// The field under test followed by a plain edit, in an active window, so that the focus
// can really move between them.
struct Window
{
    // Both edits take &window as parent, so window has to be declared before them to be
    // constructed first. The dialog then owns and deletes them. Creating field before other also
    // fixes the Tab order, which runs from field to other and wraps round again.
    explicit Window(const QString& mask)
        : field(new TMaskEdit(mask, &window))
        , other(new QLineEdit(&window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
    }

    // hasFocus() is true only inside the active window, so nothing about focus can be tested until
    // this succeeds. It returns false if the window does not become active before the wait times
    // out.
    bool activate()
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QDialog window;  // a dialog, so that Escape has somewhere to go when the field passes it
    TMaskEdit* field;
    QLineEdit* other;
};

enum class Leave { Tab, FocusElsewhere, Enter };

}  // namespace

// Lets Leave be stored in a test table column and fetched back. The macro has to stand at global
// scope, hence its place after the namespace.
Q_DECLARE_METATYPE(Leave)

class TestMaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialText_data();
    void initialText();
    void typing_data();
    void typing();
    void typingReplacesTabSelection();
    void erasing_data();
    void erasing();
    void pasting_data();
    void pasting();
    void contextMenuPastesThroughMask();
    void textSetThroughLineEditIsLaidOut();
    void checkOnLeaving_data();
    void checkOnLeaving();
    void failedCheckKeepsTheEdit();
    void checkedFieldCanBeCompleted();
    void escapeRestoresTextOfLatestFocus_data();
    void escapeRestoresTextOfLatestFocus();
    void escapeReachesDialogOnlyWhenUnedited();

private:
    static bool focusField(Window& w);

    // Texts reported since the current row began, in order of arrival. Comparing the whole list
    // checks both the wording and the number of reports.
    QStringList m_reports;
};

void TestMaskEdit::init()
{
    m_reports.clear();
    recordErrorReportsForTests([this](const QString& text) { m_reports << text; });
}

void TestMaskEdit::cleanup()
{
    // Replaces the handler that captured this, so no report made between rows or after the last
    // one ends up in the list.
    recordErrorReportsForTests({});
}

// Leaves the field focused with nothing selected and the caret at 0, ahead of the "+7 " prefix.
// Callers wrap it in QVERIFY, because that macro returns without a value and so cannot be used in
// a function returning bool.
bool TestMaskEdit::focusField(Window& w)
{
    if (!w.activate())
        return false;
    w.field->setFocus();
    if (!QTest::qWaitFor([&] { return w.field->hasFocus(); }))
        return false;
    // Home also drops a selection made when the focus arrived. With the whole text still selected,
    // the first key would replace it all instead of overwriting one position.
    QTest::keyClick(w.field, Qt::Key_Home);
    return w.field->cursorPosition() == 0;
}

void TestMaskEdit::initialText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("programText");  // null: never set
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");

    QTest::addRow("phone untouched") << Phone << QString() << BlankPhoneShown << BlankPhoneRead;
    QTest::addRow("three digits filled")
        << ThreeDigits << QStringLiteral("000") << QStringLiteral("000") << QStringLiteral("000");
    QTest::addRow("three digits untouched")
        << ThreeDigits << QString() << QStringLiteral("___") << QStringLiteral("   ");
    QTest::addRow("phone partly filled")
        << Phone << QStringLiteral("+7 912 3        ") << QStringLiteral("+7 912 3__ __ __")
        << QStringLiteral("+7 912 3        ");
    // Text shorter than the layout is filled up with blanks: "+7 91" supplies positions 0 to 4,
    // and the rest of the 16 is empty.
    QTest::addRow("phone cut short")
        << Phone << QStringLiteral("+7 91") << QStringLiteral("+7 91_ ___ __ __")
        << QStringLiteral("+7 91           ");
    QTest::addRow("phone given as digits")
        << Phone << QStringLiteral("9123456789") << FullPhone << FullPhone;
    // The 7 after the plus is matched to the prefix rather than taken as the first digit.
    // Otherwise the number would start 791 and lose its last digit.
    QTest::addRow("phone with another layout")
        << Phone << QStringLiteral("+7 (912) 345-67-89") << FullPhone << FullPhone;
    // With flag 0 the literal space is left out of the value. The shown "12* 456" has 7 characters
    // and the value 6: "12", a space for the empty third digit, then "456".
    QTest::addRow("literals not kept, other blank")
        << QStringLiteral("000 000;0;*") << QStringLiteral("12 456") << QStringLiteral("12* 456")
        << QStringLiteral("12 456");
    // Without the last two parts of the mask, literals are kept and the underscore marks empty
    // positions.
    QTest::addRow("default flag and blank") << QStringLiteral("00-00") << QStringLiteral("1")
                                            << QStringLiteral("1_-__") << QStringLiteral("1 -  ");
}

void TestMaskEdit::initialText()
{
    QFETCH(QString, mask);
    QFETCH(QString, programText);
    QFETCH(QString, shown);
    QFETCH(QString, read);

    TMaskEdit field(mask);
    // A null start text means setMaskedText() is not called at all, so these rows check what the
    // constructor alone produces.
    if (!programText.isNull())
        field.setMaskedText(programText);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.maskedText(), read);
    // The length limit equals the laid-out length, 16 for the phone, whatever part of it is
    // filled.
    QCOMPARE(field.maxLength(), shown.size());
}

void TestMaskEdit::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");  // typed from the first position
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("caret");

    QTest::addRow("digits skip the literals")
        << Phone << QString() << QStringLiteral("9123456789") << FullPhone << FullPhone << 16;
    // The third digit goes to position 5, and the caret then passes the literal at 6 to stop at 7.
    QTest::addRow("caret waits at the next digit position")
        << Phone << QString() << QStringLiteral("912") << QStringLiteral("+7 912 ___ __ __")
        << QStringLiteral("+7 912          ") << 7;
    // After 91 the caret is at 5. The space matches the next literal, at 6, so the caret goes to 7
    // and position 5 stays empty. 345 then fills 7-9, and the caret skips 10 to reach 11.
    QTest::addRow("space jumps to the next group")
        << Phone << QString() << QStringLiteral("91 345") << QStringLiteral("+7 91_ 345 __ __")
        << QStringLiteral("+7 91  345      ") << 11;
    // From 0 the first space passes the one at 2 and lands on 3; the second passes the one at 6
    // and lands on 7, leaving the first group empty.
    QTest::addRow("space skips the prefix, then a group")
        << Phone << QString() << QStringLiteral("  67") << QStringLiteral("+7 ___ 67_ __ __")
        << QStringLiteral("+7     67       ") << 9;
    QTest::addRow("prefix typed along")
        << Phone << QString() << QStringLiteral("+7 912") << QStringLiteral("+7 912 ___ __ __")
        << QStringLiteral("+7 912          ") << 7;
    QTest::addRow("letters refused")
        << Phone << QString() << QStringLiteral("9a1b2") << QStringLiteral("+7 912 ___ __ __")
        << QStringLiteral("+7 912          ") << 7;
    // After the 9 the next literal is a space, not a plus, so the key changes neither text nor
    // caret and the 1 goes to position 4.
    QTest::addRow("literal not next refused")
        << Phone << QString() << QStringLiteral("9+1") << QStringLiteral("+7 91_ ___ __ __")
        << QStringLiteral("+7 91           ") << 5;
    QTest::addRow("surplus digits refused")
        << Phone << QString() << QStringLiteral("912345678901") << FullPhone << FullPhone << 16;
    // Typing replaces digits in place and shifts nothing: positions 3-5 change while 345 67 89
    // stays.
    QTest::addRow("digits overwrite")
        << Phone << FullPhone << QStringLiteral("000") << QStringLiteral("+7 000 345 67 89")
        << QStringLiteral("+7 000 345 67 89") << 7;
    QTest::addRow("three digits") << ThreeDigits << QString() << QStringLiteral("42")
                                  << QStringLiteral("42_") << QStringLiteral("42 ") << 2;
    QTest::addRow("three digits overwritten")
        << ThreeDigits << QStringLiteral("000") << QStringLiteral("7") << QStringLiteral("700")
        << QStringLiteral("700") << 1;
    QTest::addRow("no literal to jump to") << ThreeDigits << QString() << QStringLiteral("4 -2")
                                           << QStringLiteral("42_") << QStringLiteral("42 ") << 2;
    QTest::addRow("full field refuses more")
        << ThreeDigits << QStringLiteral("000") << QStringLiteral("1234") << QStringLiteral("123")
        << QStringLiteral("123") << 3;
}

void TestMaskEdit::typing()
{
    QFETCH(QString, mask);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    QFETCH(int, caret);

    Window w(mask);
    if (!start.isNull())
        w.field->setMaskedText(start);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, keys);
    QCOMPARE(w.field->text(), shown);
    QCOMPARE(w.field->maskedText(), read);
    QCOMPARE(w.field->cursorPosition(), caret);
}

// Counterpart of the overwriting rows in typing_data: with a selection, the first key clears
// everything selected before it is placed.
void TestMaskEdit::typingReplacesTabSelection()
{
    // Tab selects the whole field, so the first digit typed starts a new number.
    Window w(Phone);
    w.field->setMaskedText(FullPhone);
    QVERIFY(w.activate());
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    // The field comes before this edit in the Tab order, so Tab reaches it by wrapping round.
    // Focus given by setFocus() would not stand in for this, since the selection depends on
    // arriving by Tab.
    QTest::keyClick(w.other, Qt::Key_Tab);
    QTRY_VERIFY(w.field->hasFocus());
    QCOMPARE(w.field->selectedText(), FullPhone);

    QTest::keyClick(w.field, Qt::Key_5);
    QCOMPARE(w.field->text(), QStringLiteral("+7 5__ ___ __ __"));
    QCOMPARE(w.field->cursorPosition(), 4);
}

// Erasing turns digits into blanks and moves nothing to the left, so the literals and all digits
// outside the erased range keep their positions.
void TestMaskEdit::erasing_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");  // 0: just the caret at selStart
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caret");

    // All rows start from FullPhone: "+7 912 345 67 89".
    QTest::addRow("backspace clears the digit before, across a literal")
        << 7 << 0 << int(Qt::Key_Backspace) << QStringLiteral("+7 91_ 345 67 89") << 5;
    QTest::addRow("backspace before the first digit does nothing")
        << 3 << 0 << int(Qt::Key_Backspace) << FullPhone << 3;
    QTest::addRow("delete clears the digit at the caret")
        << 4 << 0 << int(Qt::Key_Delete) << QStringLiteral("+7 9_2 345 67 89") << 4;
    QTest::addRow("delete on a literal does nothing")
        << 6 << 0 << int(Qt::Key_Delete) << FullPhone << 6;
    // Covers positions 4 to 8, that is 1, 2, the literal space, 3 and 4. The four digits become
    // blank, the literal stays and the caret goes to the start of the selection.
    QTest::addRow("backspace clears a selection")
        << 4 << 5 << int(Qt::Key_Backspace) << QStringLiteral("+7 9__ __5 67 89") << 4;
    QTest::addRow("delete clears everything selected")
        << 0 << 16 << int(Qt::Key_Delete) << BlankPhoneShown << 0;
}

void TestMaskEdit::erasing()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(int, caret);

    Window w(Phone);
    w.field->setMaskedText(FullPhone);
    QVERIFY(focusField(w));
    if (selLength > 0)
        w.field->setSelection(selStart, selLength);
    else
        w.field->setCursorPosition(selStart);
    QTest::keyClick(w.field, Qt::Key(key));
    QCOMPARE(w.field->text(), shown);
    QCOMPARE(w.field->cursorPosition(), caret);
    QVERIFY(!w.field->hasSelectedText());
}

void TestMaskEdit::pasting_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caretAfter");

    QTest::addRow("digits among separators")
        << QString() << QStringLiteral("912-345-67-89") << 0 << FullPhone << 16;
    QTest::addRow("country code not taken for a digit")
        << QString() << QStringLiteral(" +7 (912) 345-67-89 ") << 0 << FullPhone << 16;
    QTest::addRow("digits from the caret on")
        << QString() << QStringLiteral("45") << 7 << QStringLiteral("+7 ___ 45_ __ __") << 9;
    // From position 11 four digit positions remain, 11, 12, 14 and 15, so 1234 is placed and 56 is
    // dropped.
    QTest::addRow("surplus digits dropped")
        << QString() << QStringLiteral("123456") << 11 << QStringLiteral("+7 ___ ___ 12 34") << 16;
    // Text that already fits the mask replaces the whole value, wherever the caret is. Its gaps
    // clear the old 67 89, and the caret moves to the first gap, 11, instead of going on from 12.
    QTest::addRow("value of the same layout, gaps included")
        << FullPhone << QStringLiteral("+7 912 345 __ __") << 12
        << QStringLiteral("+7 912 345 __ __") << 11;
    QTest::addRow("text without digits refused")
        << FullPhone << QStringLiteral("abc") << 4 << FullPhone << 4;
}

void TestMaskEdit::pasting()
{
    QFETCH(QString, start);
    QFETCH(QString, clipboard);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    QFETCH(int, caretAfter);

    Window w(Phone);
    if (!start.isNull())
        w.field->setMaskedText(start);
    QVERIFY(focusField(w));
    QGuiApplication::clipboard()->setText(clipboard);
    // Has to follow focusField(), which leaves the caret at 0.
    w.field->setCursorPosition(caret);
    QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.field->text(), shown);
    QCOMPARE(w.field->cursorPosition(), caretAfter);
}

// Pasting from the menu does not pass through the key handling that Ctrl+V uses, so it needs its
// own check that the text is laid out by the mask.
void TestMaskEdit::contextMenuPastesThroughMask()
{
    Window w(Phone);
    QVERIFY(focusField(w));
    // Filled before the menu is opened, because a paste action that is disabled for an empty
    // clipboard would ignore trigger().
    QGuiApplication::clipboard()->setText(QStringLiteral("912 345 67 89"));

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            w.field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.field, &event);
    // sendEvent() returns after the handler has run, so the menu must be open but not blocking at
    // this point. The action is then found by object name, which does not depend on the language
    // of its label.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    paste->trigger();
    menu->close();

    QCOMPARE(w.field->maskedText(), FullPhone);
    // Guards against pasted characters being inserted beside the blanks, which would make the
    // shown text longer than the layout.
    QCOMPARE(w.field->text().size(), FullPhone.size());
}

void TestMaskEdit::textSetThroughLineEditIsLaidOut()
{
    TMaskEdit field(Phone);
    // QLineEdit::setText() is not virtual, so calling it through the base class bypasses whatever
    // TMaskEdit declares itself. The value has to be right at once, while the shown text may
    // follow when events run.
    static_cast<QLineEdit&>(field).setText(QStringLiteral("9123456789"));
    QCOMPARE(field.maskedText(), FullPhone);
    QTRY_COMPARE(field.text(), FullPhone);
}

void TestMaskEdit::checkOnLeaving_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("caret");  // the first gap, when reported

    QTest::addRow("Tab after a partial edit") << QStringLiteral("912") << Leave::Tab << true << 7;
    // Shows that the caret goes to the first gap and not back to where typing stopped: 9 fills
    // position 3, the space jumps to 7 and 3 fills it, leaving the caret at 8, yet 4 is expected.
    QTest::addRow("focus moved after a partial edit")
        << QStringLiteral("9 3") << Leave::FocusElsewhere << true << 4;
    QTest::addRow("Enter after a partial edit")
        << QStringLiteral("912") << Leave::Enter << true << 7;
    QTest::addRow("Tab from an untouched field") << QString() << Leave::Tab << false << 0;
    QTest::addRow("focus moved from an untouched field")
        << QString() << Leave::FocusElsewhere << false << 0;
    QTest::addRow("Enter in an untouched field") << QString() << Leave::Enter << false << 0;
    // Refused keys do not count as an edit, so the empty field may be left as if untouched.
    QTest::addRow("Tab after refused keys only")
        << QStringLiteral("ab") << Leave::Tab << false << 0;
    QTest::addRow("Tab after filling it")
        << QStringLiteral("9123456789") << Leave::Tab << false << 0;
    QTest::addRow("Enter after filling it")
        << QStringLiteral("9123456789") << Leave::Enter << false << 0;
}

void TestMaskEdit::checkOnLeaving()
{
    QFETCH(QString, keys);
    QFETCH(Leave, leave);
    QFETCH(bool, reported);
    QFETCH(int, caret);

    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, keys);
    switch (leave) {
    case Leave::Tab: QTest::keyClick(w.field, Qt::Key_Tab); break;
    case Leave::FocusElsewhere: w.other->setFocus(); break;
    case Leave::Enter: QTest::keyClick(w.field, Qt::Key_Return); break;
    }

    if (reported) {
        // Waits for the report, then requires the focus to be back in the field. Enter never moves
        // the focus away, but its check must end in the same state.
        QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
        QVERIFY(w.field->hasFocus());
        QCOMPARE(w.field->cursorPosition(), caret);
    } else {
        // A deferred check would be among the posted events.
        QCoreApplication::processEvents();
        QCOMPARE(m_reports, QStringList());
        // Without a report, Tab and setFocus() must really have moved the focus, whereas Enter
        // leaves it in the field.
        QCOMPARE(QApplication::focusWidget(), leave == Leave::Enter ? w.field : w.other);
    }
}

void TestMaskEdit::failedCheckKeepsTheEdit()
{
    // Taking the focus back is no new arrival: the field stays edited, so leaving is
    // checked again, and Escape still goes back to the text from before the edit.
    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, QStringLiteral("912"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
    QVERIFY(w.field->hasFocus());

    // No key was typed since the first report, so a second one proves that the field still counts
    // as edited.
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList({InvalidInputReport, InvalidInputReport}));
    QVERIFY(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Escape);
    // Had the returning focus recorded a new starting text, Escape would give back "+7 912" with
    // blanks instead of the empty number.
    QCOMPARE(w.field->maskedText(), BlankPhoneRead);
}

void TestMaskEdit::checkedFieldCanBeCompleted()
{
    // After the report the user types on from the gap and may then leave.
    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, QStringLiteral("912"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
    QVERIFY(w.field->hasFocus());

    // Seven digits are exactly what is missing after 912. They land correctly because the failed
    // check left the caret at the first gap, 7.
    QTest::keyClicks(w.field, QStringLiteral("3456789"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_VERIFY(w.other->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(m_reports, QStringList{InvalidInputReport});
    QCOMPARE(w.field->maskedText(), FullPhone);
}

void TestMaskEdit::escapeRestoresTextOfLatestFocus_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("firstVisit");  // typed over the whole field, null: nothing
    QTest::addColumn<QString>("keys");        // typed from the first position before Escape

    QTest::addRow("blank phone") << Phone << QString() << QStringLiteral("912");
    QTest::addRow("full phone") << Phone << QStringLiteral("9123456789") << QStringLiteral("5");
    // The keys must change the value: 71 typed over 000 gives 710. Any firstVisit has to fill its
    // mask, or leaving the field would be reported and the focus taken back.
    QTest::addRow("three digits") << ThreeDigits << QStringLiteral("000") << QStringLiteral("71");
}

void TestMaskEdit::escapeRestoresTextOfLatestFocus()
{
    QFETCH(QString, mask);
    QFETCH(QString, firstVisit);
    QFETCH(QString, keys);

    // Escape restores the text the field had when the focus last arrived, here the one
    // typed in an earlier visit rather than the program's.
    Window w(mask);
    QVERIFY(w.activate());
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());
    if (!firstVisit.isNull()) {
        w.field->selectAll();
        QTest::keyClicks(w.field, firstVisit);
    }
    // Read before the focus leaves, so it holds the result of the first visit, which the second
    // arrival should record as the text to restore.
    const QString focusInText = w.field->maskedText();
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Home);
    QTest::keyClicks(w.field, keys);
    // Makes sure there is an edit to abandon; otherwise the comparison after Escape would pass
    // without anything being restored.
    QVERIFY(w.field->maskedText() != focusInText);
    QTest::keyClick(w.field, Qt::Key_Escape);
    QCOMPARE(w.field->maskedText(), focusInText);
    // The field used up this Escape, so the dialog did not see it and stays open.
    QVERIFY(w.window.isVisible());

    // Abandoned edits are no edits: leaving is not checked.
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_VERIFY(w.other->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(m_reports, QStringList());
}

void TestMaskEdit::escapeReachesDialogOnlyWhenUnedited()
{
    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, QStringLiteral("912"));
    QTest::keyClick(w.field, Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.field->maskedText(), BlankPhoneRead);

    // Nothing left to abandon: the dialog gets Escape and closes.
    QTest::keyClick(w.field, Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
    // An Escape that gets to QDialog calls reject(), which hides the dialog and sets this result.
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(TestMaskEdit)
#include "tst_maskedit.moc"
