#pragma once
// The editor window of the knob-panel families: four block switches, fourteen
// knobs and a colour per preset, 36 presets. All behaviour lives here; a
// family class passes its profile and builds its own form, then calls start().

#include "views/compact/knobpanelprofile.h"
#include "views/common/window/baseproductview.h"

#include <QList>
#include <QStringList>

class BaseKnob;
class QComboBox;
class QGroupBox;
class QPushButton;
class SaveToDialog;
class SwapDialog;
class SwitchButton;
class QTimerEvent;

class KnobPanelView : public BaseProductView
{
    Q_OBJECT
public:
    KnobPanelView(const KnobPanelProfile &profile, CUSBConnect *link, DeviceInfo info, QWidget *parent,
                  Qt::WindowFlags flags);

    void PresetChange() override;
    void ConnectStateChange() override;

    void loadData();
    void setKnobEnable();
    void setByPass(bool on);

    // Live edits.
    void onKnobChange(int k, int value);
    void onKnobEnChange(int k, bool en);
    void onBlockSwitchToggled(int i, bool on);
    void onBypassToggled(bool on);
    void onLoopbackToggled(bool on);
    void onSetColor();
    void setColorFun(unsigned char r, unsigned char g, unsigned char b);

    // Preset management.
    void onPresetSelect(int n);
    void onSavePresetTo();
    void onSwapPreset();
    void onSaveIndex(int n);
    void onSwapIndex(int a, int b);
    void onResetIr();
    void onResetFactory();
    void onExportCurrentPreset();
    void onImportCurrentPreset();
    void onExportAllPresets();
    void onImportAllPresets();
    bool importCurrentFun(int size);
    bool importAllFun(int size);

    int m_timerId = 0;
    PresetTable m_presetTable{};
    uint8_t m_loopback = 0;
    QList<BaseKnob *> m_knobList;
    QStringList m_presetNames;
    SaveToDialog *m_saveToDialog = nullptr;
    SwapDialog *m_swapDialog = nullptr;
    KnobPanelStatus m_globData{};
    KnobPreset m_editPreset{};
    QStringList m_knobCaptions;

    // Form widgets the engine drives, found by their object names.
    QGroupBox *m_gbPreset = nullptr;
    QComboBox *m_comboPreset = nullptr;
    QPushButton *m_btnSetColor = nullptr;
    SwitchButton *m_switchBypass = nullptr;
    SwitchButton *m_switchLoopback = nullptr;
    SwitchButton *m_blockSwitches[KnobPreset::kSwitches] = {};

protected:
    // Called by the family class once its form is built.
    void start();
    void timerEvent(QTimerEvent *event) override;

private:
    void init_view();
    void init_event_slot();
    // A live select through the send gate (dropped during a refresh).
    bool sendSelect(int n, bool bypass);
    // Shows a switch state without its toggled signal.
    static void showSwitch(SwitchButton *sw, bool on);
    static void setKnobActive(BaseKnob *knob, bool active);
    void showColor(const char *end);
    bool readTable(PresetTable &table);
    // Sending back on; when that ends a pause, its edits go out.
    void rearm();
    // What the refresh showed: the device's record with the refresh's echoes.
    void noteShown();
    // Each field the player changed in the pause, through its own handler,
    // once with its last value; then a preset chosen in the pause.
    void writePauseEdits();

    const KnobPanelProfile &m_profile;
    // The edit copy, loopback, bypass and chooser as the last refresh showed
    // them; the pause's edits are what differs from them at its end.
    KnobPreset m_shownEdit{};
    uint8_t m_shownLoopback = 0;
    bool m_shownBypass = false;
    int m_shownPreset = -1;
    bool m_shown = false;
};
