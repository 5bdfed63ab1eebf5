#pragma once
// The editor window of the multi-module families: a re-orderable chain of
// effect modules, presets the device names itself, a global block with drum,
// looper, output and global-EQ settings, and the amp, drive and IR slot lists.
// All behaviour lives here and reads only the family's Profile; a family class
// builds its form on the window and calls start().

#include "views/common/chain/paramadj.h"
#include "views/common/window/baseproductview.h"
#include "views/common/window/fieldrow.h"
#include "views/multimodule/multimoduleprofile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class EQPic;
class KnobComp;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTimerEvent;
class SwitchButton;
struct t_eq_para;
enum AmxType : int;

class MultiModuleView : public BaseProductView
{
    Q_OBJECT
public:
    const MultiModule::Profile &profile() const { return m_profile; }

    void PresetChange() override;
    void ConnectStateChange() override;

    void updateView();
    void updateEQParamView();
    void updateEq();
    void resetEq();

    // Knob k of module m of the chain editor; nullptr outside the list.
    KnobComp *moduleKnob(int module, int knob) const;

    ParamAdj *m_paramAdjust = nullptr;
    int m_timerId = 0;
    EQPic *m_eqPic = nullptr;
    t_eq_para *m_eqPara = nullptr;
    QList<QDoubleSpinBox *> m_eqQBoxes;
    QList<QSpinBox *> m_eqHzBoxes;
    QList<QSpinBox *> m_eqGainBoxes;

    // Copies of device memory, zero until read.
    QByteArray m_globData;
    QByteArray m_editPreset;
    QByteArray m_presetTable;
    QByteArray m_irNameTable;
    QByteArray m_ampNameTable;
    QByteArray m_dsNameTable;
    QByteArray m_presetNameTable;

protected:
    MultiModuleView(const MultiModule::Profile &profile, CUSBConnect *link, const DeviceInfo &info,
                    QWidget *parent, Qt::WindowFlags flags);

    // The rest of construction, once the family's form is on the window: title,
    // window flags, device reads, modules, wiring, poll timer, game button.
    void start();

    void timerEvent(QTimerEvent *event) override;

private:
    void init_view();
    void init_event_slot();

    // Catalogue rows -> chain-editor records (multimodulemodules.cpp).
    QList<EffInfo> buildModules();
    EffChildInfo buildType(const ModuleCatalogue::TypeRow &type, const QString &name, int module,
                           const ModuleCatalogue::SpeedScale *scale);
    std::function<QString(int)> speedTextFun(int module, int syncKnob, const ModuleCatalogue::SpeedScale *scale);
    std::function<void(int)> syncDefaultFun(int module, const ModuleCatalogue::SpeedScale *scale);

    // Settings outside the chain.
    const FieldRow &fieldRow(const MultiModule::Field &field) const;
    void onFieldChange(const MultiModule::Field &field, int value);
    bool bpmSyncOn() const;
    void setControlValue(const MultiModule::Field *field, int value);

    // Chain and preset.
    void onEffPermute(const QList<uint8_t> &list);
    void onEffOnOff(uint8_t module, uint8_t on);
    void onEffChildChange(uint8_t module, uint8_t type);
    void onEffValChange(uint8_t module, uint8_t knob, int16_t value);
    void onPresetSelect(int n);

    // Global EQ.
    void onEqQChange(int band, double value);
    void onEqGainChange(int band, int value);
    void onEqFreqChange(int band, int value);
    void onEqLcHzChange(int value);
    void onEqHcHzChange(int value);
    void onEqOnOffToggled(bool on);
    void onEqPicPeakChange(uint16_t hz, int8_t db, int band);
    void onEqPicLcChange(uint16_t hz);
    void onEqPicHcChange(uint16_t hz);
    bool writeGlobal(int offset, int length);
    bool writeEqWord(int at, int value); // at: offset within the EQ block
    void cutDragged(QSpinBox *box, int at, uint16_t hz);
    bool writeEdit(int offset, int length);
    void showEqSwitch();

    // Save, swap and restores (multimoduleview_presets.cpp).
    void init_presets();
    bool savePresetFun(const QString &name);
    bool swapPresetFun(int n, int d);
    bool readRecord(int n, QByteArray &record);
    bool writeRecord(int n, const QByteArray &record);
    void onResetFactory();
    void onResetFactoryFirst();
    void onResetIr();
    // A transfer's progress overlay is up: its pumped events must not start another.
    bool transferShown() const;

    // Raw preset and EQ files (multimoduleview_files.cpp).
    void onExportCurrentPreset();
    void onImportCurrentPreset();
    void onExportAllPresets();
    void onImportAllPresets();
    void onExportEq();
    void onImportEq();
    bool importCurrentFun(const QByteArray &record);
    bool importAllFun(const QByteArray &table);
    bool importEqFun(const QByteArray &eq);

    // Slot names stored by the library.
    void onAmxNameChange(AmxType type, const QString &name, int slot);
    void onIrNameChange(const QString &name, int slot);
    void renameType(int module, int slot, const QString &name);

    const MultiModule::Profile &m_profile;
    QList<FieldRow> m_fieldRows; // by field index, controls looked up once
    QComboBox *m_presetBox = nullptr;
    SwitchButton *m_eqSwitch = nullptr;
    QSpinBox *m_eqLcHz = nullptr;
    QSpinBox *m_eqHcHz = nullptr;
};
