// The preset panels on their own: name limits, what OK and Cancel emit and
// hide, caption updates, and the game record layout.

#include "views/common/window/centerwidget.h"
#include "views/common/window/gamerecord.h"
#include "views/common/dialogs/nameinputwidget.h"
#include "views/common/dialogs/savetodialog.h"
#include "views/common/dialogs/showsavetodevice.h"
#include "views/common/dialogs/showswapdialog.h"
#include "views/common/dialogs/swapdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Returns the first push button in the panel whose text matches exactly, or nullptr. Callers click
// the result directly, so a renamed button crashes the test at that call.
QPushButton *button(QWidget *panel, const QString &text)
{
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Types text one character at a time, non-ASCII included (keyClicks takes
// only Latin-1 keys).
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as the text of a Key_unknown click, so the line edit's own filtering
    // decides what is kept.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Produces the names "P0" up to "P{n-1}", so an index and its name are easy to match in asserts.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("P%1").arg(i);
    return out;
}

// A shown window with a shown mask, as the windows use the small panels.
struct MaskedWindow
{
    // Both the window and the mask are shown, so the tests can tell when a panel hides the mask on
    // OK or Cancel.
    MaskedWindow()
    {
        window.resize(800, 600);
        mask = new QWidget(&window);
        window.show();
        mask->show();
    }
    // The window is declared before the mask pointer. The mask is a child of the window and is
    // deleted with it.
    QWidget window;
    QWidget *mask;
};
} // namespace

class TstPresetDialogs : public QObject
{
    Q_OBJECT
private slots:
    void nameInputBytes_data();
    void nameInputBytes();
    void nameInputTypingLimits_data();
    void nameInputTypingLimits();
    void nameInputEmptyAndCancel();
    void nameInputClearsBehindShorterName();

    void smallPanelLook_data();
    void smallPanelLook();
    void saveToDialog();
    void saveToDialogBadCurrent();
    void emptyListsEmitNoIndex();
    void swapDialog_data();
    void swapDialog();

    void showSaveToDeviceConfirm_data();
    void showSaveToDeviceConfirm();
    void showSaveToDeviceCoversParent();
    void showSaveToDeviceNameLimit();
    void showSaveToDeviceEmptyList();
    void showSwapDialogConfirm();
    void showSwapDialogSameOrEmpty();

    void gameRecord_data();
    void gameRecord();
};

void TstPresetDialogs::nameInputBytes_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // bytes handed out
    // The text is cut to width - 1 bytes and padded with zeros up to width. So "AB" at limit 14
    // hands out A, B and 12 zero bytes.
    QTest::newRow("AB, limit 14") << 14 << QStringLiteral("AB") << 14;
    QTest::newRow("13 letters fill limit 14") << 14 << QStringLiteral("ABCDEFGHIJKLM") << 14;
    // 23 characters fill the 24-byte width less one byte.
    QTest::newRow("limit 24") << 24 << QStringLiteral("Twenty-three characters") << 24;
    // The buffer holds 24 bytes: a larger limit is held to it.
    QTest::newRow("limit above the buffer") << 40 << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << 24;
}

void TstPresetDialogs::nameInputBytes()
{
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(int, width);
    MaskedWindow w;
    NameInputWidget panel(QStringLiteral("Name"), w.mask, limit, w.mask);
    // maxLength reports the byte width, which is 24 when the requested limit is 40.
    QCOMPARE(panel.maxLength(), width);
    QSignalSpy spy(&panel, &NameInputWidget::inputEnd);
    QByteArray handed;
    bool maskShownAtEmit = false;
    // The bytes are copied inside the slot, during the emit, and whether the mask is still shown
    // is noted at that same moment.
    connect(&panel, &NameInputWidget::inputEnd, &panel, [&](uint8_t *chr, uint16_t, QString) {
        handed = QByteArray(reinterpret_cast<const char *>(chr), width);
        maskShownAtEmit = w.mask->isVisible();
    });

    panel.m_edit->setFocus();
    typeText(panel.m_edit, text);
    button(&panel, QStringLiteral("OK"))->click();

    // At most width - 1 typed bytes are kept: 26 letters at width 24 keep 23, which always leaves
    // at least one zero byte.
    const QByteArray typed = text.toLatin1().left(width - 1);
    QCOMPARE(spy.size(), 1);
    // The second argument is the kept length, and the third is the same text as a string.
    QCOMPARE(spy.first().at(1).value<uint16_t>(), uint16_t(typed.size()));
    QCOMPARE(spy.first().at(2).toString(), QString::fromLatin1(typed));
    QCOMPARE(handed, typed + QByteArray(width - typed.size(), '\0'));
    // The mask is still shown when inputEnd fires and hidden afterwards, so the panel emits before
    // hiding it.
    QVERIFY(maskShownAtEmit);
    QVERIFY(!w.mask->isVisible());
}

