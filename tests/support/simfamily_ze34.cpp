#include "simfamilies.h"
#include "simfamily_ze34.h"

#include <QMap>
#include <algorithm>
#include <QPair>
#include <memory>
#include <mutex>

// The model-data sender: no presets, no name tables, only model memory. A
// zero-length write at 0xF0000000 + 0x100 k + slot stores the record last
// uploaded into the group's buffer: k 0 the drive buffer at 0x00000000 (80
// slots), k 2 the amp buffer at 0x20000000 (120), k 4 the cabinet buffer at
// 0x40000000 (100). The refresh byte at 0xA0000000 is the generic one.
namespace {

struct GroupInfo
{
    SimZe34::Group group;
    const char *name;
    quint32 buffer;
    int slotCount;
};

const GroupInfo kGroups[] = {
    {SimZe34::Group::Ds, "ds", 0x00000000u, 80},
    {SimZe34::Group::Amp, "amp", 0x20000000u, 120},
    {SimZe34::Group::Cab, "cab", 0x40000000u, 100},
};

const GroupInfo *groupOfStore(quint32 address)
{
    switch ((address >> 8) & 0xFFFFFu) {
    case 0: return &kGroups[0];
    case 2: return &kGroups[1];
    case 4: return &kGroups[2];
    default: return nullptr;
    }
}

const GroupInfo *groupOfBuffer(quint32 address)
{
    for (const GroupInfo &g : kGroups) {
        if ((address & 0xF0000000u) == g.buffer)
            return &g;
    }
    return nullptr;
}

struct State
{
    std::mutex mutex;
    QMap<quint32, int> extent; // buffer -> bytes of the record last uploaded
    QMap<QPair<int, int>, QByteArray> stored;
    QStringList log;
};

// A named type, so the state can be found again through the profile.
struct WriteHook
{
    std::shared_ptr<State> state = std::make_shared<State>();

    int operator()(SimDevice &dev, int space, quint32 address, const QByteArray &data) const
    {
        if (space != 5)
            return -1;
        const bool command = (address & 0xFFFFF000u) == 0xF0000000u;
        if (command && !data.isEmpty())
            return 1; // stores here are zero-length only
        if (command) {
            const GroupInfo *g = groupOfStore(address);
            const int slot = int(address & 0xFFu);
            if (!g || slot >= g->slotCount)
                return 1;
            std::lock_guard<std::mutex> lock(state->mutex);
            const QByteArray record = dev.memory(5, g->buffer, state->extent.value(g->buffer));
            state->stored[{int(g->group), slot}] = record;
            state->log << QStringLiteral("%1 %2").arg(QLatin1String(g->name)).arg(slot);
            return 0;
        }
        if (const GroupInfo *g = groupOfBuffer(address)) {
            // A write at the buffer's start begins a new record; later packets extend it.
            const int offset = int(address - g->buffer);
            std::lock_guard<std::mutex> lock(state->mutex);
            int &n = state->extent[g->buffer];
            n = offset == 0 ? int(data.size()) : std::max(n, offset + int(data.size()));
        }
        return -1;
    }
};

std::shared_ptr<State> stateOf(const SimDevice &dev)
{
    const WriteHook *hook = dev.profile().onWrite.target<WriteHook>();
    return hook ? hook->state : nullptr;
}

} // namespace

namespace SimFamilies {

SimProfile ze34()
{
    SimProfile p;
    p.family = QStringLiteral("ze34");
    p.eraseRegions = SimProfile::standardEraseRegions();
    p.onInitialContents = [](SimDevice &) {}; // model memory starts blank
    p.onWrite = WriteHook();
    return p;
}

} // namespace SimFamilies

namespace SimZe34 {

QByteArray storedRecord(const SimDevice &dev, Group group, int slot)
{
    const std::shared_ptr<State> state = stateOf(dev);
    if (!state)
        return {};
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->stored.value({int(group), slot});
}

QStringList stores(const SimDevice &dev)
{
    const std::shared_ptr<State> state = stateOf(dev);
    if (!state)
        return {};
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->log;
}

SimMatch recordPackets(Group group)
{
    const quint32 buffer = kGroups[int(group)].buffer;
    SimMatch m;
    m.test = [buffer](const SimRequest &r) {
        return r.isWrite() && r.space == 5 && (r.address & 0xF0000000u) == buffer;
    };
    return m;
}

SimMatch storeCommands()
{
    SimMatch m;
    m.test = [](const SimRequest &r) {
        return r.isCommit() && r.space == 5 && (r.address & 0xFFFFF000u) == 0xF0000000u;
    };
    return m;
}

} // namespace SimZe34
