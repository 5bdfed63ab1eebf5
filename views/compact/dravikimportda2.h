#pragma once
// Editor window of family code 3: five modules in a fixed order (Multi, Mod,
// Delay, Reverb, IR), a five-band EQ and a preset volume over 18 presets,
// with the IR slot list beside them. The device's status byte is the current
// preset; the window keeps its own copy of it and follows the device.

#include "views/common/window/baseproductview.h"
#include "views/compact/dravikimportda2preset.h"

#include <QList>
#include <QString>
#include <QStringList>

class BaseKnob;
class KnobComp;
class QComboBox;
class QLabel;
class QSlider;
class SaveToDialog;
class SwapDialog;

namespace Ui {
class DravikImportDa2;
}

class DravikImportDa2 : public BaseProductView
{
    Q_OBJECT
public:
    DravikImportDa2(CUSBConnect *link, DeviceInfo info, QWidget *parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~DravikImportDa2() override;

    // Re-reads the edit record and shows it; writes nothing.
    void PresetChange() override;
    // After a reconnect: the status byte, then a refresh.
    void ConnectStateChange() override;

    // Model lists of the Multi, Mod, Delay and Reverb modules; the position is
    // the number the device stores.
    static QStringList modelNames(int module);

    int m_timerId = 0;
    DravikPresetTable m_presetTable{};
    quint8 m_globData = 0;   // current preset, 0..17
    QStringList m_presetNames;
    SaveToDialog *m_saveToDialog = nullptr;   // created without a parent, owned here
    SwapDialog *m_swapDialog = nullptr;
    quint8 m_irNames[Dravik::IR_SLOTS * SLOT_NAME_LEN]{};
    DravikPreset m_editPreset{};
    QList<KnobComp *> m_lvKnobs;
    QList<QComboBox *> m_modelBoxes;
    QList<QLabel *> m_moduleTags;
    QList<QSlider *> m_eqSliders;
    QList<QLabel *> m_eqValues;
    QStringList m_lvNames;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void init_view();
    void init_event_slot();
    // Reads the status byte into m_globData; a failed read or a number beyond
    // the table leaves it as it is. True when it was taken.
    bool readStatus();
    void setModuleActive(int module, bool on);
    void sendEditField(unsigned int address, const void *field, int length);

    // Live edits.
    void onModelChange(int module, int index);
    void onLevelChange(int module, int value);
    void onEqBandChange(int band, int value);
    void onPresetVolChange(int value);
    void onPresetSelect(int index);

    // Preset management (dravikimportda2_presets.cpp).
    void onSavePresetTo();
    void onSaveIndex(int n);
    void onSwapPreset();
    void onSwapIndex(int a, int b);
    void onExportCurrentPreset();
    void onImportCurrentPreset();
    bool importCurrentFun(int size);
    void onExportAllPresets();
    void onImportAllPresets();
    bool importAllFun(int size);
    void onResetFactory();
    void onResetIr();
    void onIrNameChange(const QString &name, int slot);
    // Writes into the stored table, commits, selects the current preset and
    // refreshes; settle waits between commit and select. On a failure: the
    // red toast, nothing further, false.
    bool writeAndStore(unsigned int address, const void *data, int length, bool settle);

    Ui::DravikImportDa2 *m_ui;
};
