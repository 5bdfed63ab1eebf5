#pragma once
// The amp-model panel of an editor window: lists the model files of the
// user-data folder, uploads the picked one into the device's model buffer so it
// can be heard at once ("Audition"), edits the auditioned model's level and
// gain range live, and stores it into a model slot under a name ("Save to
// device"), announcing the new name through the Singleton hub.

#include "core/memorymap.h"
#include "library/amxtype.h"
#include "library/modelrecords.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class CUSBConnect;
class FlieSelectList;
class QPushButton;
class RangeSlider;
class ShowProgressDialog;
class ShowSaveToDevice;
class SliderWidget;
class Toast;

class AmxModule : public QWidget
{
    Q_OBJECT
public:
    AmxModule(AmxType type, CUSBConnect *link, const void *nameTable, int slotCount, int nameLength,
              QWidget *parent, QWidget *window, bool useNames);
    ~AmxModule() override;

    // Receives the file list's pick; false means the list was refreshed.
    void auditionFile(bool selected, const QString &path);
    // Receives the save panel's confirmation.
    void saveToDevice(const QString &name, int index);
    // One write without progress; a failure shows "Failed to send data!".
    bool sendToDevice(EFlashType type, uint32_t address, const uint8_t *data, uint32_t length);

    bool isLoaded() const { return m_loaded; }
    AmxType type() const { return m_type; }
    const AmxImage &workingImage() const { return m_image; }
    const uint8_t *uploadBuffer() const { return m_upload.get(); }
    char versionChar() const { return m_version; }
    QString baseName() const { return m_baseName; }
    const QStringList &slotNames() const { return m_slotNames; }
    FlieSelectList *fileList() const { return m_fileList; }
    SliderWidget *levelSlider() const { return m_level; }
    RangeSlider *gainSlider() const { return m_gain; }
    QPushButton *saveButton() const { return m_btnSave; }
    ShowSaveToDevice *savePanel() const { return m_savePanel; }
    ShowProgressDialog *progressOverlay() const { return m_progress; }
    Toast *toast() const { return m_toast; }

private:
    void initView();
    void initSignal();
    void onSaveRequest();
    void onLevelChanged(int value);
    void onGainChanged(int minimum, int maximum);
    // Copies the working image into the upload buffer and adds the bias block
    // when the device needs one; false when that step refused the image.
    bool prepareUpload();

    CUSBConnect *m_link;
    const void *m_nameTable;
    int m_slotCount;
    int m_nameLength;
    AmxHeader m_template{};
    AmxImage m_image{};
    char m_version = '2';
    bool m_loaded = false;
    unsigned m_pickCount = 0;   // counts the list's reports, to spot one during an upload
    bool m_useNames;
    QStringList m_slotNames;
    uint32_t m_refreshAddress = MODEL_CMD_REFRESH;
    uint8_t m_triggerValue = 1;
    uint32_t m_storeBase = MODEL_CMD_STORE_A;
    uint32_t m_headerAddress = MODEL_ADDR_HEAD_A;
    QString m_kind;
    AmxType m_type;
    SliderWidget *m_level = nullptr;
    RangeSlider *m_gain = nullptr;
    QWidget *m_window;
    Toast *m_toast = nullptr;
    FlieSelectList *m_fileList = nullptr;
    QPushButton *m_btnSave = nullptr;
    ShowProgressDialog *m_progress = nullptr;
    ShowSaveToDevice *m_savePanel = nullptr;
    QString m_baseName;
    std::unique_ptr<uint8_t[]> m_upload;
};