void TstPresetDialogs::nameInputTypingLimits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Limit 14 keeps 13 characters, one fewer than the limit, as in nameInputBytes.
    QTest::newRow("16 letters keep 13") << QStringLiteral("ABCDEFGHIJKLMNOP") << QStringLiteral("ABCDEFGHIJKLM");
    // Each é is refused while the letters around it are kept.
    QTest::newRow("non-ASCII refused") << QStringLiteral("Ca\u00e9f\u00e9") << QStringLiteral("Caf");
    // Space and tilde are the two ends of printable ASCII, and both pass.
    QTest::newRow("space and tilde allowed") << QStringLiteral(" a~b ") << QStringLiteral(" a~b ");
}

void TstPresetDialogs::nameInputTypingLimits()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    MaskedWindow w;
    NameInputWidget panel(QStringLiteral("Name"), w.mask, 14, w.mask);
    typeText(panel.m_edit, typed);
    QCOMPARE(panel.m_edit->text(), kept);
}

void TstPresetDialogs::nameInputEmptyAndCancel()
{
    MaskedWindow w;
    NameInputWidget panel(QStringLiteral("Name"), w.mask, 14, w.mask);
    QSignalSpy spy(&panel, &NameInputWidget::inputEnd);
    // OK with an empty name emits nothing and leaves the mask shown, so the panel stays open.
    button(&panel, QStringLiteral("OK"))->click();
    QCOMPARE(spy.size(), 0);
    QVERIFY(w.mask->isVisible());

    panel.m_edit->setText(QStringLiteral("AB"));
    // Cancel emits nothing even with text typed, and it hides the mask.
    button(&panel, QStringLiteral("Cancel"))->click();
    QCOMPARE(spy.size(), 0);
    QVERIFY(!w.mask->isVisible());
}

void TstPresetDialogs::nameInputClearsBehindShorterName()
{
    MaskedWindow w;
    NameInputWidget panel(QStringLiteral("Name"), w.mask, 14, w.mask);
    QByteArray handed;
    connect(&panel, &NameInputWidget::inputEnd, &panel,
            [&](uint8_t *chr, uint16_t, QString) { handed = QByteArray(reinterpret_cast<const char *>(chr), 14); });
    panel.m_edit->setText(QStringLiteral("ABCDEFGH"));
    button(&panel, QStringLiteral("OK"))->click();
    panel.m_edit->setText(QStringLiteral("XY"));
    button(&panel, QStringLiteral("OK"))->click();
    // The second name must clear the bytes left by the longer first one, so the 14 bytes read "XY"
    // and 12 zeros rather than "XYCDEFGH".
    QCOMPARE(handed, QByteArray("XY") + QByteArray(12, '\0'));
}

void TstPresetDialogs::smallPanelLook_data()
{
    QTest::addColumn<int>("kind"); // 0 save-to, 1 swap, 2 name input
    // arrows counts the labels that show a picture: one for save-to, two for swap and none for
    // name input.
    QTest::addColumn<int>("arrows");
    QTest::newRow("save-to") << 0 << 1;
    QTest::newRow("swap") << 1 << 2;
    QTest::newRow("name input") << 2 << 0;
}

