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

const QString Phone = QStringLiteral("+7 000 000 00 00;1;_");
const QString ThreeDigits = QStringLiteral("000;1;_");
const QString FullPhone = QStringLiteral("+7 912 345 67 89");
const QString BlankPhoneShown = QStringLiteral("+7 ___ ___ __ __");
const QString BlankPhoneRead = QStringLiteral("+7              ");
const QString InvalidInputReport =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// The field under test followed by a plain edit, in an active window, so that the focus
// can really move between them.
struct Window
{
    explicit Window(const QString& mask)
        : field(new TMaskEdit(mask, &window)), other(new QLineEdit(&window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
    }

    bool activate()
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QDialog window; // a dialog, so that Escape has somewhere to go when the field passes it
    TMaskEdit* field;
    QLineEdit* other;
};

enum class Leave { Tab, FocusElsewhere, Enter };

} // namespace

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

    QStringList m_reports;
};

void TestMaskEdit::init()
{
    m_reports.clear();
    RecordErrorReportsForTests([this](const QString& text) { m_reports << text; });
}

void TestMaskEdit::cleanup()
{
    RecordErrorReportsForTests({});
}

bool TestMaskEdit::focusField(Window& w)
{
    if (!w.activate())
        return false;
    w.field->setFocus();
    if (!QTest::qWaitFor([&] { return w.field->hasFocus(); }))
        return false;
    QTest::keyClick(w.field, Qt::Key_Home);
    return w.field->cursorPosition() == 0;
}

void TestMaskEdit::initialText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("programText"); // null: never set
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");

    QTest::addRow("phone untouched") << Phone << QString() << BlankPhoneShown << BlankPhoneRead;
    QTest::addRow("three digits filled") << ThreeDigits << u"000"_qs << u"000"_qs << u"000"_qs;
    QTest::addRow("three digits untouched") << ThreeDigits << QString() << u"___"_qs << u"   "_qs;
    QTest::addRow("phone partly filled")
        << Phone << u"+7 912 3        "_qs << u"+7 912 3__ __ __"_qs << u"+7 912 3        "_qs;
    QTest::addRow("phone cut short")
        << Phone << u"+7 91"_qs << u"+7 91_ ___ __ __"_qs << u"+7 91           "_qs;
    QTest::addRow("phone given as digits") << Phone << u"9123456789"_qs << FullPhone << FullPhone;
    QTest::addRow("phone with another layout")
        << Phone << u"+7 (912) 345-67-89"_qs << FullPhone << FullPhone;
    QTest::addRow("literals not kept, other blank")
        << u"000 000;0;*"_qs << u"12 456"_qs << u"12* 456"_qs << u"12 456"_qs;
    QTest::addRow("default flag and blank") << u"00-00"_qs << u"1"_qs << u"1_-__"_qs << u"1 -  "_qs;
}

void TestMaskEdit::initialText()
{
    QFETCH(QString, mask);
    QFETCH(QString, programText);
    QFETCH(QString, shown);
    QFETCH(QString, read);

    TMaskEdit field(mask);
    if (!programText.isNull())
        field.setMaskedText(programText);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.maskedText(), read);
    QCOMPARE(field.maxLength(), shown.size());
}

