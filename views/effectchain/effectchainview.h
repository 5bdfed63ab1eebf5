#pragma once
// The effect-chain editor window: one engine for every family of that design,
// driven by the family's profile. It keeps a copy of the device's preset table
// and edit buffer, edits the chain live through the compact chain editor,
// follows preset steps made on the device by polling the status block, and
// saves, swaps, exports, imports and restores presets. A family class builds
// its form (widgets found by object name) and then calls start().

#include "views/common/window/baseproductview.h"
#include "views/common/window/fieldrow.h"
#include "views/effectchain/effectchainprofile.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

class KnobComp;
class ParamAdjust;
class QComboBox;
class QPushButton;
class SaveToDialog;
class SwapDialog;
class SwitchButton;
class ToneTurningButon;

class EffectChainView : public BaseProductView
{
    Q_OBJECT
public:
    ~EffectChainView() override;

    void PresetChange() override;
    void ConnectStateChange() override;

    const EffectChainProfile &profile() const { return m_profile; }

    // The preset captions in preset order.
    static QStringList presetCaptions(const EffectChainProfile &profile);

    ParamAdjust *m_paramAdjust = nullptr;
    int m_timerId = 0;
    QByteArray m_presetTable;
    QStringList m_presetNames;
    SaveToDialog *m_saveToDialog = nullptr;
    uint8_t m_loopback = 0;
    SwapDialog *m_swapDialog = nullptr;
    QByteArray m_globData;
    QByteArray m_editPreset;
    QByteArray m_irNames;
    QByteArray m_ampNames;

    // Form widgets the engine drives (null when the form has none).
    QComboBox *combox_preset = nullptr;
    SwitchButton *switch_bypass = nullptr;
    SwitchButton *switch_loopback = nullptr;
    KnobComp *knob_eff_lv = nullptr;
    QPushButton *m_btnSetColor = nullptr;
    ToneTurningButon *m_tuner = nullptr;

    // Field values of the view's copy of the edit buffer.
    int editVolume() const;
    int editParam(int block, int knob) const;

public slots:
    void onBypassToggled(bool on);
    void onLoopbackToggled(bool on);
    void onEffPermute(QList<uint8_t> list);
    void onEffOnOff(uint8_t block, uint8_t on);
    void onEffChildChange(uint8_t block, uint8_t type);
    void onEffValChange(uint8_t block, uint8_t knob, int16_t value);
    void onPresetSelect(int n);
    void onSavePresetTo();
    void onSwapPreset();
    void onResetIr();
    void onResetFactory();
    void onSaveIndex(int n);
    void onSwapIndex(int a, int b);
    void onEffLvChange(int value);
    void onExportCurrentPreset();
    void onImportCurrentPreset();
    void onExportAllPresets();
    void onImportAllPresets();
    void onSetColor();
    void setColorFun(unsigned char r, unsigned char g, unsigned char b);
    void onMoreRestore(int i);
    void onHelp();
    void onFieldChange(int field, int value);
    void onSelectChange(int block);

protected:
    EffectChainView(const EffectChainProfile &profile, CUSBConnect *link, DeviceInfo info, QWidget *parent,
                    Qt::WindowFlags flags);
    // Title, window flags, controls, first read, handlers and the poll timer;
    // called by the family class once its form is set up.
    void start();

    void timerEvent(QTimerEvent *event) override;

    void init_view();
    void init_event_slot();
    void loadData();
    void setByPass(bool bypassed);

    bool importCurrentFun(const QByteArray &record);
    bool importAllFun(const QByteArray &table);
    // Sending back on; when that ends a pause, its edits go out.
    void rearmSendFun();
    // Status block, whole table and a refresh; sending is held off around
    // them unless the refresh itself needs it on.
    bool reloadAll();

    // The profile's family-only parts (effectchainview_family.cpp).
    void initFamilyParts();
    void connectFamilyParts();
    void showFields();

private:
    // Reads into the buffer only when the whole read succeeded.
    bool readInto(EFlashType type, uint32_t address, QByteArray &buffer);
    bool readStatus();
    bool readTable();
    bool readLoopback();
    // The status block's current preset; -1 when it names no preset of ours.
    int statusPreset() const;
    bool validPreset(int n) const { return n >= 0 && n < m_profile.presetCount; }
    uint8_t *edit(int offset) { return reinterpret_cast<uint8_t *>(m_editPreset.data()) + offset; }
    void sendEdit(int offset, int length);
    // What the refresh showed: the device's record with the refresh's echoes.
    void noteShown();
    // Each field the player changed in the pause, through its own handler,
    // once with its last value; then a preset chosen in the pause.
    void writePauseEdits();
    void showEditPreset();
    void setColorButton(const QString &sheetFormat);
    QByteArray record(int n) const;
    void storeRecord(int n, const QByteArray &bytes);
    // Writes that belong to a job: checked, never dropped by the send gate.
    bool jobWrite(uint32_t address, const QByteArray &bytes);
    void failSave();
    // After a job's records arrived: commit, make n current and refresh; false,
    // with the red toast, when the device refused either.
    bool commitAndSelect(int n, int waitMs);

    const EffectChainProfile &m_profile;
    ChainLayout m_layout;
    QList<FieldRow> m_fieldRows; // the profile's fields, in its order
    QByteArray m_importBuffer;

    // The edit copy, status copy, loopback and chooser as the last refresh
    // showed them; the pause's edits are what differs from them at its end.
    QByteArray m_shownEdit;
    QByteArray m_shownStatus;
    uint8_t m_shownLoopback = 0;
    int m_shownPreset = -1;
    // A refresh asked for in the pause, run when it ends.
    bool m_refreshDeferred = false;
};