void TstPresetDialogs::smallPanelLook()
{
    QFETCH(int, kind);
    QFETCH(int, arrows);
    MaskedWindow w;
    // The panel is declared after w, so it is deleted first, while its parent mask still exists.
    std::unique_ptr<QWidget> panel;
    QLabel *title = nullptr;
    if (kind == 0) {
        auto *p = new SaveToDialog(QStringLiteral("Title"), names(3), 1, w.mask, w.mask);
        title = p->m_title;
        panel.reset(p);
    } else if (kind == 1) {
        auto *p = new SwapDialog(QStringLiteral("Title"), names(3), 1, w.mask, w.mask);
        title = p->m_title;
        panel.reset(p);
    } else {
        auto *p = new NameInputWidget(QStringLiteral("Title"), w.mask, 14, w.mask);
        title = p->m_title;
        panel.reset(p);
    }
    QCOMPARE(title->text(), QStringLiteral("Title"));
    QCOMPARE(title->styleSheet(), QStringLiteral("font-size:24px;  font-weight: bold;color:#ffffff"));
    QCOMPARE(title->alignment(), Qt::AlignCenter);

    QCOMPARE(panel->property("id").toString(), QStringLiteral("aw"));
    QVERIFY(panel->testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(panel->maximumSize(), QSize(300, 200));
    const QString sheet = panel->styleSheet();
    QVERIFY(sheet.contains(QLatin1String("QWidget[id='aw']{background-color:#000000;border-radius:5px;border:1px solid #353535;}")));
    QVERIFY(sheet.contains(QLatin1String("QPushButton:checked{background-color:#0664c3;color:#ffffff;}")));

    // OK comes before Cancel among the children. Once shown, after the layout has run, OK also
    // sits to the left.
    const QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("OK"));
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Cancel"));
    panel->show();
    QVERIFY(buttons.at(0)->x() < buttons.at(1)->x());
    for (QPushButton *b : buttons) {
        QCOMPARE(b->minimumWidth(), 100);
        QCOMPARE(b->maximumWidth(), 100);
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }

    // The arrow icons come from the compiled-in resources.
    int pictures = 0;
    for (QLabel *label : panel->findChildren<QLabel *>())
        if (!label->pixmap().isNull())
            ++pictures;
    QCOMPARE(pictures, arrows);
}

void TstPresetDialogs::saveToDialog()
{
    MaskedWindow w;
    SaveToDialog panel(QStringLiteral("Save to"), names(5), 2, w.mask, w.mask);
    // The current-preset label shows the name at the index passed in, so 2 gives "P2".
    QCOMPARE(panel.m_current->text(), QStringLiteral("P2"));
    QCOMPARE(panel.m_targetBox->count(), 5);
    QCOMPARE(panel.m_targetBox->currentIndex(), 2);
    QCOMPARE(panel.m_targetBox->itemText(4), QStringLiteral("P4")); // names are shown as given
    QCOMPARE(panel.property("id").toString(), QStringLiteral("aw"));
    QCOMPARE(panel.maximumSize(), QSize(300, 200));

    QSignalSpy spy(&panel, &SaveToDialog::saveIndex);
    bool maskShownAtEmit = false;
    // Records whether the mask is still shown at the moment saveIndex fires.
    connect(&panel, &SaveToDialog::saveIndex, &panel, [&] { maskShownAtEmit = w.mask->isVisible(); });
    panel.m_targetBox->setCurrentIndex(4);
    button(&panel, QStringLiteral("OK"))->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 4);
    // As with the name panel, the index is emitted before the mask is hidden.
    QVERIFY(maskShownAtEmit);
    QVERIFY(!w.mask->isVisible());

    // The mask is shown again so that Cancel's hiding of it can be seen; Cancel adds no emit.
    w.mask->show();
    button(&panel, QStringLiteral("Cancel"))->click();
    QCOMPARE(spy.size(), 1);
    QVERIFY(!w.mask->isVisible());
}

void TstPresetDialogs::saveToDialogBadCurrent()
{
    MaskedWindow w;
    SaveToDialog empty(QStringLiteral("Save to"), QStringList(), 0, w.mask, w.mask);
    // An empty list, or an index past the end, leaves the current label empty instead of failing,
    // and the combo still lists every name.
    QCOMPARE(empty.m_current->text(), QString());
    SaveToDialog beyond(QStringLiteral("Save to"), names(3), 7, w.mask, w.mask);
    QCOMPARE(beyond.m_current->text(), QString());
    QCOMPARE(beyond.m_targetBox->count(), 3);
}

void TstPresetDialogs::emptyListsEmitNoIndex()
{
    // With nothing to choose, OK must not hand the window an index of -1.
    MaskedWindow w;
    SaveToDialog save(QStringLiteral("Save to"), QStringList(), 0, w.mask, w.mask);
    QSignalSpy saveSpy(&save, &SaveToDialog::saveIndex);
    button(&save, QStringLiteral("OK"))->click();
    QCOMPARE(saveSpy.size(), 0);
    // Even with nothing to choose, OK still closes the panel by hiding the mask.
    QVERIFY(!w.mask->isVisible());

    w.mask->show();
    SwapDialog swap(QStringLiteral("Swap"), QStringList(), 0, w.mask, w.mask);
    QSignalSpy swapSpy(&swap, &SwapDialog::swapIndex);
    button(&swap, QStringLiteral("OK"))->click();
    QCOMPARE(swapSpy.size(), 0);
    QVERIFY(!w.mask->isVisible());
}