void TestMaskEdit::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys"); // typed from the first position
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("caret");

    QTest::addRow("digits skip the literals")
        << Phone << QString() << u"9123456789"_qs << FullPhone << FullPhone << 16;
    QTest::addRow("caret waits at the next digit position")
        << Phone << QString() << u"912"_qs << u"+7 912 ___ __ __"_qs << u"+7 912          "_qs << 7;
    QTest::addRow("space jumps to the next group")
        << Phone << QString() << u"91 345"_qs << u"+7 91_ 345 __ __"_qs << u"+7 91  345      "_qs
        << 11;
    QTest::addRow("space skips the prefix, then a group")
        << Phone << QString() << u"  67"_qs << u"+7 ___ 67_ __ __"_qs << u"+7     67       "_qs
        << 9;
    QTest::addRow("prefix typed along") << Phone << QString() << u"+7 912"_qs
                                        << u"+7 912 ___ __ __"_qs << u"+7 912          "_qs << 7;
    QTest::addRow("letters refused") << Phone << QString() << u"9a1b2"_qs << u"+7 912 ___ __ __"_qs
                                     << u"+7 912          "_qs << 7;
    QTest::addRow("literal not next refused")
        << Phone << QString() << u"9+1"_qs << u"+7 91_ ___ __ __"_qs << u"+7 91           "_qs << 5;
    QTest::addRow("surplus digits refused")
        << Phone << QString() << u"912345678901"_qs << FullPhone << FullPhone << 16;
    QTest::addRow("digits overwrite")
        << Phone << FullPhone << u"000"_qs << u"+7 000 345 67 89"_qs << u"+7 000 345 67 89"_qs << 7;
    QTest::addRow("three digits") << ThreeDigits << QString() << u"42"_qs << u"42_"_qs << u"42 "_qs
                                  << 2;
    QTest::addRow("three digits overwritten")
        << ThreeDigits << u"000"_qs << u"7"_qs << u"700"_qs << u"700"_qs << 1;
    QTest::addRow("no literal to jump to")
        << ThreeDigits << QString() << u"4 -2"_qs << u"42_"_qs << u"42 "_qs << 2;
    QTest::addRow("full field refuses more")
        << ThreeDigits << u"000"_qs << u"1234"_qs << u"123"_qs << u"123"_qs << 3;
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

void TestMaskEdit::typingReplacesTabSelection()
{
    // Tab selects the whole field, so the first digit typed starts a new number.
    Window w(Phone);
    w.field->setMaskedText(FullPhone);
    QVERIFY(w.activate());
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    QTest::keyClick(w.other, Qt::Key_Tab);
    QTRY_VERIFY(w.field->hasFocus());
    QCOMPARE(w.field->selectedText(), FullPhone);

    QTest::keyClick(w.field, Qt::Key_5);
    QCOMPARE(w.field->text(), u"+7 5__ ___ __ __"_qs);
    QCOMPARE(w.field->cursorPosition(), 4);
}

void TestMaskEdit::erasing_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength"); // 0: just the caret at selStart
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caret");

    // All rows start from FullPhone: "+7 912 345 67 89".
    QTest::addRow("backspace clears the digit before, across a literal")
        << 7 << 0 << int(Qt::Key_Backspace) << u"+7 91_ 345 67 89"_qs << 5;
    QTest::addRow("backspace before the first digit does nothing")
        << 3 << 0 << int(Qt::Key_Backspace) << FullPhone << 3;
    QTest::addRow("delete clears the digit at the caret")
        << 4 << 0 << int(Qt::Key_Delete) << u"+7 9_2 345 67 89"_qs << 4;
    QTest::addRow("delete on a literal does nothing")
        << 6 << 0 << int(Qt::Key_Delete) << FullPhone << 6;
    QTest::addRow("backspace clears a selection")
        << 4 << 5 << int(Qt::Key_Backspace) << u"+7 9__ __5 67 89"_qs << 4;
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
        << QString() << u"912-345-67-89"_qs << 0 << FullPhone << 16;
    QTest::addRow("country code not taken for a digit")
        << QString() << u" +7 (912) 345-67-89 "_qs << 0 << FullPhone << 16;
    QTest::addRow("digits from the caret on")
        << QString() << u"45"_qs << 7 << u"+7 ___ 45_ __ __"_qs << 9;
    QTest::addRow("surplus digits dropped")
        << QString() << u"123456"_qs << 11 << u"+7 ___ ___ 12 34"_qs << 16;
    QTest::addRow("value of the same layout, gaps included")
        << FullPhone << u"+7 912 345 __ __"_qs << 12 << u"+7 912 345 __ __"_qs << 11;
    QTest::addRow("text without digits refused") << FullPhone << u"abc"_qs << 4 << FullPhone << 4;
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
    w.field->setCursorPosition(caret);
    QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.field->text(), shown);
    QCOMPARE(w.field->cursorPosition(), caretAfter);
}

void TestMaskEdit::contextMenuPastesThroughMask()
{
    Window w(Phone);
    QVERIFY(focusField(w));
    QGuiApplication::clipboard()->setText(u"912 345 67 89"_qs);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            w.field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* paste = menu->findChild<QAction*>(u"edit-paste"_qs);
    QVERIFY(paste);
    paste->trigger();
    menu->close();

    QCOMPARE(w.field->maskedText(), FullPhone);
    QCOMPARE(w.field->text().size(), FullPhone.size());
}

