/*
 * Builds a game record: the head is zeroed, then given the name, the ROM length in little-endian
 * order and the tag, and the ROM bytes follow its 40 bytes.
 */
#include "views/common/window/gamerecord.h"

#include "core/klemutils.h"

#include <QtEndian>
#include <cstring>

QByteArray makeGameRecord(const QString &baseName, const QByteArray &rom)
{
    GameRecord head;
    std::memset(&head, 0, sizeof(head));
    KLEM::QStringToU8(baseName, head.name, GameRecord::NAME_LEN);
    head.size = qToLittleEndian(static_cast<uint32_t>(rom.size()));
    std::memcpy(head.tag, "nes", 4);

    QByteArray record(reinterpret_cast<const char *>(&head), sizeof(head));
    record.append(rom);
    return record;
}