void TstPresetDialogs::swapDialog_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("two presets") << 1 << 3;
    // This panel still emits when both sides name the same preset, unlike ShowSwapDialog below.
    QTest::newRow("same preset") << 2 << 2;
}

void TstPresetDialogs::swapDialog()
{
    QFETCH(int, first);
    QFETCH(int, second);
    MaskedWindow w;
    SwapDialog panel(QStringLiteral("Swap"), names(5), 2, w.mask, w.mask);
    // Both boxes start at the index passed in.
    QCOMPARE(panel.m_firstBox->currentIndex(), 2);
    QCOMPARE(panel.m_secondBox->currentIndex(), 2);
    QSignalSpy spy(&panel, &SwapDialog::swapIndex);
    panel.m_firstBox->setCurrentIndex(first);
    panel.m_secondBox->setCurrentIndex(second);
    button(&panel, QStringLiteral("OK"))->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).toInt(), first);
    QCOMPARE(spy.first().at(1).toInt(), second);
    QVERIFY(!w.mask->isVisible());

    w.mask->show();
    button(&panel, QStringLiteral("Cancel"))->click();
    QCOMPARE(spy.size(), 1);
    QVERIFY(!w.mask->isVisible());
}

void TstPresetDialogs::showSaveToDeviceConfirm_data()
{
    QTest::addColumn<bool>("editName");
    QTest::newRow("name entry shown") << true;
    QTest::newRow("no name entry") << false;
}

void TstPresetDialogs::showSaveToDeviceConfirm()
{
    QFETCH(bool, editName);
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The panel stays hidden until showAt. Items read "[n]-name" with n counted from 1, and the
    // name field starts with the first name.
    ShowSaveToDevice panel(&window, names(6), QStringLiteral("Save preset to device"), 17, editName);
    QVERIFY(!panel.isVisible());
    QCOMPARE(panel.m_targetBox->itemText(0), QStringLiteral("[1]-P0"));
    QCOMPARE(panel.m_nameEdit->text(), QStringLiteral("P0"));

    panel.showAt(4);
    QVERIFY(panel.isVisible());
    // The name field is shown only when the panel was built with editName.
    QCOMPARE(panel.m_nameEdit->isVisible(), editName);
    QCOMPARE(panel.m_targetBox->currentIndex(), 4);
    // showAt selects the index and copies that entry's name into the field.
    QCOMPARE(panel.m_nameEdit->text(), QStringLiteral("P4"));

    QSignalSpy spy(&panel, &ShowSaveToDevice::clickSave);
    panel.m_nameEdit->setText(QStringLiteral("Clean"));
    panel.m_btnConfirm->click();
    QCOMPARE(spy.size(), 1);
    // The signal carries the typed name and the chosen index, whether or not the field was shown.
    QCOMPARE(spy.first().at(0).toString(), QStringLiteral("Clean"));
    QCOMPARE(spy.first().at(1).toInt(), 4);
    QVERIFY(!panel.isVisible());
    // The list entry takes the new name only when the name field is used; otherwise it keeps "P4".
    QCOMPARE(panel.m_targetBox->itemText(4), editName ? QStringLiteral("[5]-Clean") : QStringLiteral("[5]-P4"));

    // showWithName fills the field from the given text, and Cancel then closes the panel without
    // emitting.
    panel.showWithName(QStringLiteral("From file"));
    QCOMPARE(panel.m_nameEdit->text(), QStringLiteral("From file"));
    panel.m_btnCancel->click();
    QCOMPARE(spy.size(), 1);
    QVERIFY(!panel.isVisible());
}

void TstPresetDialogs::showSaveToDeviceCoversParent()
{
    QWidget window;
    window.resize(900, 640);
    window.show();
    ShowSaveToDevice panel(&window, names(3), QStringLiteral("Save"), 17, true);
    panel.showAt(1);
    // The outer widget covers the whole 900 × 640 parent, with the 500 × 300 inner panel centred:
    // (900 - 500) / 2 = 200 and (640 - 300) / 2 = 170.
    QCOMPARE(panel.geometry(), QRect(0, 0, 900, 640));
    QCOMPARE(panel.m_panel->size(), QSize(500, 300));
    QCOMPARE(panel.m_panel->pos(), QPoint(200, 170));
}

