#pragma once
// The client data set's data packet: field metadata, packet parameters and
// rows with their change-log state, plus the reader and writer of its XML
// form (DATAPACKET / METADATA / ROWDATA). The reader takes the packets the
// original platform writes (character references or UTF-8); the writer
// produces packets that platform reads.

#include "platform/db/Field.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

struct TPacketField
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;        // characters for strings, decimals for BCD
    int Precision = 0;   // total digits for BCD
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;
    TFieldKind FieldKind = fkData;   // fkInternalCalc travels as well
    TProviderFlags ProviderFlags = DefaultProviderFlags;
    QString Origin;                  // "TABLE.COLUMN" when known
    // Display properties a provider passes along with its fields.
    QString DisplayLabel;
    int DisplayWidth = 0;
    QString DisplayFormat;
};

// Row states as the packet writes them; a modification is an rsOriginal row
// immediately followed by its rsModified row.
enum TPacketRowState { rsUnmodified = 0, rsOriginal = 1, rsDeleted = 2, rsInserted = 4, rsModified = 8 };

struct TPacketRow
{
    QVector<QVariant> Values;   // one per field, typed as Field.h describes; invalid = NULL
    int RowState = rsUnmodified;
};

struct TDataPacket
{
    QList<TPacketField> Fields;
    QList<QPair<QString, QString>> Params;   // PARAMS attributes kept as text (not the change log)
    QList<TPacketRow> Rows;
    // Unique keys of the source (field names each), enforced by the client
    // data set on post; a provider fills them, the XML form does not carry them.
    QList<QStringList> UniqueKeys;

    bool IsNull() const { return Fields.isEmpty(); }
    int FieldIndex(const QString &name) const;   // case-insensitive; -1 when absent
};

enum TDataPacketFormat {
    dfXML,       // non-ASCII characters written as character references
    dfXMLUTF8    // UTF-8 text
};

namespace DataPacketXml {

// Parses a packet. `source` names the file (or stream) in error messages.
// Raises EDatabaseError with a Portuguese message naming the source, the
// field and the line for malformed XML, unknown field types or bad values.
TDataPacket Read(const QByteArray &xml, const QString &source);
TDataPacket ReadFile(const QString &fileName);

QByteArray Write(const TDataPacket &packet, TDataPacketFormat format = dfXML);
// Writes through a temporary file and renames it, so a failure leaves any
// existing file untouched.
void WriteFile(const QString &fileName, const TDataPacket &packet, TDataPacketFormat format = dfXML);

// Packet spelling of a field type ("string", "i4", "fixed", "bin.hex"...).
QString FieldTypeName(TFieldType type);

}  // namespace DataPacketXml
