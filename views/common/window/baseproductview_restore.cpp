// Factory restores: the preset table, the whole device, the global settings
// and the amp-model/IR image. Each asks first; the job runs inside the
// question box's modal loop once the user pressed "OK".

#include "views/common/window/baseproductview.h"
#include "views/common/window/messages.h"

#include "core/cusbconnect.h"
#include "core/klemutils.h"
#include "core/klemwait.h"
#include "core/progressnotify.h"
#include "views/common/window/alerts.h"
#include "views/common/window/baseproductview_jobs.h"
#include "views/common/window/showprogressdialog.h"
#include "views/common/window/toast.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

const QString kReopen = QStringLiteral("Successfully! Please open the software again to read the data");

void postRecover(BaseProductView &view, int value)
{
    if (view.m_progress)
        QCoreApplication::postEvent(view.m_progress, new ProgressNotify(PROGRESS_RECOVER, value));
    KLEM::PeekAndPump();
}

} // namespace

void BaseProductView::ResetPresetToFactory(int /*offset*/, int size, const QString &question, const QString &binTag)
{
    // The offset is not applied: the image always goes to the start of the table.
    KLEM::AlerSelectMsg(question, [this, size, binTag] {
        const QString tag = binTag.isEmpty() ? CURRENT_DEVICE_INFO.presetBin : binTag;
        // An image shorter than the table would be padded out with zeros over the
        // user's presets: refuse it before anything reaches the device.
        const QByteArray image = ViewJobs::readImage(tag);
        if (size <= 0 || image.size() < size) {
            m_toast->showMessage(ALERT_ERR, Messages::ImageLost);
            return;
        }
        const QByteArray table = image.left(size);

        // A current preset outside the chooser has no neighbour to move to.
        const int current = m_presetIndex;
        if (current < 0 || (m_presetCombo && current >= m_presetCombo->count())) {
            m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
            return;
        }

        ViewJobs::showProgress(*this);

        // Move the device off the current preset while its table is rewritten.
        m_presetIndex = current < 6 ? current + 1 : current - 1;
        if (m_sendSelect)
            ViewJobs::selectPreset(*this, m_presetIndex);

        postRecover(*this, 0);
        KLEM::Sleep(100);

        bool ok = ViewJobs::writeTable(*this, PARAM_ADDR_PRESETS, table);
        if (ok) {
            ok = ViewJobs::commitPresets(*this);
            if (ok)
                KLEM::Sleep(100);
        }
        if (ok)
            ok = ViewJobs::selectPreset(*this, m_presetIndex);

        if (!ok) {
            m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
        } else {
            // The device takes a while to settle; show it as progress.
            for (int i = 0; i < 100; ++i) {
                KLEM::Sleep(50);
                postRecover(*this, i);
            }
            m_presetIndex = current;
            if (m_sendSelect)
                ViewJobs::selectPreset(*this, current);
            PresetChange();
            KLEM::AlertMsg(ALERT_CORRECT, QStringLiteral("Restore Complete!"), QStringLiteral("Hint"));
        }
        ViewJobs::hideProgress(*this);
    }, QString());
}

void BaseProductView::ResetAll()
{
    KLEM::AlerSelectMsg(QStringLiteral("Are you sure to restore the device to factory Settings"), [this] {
        const DeviceInfo &info = CURRENT_DEVICE_INFO;
        // Both required images are opened before anything is written, so a
        // missing one cannot leave the device half reset.
        const QByteArray models = ViewJobs::readImage(info.ampIrBin);
        const QByteArray presets = models.isEmpty() ? QByteArray() : ViewJobs::readImage(info.presetBin);
        if (models.isEmpty() || presets.isEmpty()) {
            m_toast->showMessage(ALERT_ERR, Messages::ImageLost);
            return;
        }

        const char zero = 0;
        if (!ViewJobs::write(*this, FLASH_TYPE_PARAM, PARAM_CMD_RESET_GLOBAL, &zero, 1))
            m_toast->showMessage(ALERT_ERR, QStringLiteral("Reset Glob Data fail!"));

        ViewJobs::showProgress(*this);

        // Drum images are optional: one that cannot be opened is skipped.
        const struct
        {
            QString tag;
            unsigned int address;
        } drums[] = {{info.drumBin, DRUM_ADDR_SOUNDS}, {info.midiDrumBin, DRUM_ADDR_PATTERNS}};

        auto run = [&]() -> bool {
            for (const auto &drum : drums) {
                if (drum.tag.isEmpty())
                    continue;
                const QByteArray image = ViewJobs::readImage(drum.tag);
                if (image.isEmpty())
                    continue;
                KLEM::Sleep(100);
                if (!ViewJobs::eraseAndWrite(*this, FLASH_TYPE_DRUM, drum.address, image)) {
                    m_toast->showMessage(ALERT_ERR, Messages::WriteFailed);
                    return false;
                }
            }

            KLEM::Sleep(100);
            if (!ViewJobs::eraseAndWrite(*this, FLASH_TYPE_MODEL, MODEL_ADDR_FACTORY, models)) {
                m_toast->showMessage(ALERT_ERR, Messages::WriteFailed);
                return false;
            }

            // The erase-and-write hid the overlay when it reached 100.
            ViewJobs::showProgress(*this);
            if (!ViewJobs::writeTable(*this, PARAM_ADDR_PRESETS, presets)) {
                m_toast->showMessage(ALERT_ERR, Messages::WriteFailed);
                return false;
            }
            if (!ViewJobs::commitPresets(*this) || !ViewJobs::selectPreset(*this, m_presetIndex)) {
                m_toast->showMessage(ALERT_ERR, Messages::SaveFailed);
                return false;
            }
            KLEM::AlertMsg(ALERT_CORRECT, kReopen, QStringLiteral("Hint"));
            return true;
        };
        run();

        ViewJobs::hideProgress(*this);
        KLEM::Sleep(100);
    }, QString());
}

void BaseProductView::ResetGlobData()
{
    KLEM::AlerSelectMsg(QStringLiteral("Are you sure you want to restore global data"), [this] {
        const char zero = 0;
        if (ViewJobs::write(*this, FLASH_TYPE_PARAM, PARAM_CMD_RESET_GLOBAL, &zero, 1))
            m_toast->showMessage(ALERT_CORRECT, QStringLiteral("Reset Glob Data Succeed!"));
        else
            m_toast->showMessage(ALERT_ERR, QStringLiteral("Reset Glob Data fail!"));
    }, QString());
}

void BaseProductView::BinFileEraseWrite(const QString &binTag, unsigned int address, const QString &question)
{
    KLEM::AlerSelectMsg(question, [this, binTag, address] {
        ViewJobs::showProgress(*this);
        const QByteArray image = ViewJobs::readImage(binTag);
        if (image.isEmpty())
            m_toast->showMessage(ALERT_ERR, Messages::ImageLost);
        else if (ViewJobs::eraseAndWrite(*this, FLASH_TYPE_MODEL, address, image))
            KLEM::AlertMsg(ALERT_CORRECT, kReopen, QStringLiteral("Hint"));
        else
            m_toast->showMessage(ALERT_ERR, Messages::WriteFailed);
        ViewJobs::hideProgress(*this);
    }, QString());
}