void TstPresetDialogs::showSaveToDeviceNameLimit()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ShowSaveToDevice panel(&window, names(3), QStringLiteral("Save"), 17, true);
    panel.showAt(0);
    panel.m_nameEdit->clear();
    typeText(panel.m_nameEdit, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU\u00e9"));
    // The field keeps 16 characters; the five letters past that, and the é, are refused.
    QCOMPARE(panel.m_nameEdit->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

void TstPresetDialogs::showSaveToDeviceEmptyList()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ShowSaveToDevice panel(&window, QStringList(), QStringLiteral("Save"), 17, true);
    QSignalSpy spy(&panel, &ShowSaveToDevice::clickSave);
    panel.showAt(0);
    panel.m_nameEdit->setText(QStringLiteral("X"));
    panel.m_btnConfirm->click();
    // With no names there is nothing to save to. Confirm emits nothing but still hides the panel,
    // and names() stays empty.
    QCOMPARE(spy.size(), 0);
    QVERIFY(!panel.isVisible());
    QVERIFY(panel.names().isEmpty());
}

void TstPresetDialogs::showSwapDialogConfirm()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ShowSwapDialog panel(&window, names(10), QStringLiteral("Swap preset"));
    panel.showAt(3);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.m_srcBox->currentIndex(), 3);
    QSignalSpy spy(&panel, &ShowSwapDialog::clickConfirm);
    panel.m_destBox->setCurrentIndex(7);
    panel.m_btnConfirm->click();

    QCOMPARE(spy.size(), 1);
    // The arguments are the source name, the destination name, the source index and the
    // destination index, all taken before the swap.
    QCOMPARE(spy.first(), (QList<QVariant>{QStringLiteral("P3"), QStringLiteral("P7"), 3, 7}));
    for (QComboBox *box : {panel.m_srcBox, panel.m_destBox}) {
        // After confirming, the two entries trade names in both boxes but keep their position
        // numbers, so item 3 reads "[4]-P7".
        QCOMPARE(box->itemText(3), QStringLiteral("[4]-P7"));
        QCOMPARE(box->itemText(7), QStringLiteral("[8]-P3"));
    }
    // names() follows the swap as well.
    QCOMPARE(panel.names().at(3), QStringLiteral("P7"));
    QVERIFY(!panel.isVisible());
}

void TstPresetDialogs::showSwapDialogSameOrEmpty()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ShowSwapDialog panel(&window, names(5), QStringLiteral("Swap preset"));
    QSignalSpy spy(&panel, &ShowSwapDialog::clickConfirm);
    panel.showAt(2);
    panel.m_destBox->setCurrentIndex(2);
    panel.m_btnConfirm->click();
    // Choosing the same preset on both sides emits nothing and leaves the list unchanged, though
    // the panel still closes.
    QCOMPARE(spy.size(), 0);
    QCOMPARE(panel.m_srcBox->itemText(2), QStringLiteral("[3]-P2"));
    QVERIFY(!panel.isVisible());

    ShowSwapDialog empty(&window, QStringList(), QStringLiteral("Swap preset"));
    QSignalSpy emptySpy(&empty, &ShowSwapDialog::clickConfirm);
    empty.showAt(0);
    // An empty list leaves nothing to swap, so confirm emits nothing.
    empty.m_btnConfirm->click();
    QCOMPARE(emptySpy.size(), 0);
}

void TstPresetDialogs::gameRecord_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QByteArray>("nameField");
    // The 32-byte name field is the name padded with zeros.
    QTest::newRow("short name") << QStringLiteral("Mario") << (QByteArray("Mario") + QByteArray(27, '\0'));
    const QString forty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    // A longer name keeps 31 characters, leaving the last byte as zero.
    QTest::newRow("40 characters keep 31") << forty << (forty.left(31).toLatin1() + QByteArray(1, '\0'));
}

void TstPresetDialogs::gameRecord()
{
    QFETCH(QString, baseName);
    QFETCH(QByteArray, nameField);
    // The explicit length keeps the zero byte inside the ROM; constructing from the C string alone
    // would stop there.
    const QByteArray rom("\x01\x02\x03\x00\xFF", 5);
    const QByteArray record = makeGameRecord(baseName, rom);
    // 32 name bytes, 4 size bytes, 4 type bytes and the 5 ROM bytes add up to 45.
    QCOMPARE(record.size(), 45);
    QCOMPARE(record.left(32), nameField);
    // The size is stored little-endian, so 5 becomes 05 00 00 00.
    QCOMPARE(record.mid(32, 4), QByteArray("\x05\x00\x00\x00", 4));
    QCOMPARE(record.mid(36, 4), QByteArray("nes\0", 4));
    // The ROM follows the 40-byte header unchanged, its zero and 0xFF bytes included.
    QCOMPARE(record.mid(40), rom);
}

QTEST_MAIN(TstPresetDialogs)
#include "tst_presetdialogs.moc"