void TestMaskEdit::textSetThroughLineEditIsLaidOut()
{
    TMaskEdit field(Phone);
    static_cast<QLineEdit&>(field).setText(u"9123456789"_qs);
    QCOMPARE(field.maskedText(), FullPhone);
    QTRY_COMPARE(field.text(), FullPhone);
}

void TestMaskEdit::checkOnLeaving_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("caret"); // the first gap, when reported

    QTest::addRow("Tab after a partial edit") << u"912"_qs << Leave::Tab << true << 7;
    QTest::addRow("focus moved after a partial edit")
        << u"9 3"_qs << Leave::FocusElsewhere << true << 4;
    QTest::addRow("Enter after a partial edit") << u"912"_qs << Leave::Enter << true << 7;
    QTest::addRow("Tab from an untouched field") << QString() << Leave::Tab << false << 0;
    QTest::addRow("focus moved from an untouched field")
        << QString() << Leave::FocusElsewhere << false << 0;
    QTest::addRow("Enter in an untouched field") << QString() << Leave::Enter << false << 0;
    QTest::addRow("Tab after refused keys only") << u"ab"_qs << Leave::Tab << false << 0;
    QTest::addRow("Tab after filling it") << u"9123456789"_qs << Leave::Tab << false << 0;
    QTest::addRow("Enter after filling it") << u"9123456789"_qs << Leave::Enter << false << 0;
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
    case Leave::Tab:
        QTest::keyClick(w.field, Qt::Key_Tab);
        break;
    case Leave::FocusElsewhere:
        w.other->setFocus();
        break;
    case Leave::Enter:
        QTest::keyClick(w.field, Qt::Key_Return);
        break;
    }

    if (reported) {
        QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
        QVERIFY(w.field->hasFocus());
        QCOMPARE(w.field->cursorPosition(), caret);
    } else {
        // A deferred check would be among the posted events.
        QCoreApplication::processEvents();
        QCOMPARE(m_reports, QStringList());
        QCOMPARE(QApplication::focusWidget(), leave == Leave::Enter ? w.field : w.other);
    }
}

void TestMaskEdit::failedCheckKeepsTheEdit()
{
    // Taking the focus back is no new arrival: the field stays edited, so leaving is
    // checked again, and Escape still goes back to the text from before the edit.
    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, u"912"_qs);
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
    QVERIFY(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList({InvalidInputReport, InvalidInputReport}));
    QVERIFY(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Escape);
    QCOMPARE(w.field->maskedText(), BlankPhoneRead);
}

void TestMaskEdit::checkedFieldCanBeCompleted()
{
    // After the report the user types on from the gap and may then leave.
    Window w(Phone);
    QVERIFY(focusField(w));
    QTest::keyClicks(w.field, u"912"_qs);
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_COMPARE(m_reports, QStringList{InvalidInputReport});
    QVERIFY(w.field->hasFocus());

    QTest::keyClicks(w.field, u"3456789"_qs);
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTRY_VERIFY(w.other->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(m_reports, QStringList{InvalidInputReport});
    QCOMPARE(w.field->maskedText(), FullPhone);
}

void TestMaskEdit::escapeRestoresTextOfLatestFocus_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("firstVisit"); // typed over the whole field, null: nothing
    QTest::addColumn<QString>("keys");       // typed from the first position before Escape

    QTest::addRow("blank phone") << Phone << QString() << u"912"_qs;
    QTest::addRow("full phone") << Phone << u"9123456789"_qs << u"5"_qs;
    QTest::addRow("three digits") << ThreeDigits << u"000"_qs << u"71"_qs;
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
    const QString focusInText = w.field->maskedText();
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());

    QTest::keyClick(w.field, Qt::Key_Home);
    QTest::keyClicks(w.field, keys);
    QVERIFY(w.field->maskedText() != focusInText);
    QTest::keyClick(w.field, Qt::Key_Escape);
    QCOMPARE(w.field->maskedText(), focusInText);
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
    QTest::keyClicks(w.field, u"912"_qs);
    QTest::keyClick(w.field, Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.field->maskedText(), BlankPhoneRead);

    // Nothing left to abandon: the dialog gets Escape and closes.
    QTest::keyClick(w.field, Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestMaskEdit)
#include "tst_maskedit.moc"
