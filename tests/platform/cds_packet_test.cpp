// XML data packets: reading the platform's own form (both character
// variants), writing it, round trips and refusal of bad input.

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/os/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The QFile closes, and so writes out its bytes, when f leaves scope, before the caller gets
    // the path to load.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    // Raw bytes are returned, so tests compare exact output including how characters are encoded.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A code list as the original platform saves it (escaped-character variant).
const char *kCodeList =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
    "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW CODIGO=\"1\" DESCRICAO=\"RECEITAS CORRENTES\" LINHA=\"N\" LINHA_NUMERO=\"1\"/>"
    "<ROW CODIGO=\"11125001\" DESCRICAO=\"Imposto sobre Transmiss&#227;o &#8211; ITBI &amp; &quot;Inter Vivos&quot;\" "
    "LINHA=\"#\" LINHA_NUMERO=\"2\" TAG=\"R01\"/>"
    "<ROW CODIGO=\"17180121\" DESCRICAO=\"Cota-Parte do FPM &#150; 1% Dezembro\" LINHA=\"#1\" LINHA_NUMERO=\"3\" TAG=\"R02\"/>"
    "</ROWDATA></DATAPACKET>";

}  // namespace

// Types and widths come from the packet's FIELD elements, and a loaded packet counts as unchanged,
// so ChangeCount starts at zero.
TEST(CdsPacket, LoadsCodeListInPlatformForm)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "SIOPS_RECEITA_2021.XML", kCodeList);
    TClientDataSet cds;
    cds.LoadFromFile(path);
    ASSERT_TRUE(cds.Active());
    ASSERT_EQ(cds.FieldCount(), 5);
    EXPECT_EQ(cds.FieldByName("CODIGO")->DataType, ftString);
    EXPECT_EQ(cds.FieldByName("CODIGO")->Size, 30);
    EXPECT_EQ(cds.FieldByName("DESCRICAO")->Size, 255);
    EXPECT_EQ(cds.FieldByName("LINHA_NUMERO")->DataType, ftInteger);
    EXPECT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(cds.ChangeCount(), 0);

    EXPECT_EQ(cds.FieldByName("CODIGO")->AsString(), "1");
    // The first ROW has no TAG attribute at all, which loads as NULL rather than as an empty
    // string.
    EXPECT_TRUE(cds.FieldByName("TAG")->IsNull());   // absent attribute
    cds.Next();
    // Numeric character references and the named entities for ampersand and quote are all turned
    // back into characters.
    EXPECT_EQ(cds.FieldByName("DESCRICAO")->AsString(),
              QString::fromUtf8("Imposto sobre Transmissão – ITBI & \"Inter Vivos\""));
    EXPECT_EQ(cds.FieldByName("LINHA_NUMERO")->AsInteger(), 2);
    cds.Next();
    // A reference to a Windows-1252 byte (150) stands for its character.
    EXPECT_EQ(cds.FieldByName("DESCRICAO")->AsString(), QString::fromUtf8("Cota-Parte do FPM – 1% Dezembro"));
    // FieldDefs keeps the order of the FIELD elements, so LINHA_NUMERO, the fourth, sits at index
    // 3.
    EXPECT_EQ(cds.FieldDefs.Count(), 5);
    EXPECT_EQ(cds.FieldDefs[3].Name, "LINHA_NUMERO");
}

TEST(CdsPacket, ReadsEveryFieldTypeOfThePlatform)
{
    // One FIELD per type name the platform writes; the first row sets every value, the second only
    // a few, so its other values come back empty.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"10\" required=\"true\"/>"
        "<FIELD attrname=\"W\" fieldtype=\"string.uni\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"boolean\"/>"
        "<FIELD attrname=\"I2\" fieldtype=\"i2\"/>"
        "<FIELD attrname=\"I8\" fieldtype=\"i8\"/>"
        "<FIELD attrname=\"R\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"M\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"
        "<FIELD attrname=\"F\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
        "<FIELD attrname=\"D\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"T\" fieldtype=\"time\"/>"
        "<FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"MEMO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"BIN\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
        "</FIELDS><PARAMS LCID=\"1046\"/></METADATA><ROWDATA>"
        "<ROW S=\"a&#231;&#227;o\" W=\"&#20013;\" B=\"TRUE\" I2=\"-7\" I8=\"2990000003\" R=\"1.5E3\" M=\"10.25\" "
        "F=\"1234567890123.45\" D=\"20240131\" T=\"13:45:30500\" DT=\"20241231T23:59:58000\" "
        "MEMO=\"bGluaGEgMQpsaW5oYSAy\" BIN=\"AAEC/w==\"/>"
        "<ROW S=\"x\" DT=\"20240102 08:00:00\" F=\"-0.01\" B=\"FALSE\"/>"
        "</ROWDATA></DATAPACKET>";
    const TDataPacket p = DataPacketXml::Read(xml, "tipos.xml");
    ASSERT_EQ(p.Fields.size(), 13);
    struct Expect { const char *name; TFieldType type; int size; int precision; };
    // Two mappings are not one to one: string.uni gives a WideString whose Size is half of WIDTH,
    // 20 becoming 10, and fixed puts DECIMALS in Size and WIDTH in Precision, giving 2 and 15.
    const Expect fields[] = {{"S", ftString, 10, 0},  {"W", ftWideString, 10, 0}, {"B", ftBoolean, 0, 0},
                             {"I2", ftSmallint, 0, 0}, {"I8", ftLargeint, 0, 0},   {"R", ftFloat, 0, 0},
                             {"M", ftCurrency, 0, 0}, {"F", ftBCD, 2, 15},        {"D", ftDate, 0, 0},
                             {"T", ftTime, 0, 0},     {"DT", ftDateTime, 0, 0},   {"MEMO", ftMemo, 0, 0},
                             {"BIN", ftBlob, 0, 0}};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(p.Fields[i].Name, fields[i].name);
        EXPECT_EQ(p.Fields[i].DataType, fields[i].type);
        EXPECT_EQ(p.Fields[i].Size, fields[i].size);
        EXPECT_EQ(p.Fields[i].Precision, fields[i].precision);
    }
    // required="true" sets the flag; a FIELD without the attribute leaves it false.
    EXPECT_TRUE(p.Fields[0].Required);
    EXPECT_FALSE(p.Fields[1].Required);
    ASSERT_EQ(p.Params.size(), 1);
    // PARAMS attributes are kept as name and value pairs.
    EXPECT_EQ(p.Params[0].first, "LCID");

    ASSERT_EQ(p.Rows.size(), 2);
    const auto &r = p.Rows[0].Values;
    EXPECT_EQ(r[0].toString(), QString::fromUtf8("ação"));
    EXPECT_EQ(r[1].toString(), QString::fromUtf8("中"));
    EXPECT_EQ(r[2].toBool(), true);
    EXPECT_EQ(r[3].toInt(), -7);
    EXPECT_EQ(r[4].toLongLong(), 2990000003LL);
    // 1.5E3 shows that exponent notation is read for r8, giving 1500.
    EXPECT_EQ(r[5].toDouble(), 1500.0);
    EXPECT_EQ(r[6].toDouble(), 10.25);
    // 1234567890123.45 is held as unscaled 123456789012345 with scale 2, so none of its fifteen
    // digits passes through a double.
    EXPECT_EQ(r[7].value<Decimal>().unscaled, 123456789012345LL);
    EXPECT_EQ(r[7].value<Decimal>().scale, 2);
    EXPECT_EQ(r[8].toDate(), QDate(2024, 1, 31));
    // The time text carries milliseconds as the three digits after the seconds: 30500 reads as 30
    // seconds and 500 ms.
    EXPECT_EQ(r[9].toTime(), QTime(13, 45, 30, 500));
    // dateTime text is the date, a T, then the time in the same form as for time fields.
    EXPECT_EQ(r[10].toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    // Both bin.hex values are read as base64; the Text subtype turns the bytes into a string,
    // while Binary keeps them as bytes.
    EXPECT_EQ(r[11].toString(), "linha 1\nlinha 2");
    EXPECT_EQ(r[12].toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    const auto &r2 = p.Rows[1].Values;
    EXPECT_EQ(r2[10].toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 0)));   // blank in place of T
    // -0.01 at two decimals becomes unscaled -1.
    EXPECT_EQ(r2[7].value<Decimal>().unscaled, -1);
    // Attributes missing from a row load as invalid QVariants, which is how NULL is held in a
    // packet.
    EXPECT_FALSE(r2[1].isValid());
    EXPECT_FALSE(r2[4].isValid());
}

TEST(CdsPacket, ReadsUtf8AndUndeclaredWindows1252Text)
{
    // With UTF-8 declared, multibyte characters such as the en dash are decoded from their UTF-8
    // bytes.
    const QByteArray utf8 = QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW NOME=\"Saúde – Atenção Básica\"/></ROWDATA></DATAPACKET>").toUtf8();
    EXPECT_EQ(DataPacketXml::Read(utf8, "u.xml").Rows[0].Values[0].toString(),
              QString::fromUtf8("Saúde – Atenção Básica"));

    // Raw Windows-1252 bytes without an encoding declaration ("\x96" is the en dash).
    const QByteArray ansi = QByteArray(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"nome\" fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW NOME=\"Sa\xfa" "de \x96 Aten\xe7\xe3o\"/></ROWDATA></DATAPACKET>");
    // With no declaration, single bytes above 127 are taken as Windows-1252 characters.
    const TDataPacket p = DataPacketXml::Read(ansi, "a.xml");
    // Row attribute names match field names whatever their case.
    EXPECT_EQ(p.Rows[0].Values[0].toString(), QString::fromUtf8("Saúde – Atenção"));
}

TEST(CdsPacket, WritesThePlatformFormExactly)
{
    // FieldDefs first, then CreateDataSet opens an empty in-memory data set on them.
    TClientDataSet cds;
    cds.FieldDefs.Add("CONTA_SIOPS_2016", ftString, 30);
    cds.FieldDefs.Add("CODIGO", ftString, 30);
    cds.FieldDefs.Add("QTD", ftInteger);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("CONTA_SIOPS_2016")->setAsString(QString::fromUtf8("Atenção <1>"));
    cds.FieldByName("CODIGO")->setAsString("1.1");
    cds.Post();
    // MergeChangeLog folds the appended row into the data, so the saved ROW carries no RowState.
    cds.MergeChangeLog();

    QTemporaryDir dir;
    const QString escaped = dir.filePath("e.xml"), utf8 = dir.filePath("u.xml");
    // The default format declares no encoding and writes non-ASCII characters as numeric
    // references and markup characters as entities; QTD was never set, so its attribute is left
    // out of the ROW.
    cds.SaveToFile(escaped);
    cds.SaveToFile(utf8, dfXMLUTF8);
    EXPECT_EQ(readFile(escaped),
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "<FIELD attrname=\"QTD\" fieldtype=\"i4\"/>"
                         "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                         "<ROW CONTA_SIOPS_2016=\"Aten&#231;&#227;o &lt;1&gt;\" CODIGO=\"1.1\"/>"
                         "</ROWDATA></DATAPACKET>"));
    const QByteArray u = readFile(utf8);
    // dfXMLUTF8 declares UTF-8 and writes accented letters as raw bytes, while < and > are still
    // escaped.
    EXPECT_TRUE(u.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    EXPECT_TRUE(u.contains(QString::fromUtf8("Atenção &lt;1&gt;").toUtf8()));
}

TEST(CdsPacket, SaveThenLoadKeepsEveryValue)
{
    // One field per type the writer handles; TEXTO's last character lies outside the Basic
    // Multilingual Plane and needs a surrogate pair.
    TClientDataSet cds;
    cds.FieldDefs.Add("TEXTO", ftString, 20);
    cds.FieldDefs.Add("INTEIRO", ftInteger);
    cds.FieldDefs.Add("GRANDE", ftLargeint);
    cds.FieldDefs.Add("REAL", ftFloat);
    cds.FieldDefs.Add("MOEDA", ftCurrency);
    cds.FieldDefs.Add("VALOR", ftFMTBcd, 2);
    // Add takes at most a size, which for VALOR is the scale 2, so the precision is set on the
    // definition afterwards.
    cds.FieldDefs[5].Precision = 18;
    cds.FieldDefs.Add("DIA", ftDate);
    cds.FieldDefs.Add("MOMENTO", ftTimeStamp);
    cds.FieldDefs.Add("HORA", ftTime);
    cds.FieldDefs.Add("FLAG", ftBoolean);
    cds.FieldDefs.Add("NOTA", ftMemo);
    cds.FieldDefs.Add("BYTES", ftBlob);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("TEXTO")->setAsString(QString::fromUtf8("ação çÇ ÁÉÍ € 𝄞"));
    cds.FieldByName("INTEIRO")->setAsInteger(-2147483647);
    // 9007199254740993 is 2^53 + 1, which no double holds, so getting it back exactly shows GRANDE
    // never goes through floating point.
    cds.FieldByName("GRANDE")->setAsLargeInt(9007199254740993LL);
    // REAL and MOEDA are compared for exact equality after reload, so the writer must keep every
    // digit needed to read the same doubles back.
    cds.FieldByName("REAL")->setAsFloat(0.1);
    cds.FieldByName("MOEDA")->setAsFloat(1234.56);
    cds.FieldByName("VALOR")->setAsBCD(Decimal{123456789012345LL, 2});
    cds.FieldByName("DIA")->setAsDate(QDate(2023, 2, 28));
    cds.FieldByName("MOMENTO")->setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(6, 7, 8, 9)));
    cds.FieldByName("HORA")->setValue(QTime(23, 0, 1));
    cds.FieldByName("FLAG")->setAsBoolean(false);
    cds.FieldByName("NOTA")->setAsString(QString::fromUtf8("linha 1\r\nlinha 2 \"ç\""));
    cds.FieldByName("BYTES")->setAsBytes(QByteArray("\x00\xff\x10", 3));
    cds.Post();
    cds.Append();   // a row of NULLs
    // Only INTEIRO is set in the second row, and to 0, so that a zero can be told apart from NULL
    // after reload.
    cds.FieldByName("INTEIRO")->setAsInteger(0);
    cds.Post();

    // LoadFromFile is given no format, so it must tell the two written forms apart from the file
    // itself.
    for (TDataPacketFormat format : {dfXML, dfXMLUTF8}) {
        SCOPED_TRACE(int(format));
        QTemporaryDir dir;
        const QString path = dir.filePath("r.xml");
        cds.SaveToFile(path, format);
        TClientDataSet back;
        back.LoadFromFile(path);
        ASSERT_EQ(back.RecordCount(), 2);
        EXPECT_EQ(back.FieldByName("VALOR")->DataType, ftFMTBcd);
        EXPECT_EQ(back.FieldByName("MOMENTO")->DataType, ftTimeStamp);
        EXPECT_EQ(back.FieldByName("TEXTO")->AsString(), QString::fromUtf8("ação çÇ ÁÉÍ € 𝄞"));
        EXPECT_EQ(back.FieldByName("INTEIRO")->AsInteger(), -2147483647);
        EXPECT_EQ(back.FieldByName("GRANDE")->AsLargeInt(), 9007199254740993LL);
        EXPECT_EQ(back.FieldByName("REAL")->AsFloat(), 0.1);
        EXPECT_EQ(back.FieldByName("MOEDA")->AsFloat(), 1234.56);
        EXPECT_EQ(back.FieldByName("VALOR")->AsBCD().unscaled, 123456789012345LL);
        EXPECT_EQ(back.FieldByName("DIA")->AsDate(), QDate(2023, 2, 28));
        EXPECT_EQ(back.FieldByName("MOMENTO")->AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(6, 7, 8, 9)));
        EXPECT_EQ(back.FieldByName("HORA")->Value().toTime(), QTime(23, 0, 1));
        // False must come back as a value, not as NULL.
        EXPECT_FALSE(back.FieldByName("FLAG")->IsNull());
        EXPECT_FALSE(back.FieldByName("FLAG")->AsBoolean());
        EXPECT_EQ(back.FieldByName("NOTA")->AsString(), QString::fromUtf8("linha 1\r\nlinha 2 \"ç\""));
        EXPECT_EQ(back.FieldByName("BYTES")->AsBytes(), QByteArray("\x00\xff\x10", 3));
        // Both rows were appended and never applied: the log travels along.
        EXPECT_EQ(back.ChangeCount(), 2);
        // After loading, the cursor is on the first row.
        EXPECT_EQ(back.UpdateStatus(), usInserted);
        back.Next();
        EXPECT_TRUE(back.FieldByName("TEXTO")->IsNull());
        EXPECT_TRUE(back.FieldByName("DIA")->IsNull());
        EXPECT_EQ(back.FieldByName("INTEIRO")->AsInteger(), 0);
        EXPECT_FALSE(back.FieldByName("INTEIRO")->IsNull());
    }
}

TEST(CdsPacket, ChangeLogSurvivesSaveAndLoad)
{
    // Loaded as it comes from a database: three unchanged rows.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"10\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW ID=\"1\" NOME=\"um\"/><ROW ID=\"2\" NOME=\"dois\"/><ROW ID=\"3\" NOME=\"tres\"/>"
        "</ROWDATA></DATAPACKET>";
    QTemporaryDir dir;
    TClientDataSet cds;
    cds.LoadFromFile(writeFile(dir, "in.xml", xml));
    // The cursor starts on row 1, so this edit changes ID 1.
    cds.Edit();
    cds.FieldByName("NOME")->Clear();          // modified to NULL
    cds.Post();
    cds.Next();
    cds.Delete();                              // row 2 deleted
    cds.Append();
    cds.FieldByName("ID")->setAsInteger(4);
    cds.FieldByName("NOME")->setAsString("quatro");
    cds.Post();
    // One modification, one deletion and one insertion.
    ASSERT_EQ(cds.ChangeCount(), 3);

    const QString path = dir.filePath("out.xml");
    cds.SaveToFile(path);
    const QByteArray saved = readFile(path);
    // The modification row repeats only what changed; a cleared value is empty.
    EXPECT_TRUE(saved.contains("<ROW RowState=\"1\" ID=\"1\" NOME=\"um\"/><ROW RowState=\"8\" NOME=\"\"/>"));
    // RowState 1 is the original of a modified row, followed by its state-8 row; 2 marks a deleted
    // row and 4 an inserted one, each with all its values.
    EXPECT_TRUE(saved.contains("<ROW RowState=\"2\" ID=\"2\" NOME=\"dois\"/>"));
    EXPECT_TRUE(saved.contains("<ROW RowState=\"4\" ID=\"4\" NOME=\"quatro\"/>"));

    TClientDataSet back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.ChangeCount(), 3);
    // The deleted row no longer counts, which leaves IDs 1, 3 and 4.
    ASSERT_EQ(back.RecordCount(), 3);
    EXPECT_EQ(back.UpdateStatus(), usModified);
    EXPECT_TRUE(back.FieldByName("NOME")->IsNull());
    // The state-1 row is kept as the old value, so the text from before the edit is still
    // readable.
    EXPECT_EQ(back.OldValue(back.FieldByName("NOME")).toString(), "um");
    back.Next();
    EXPECT_EQ(back.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(back.UpdateStatus(), usUnmodified);
    back.Next();
    EXPECT_EQ(back.FieldByName("ID")->AsInteger(), 4);
    EXPECT_EQ(back.UpdateStatus(), usInserted);
    // CancelUpdates undoes the whole log at once: the edit is reverted, row 2 comes back and row 4
    // goes, so the names below are the three loaded ones in their first order.
    back.CancelUpdates();
    EXPECT_EQ(back.ChangeCount(), 0);
    QStringList names;
    for (back.First(); !back.Eof(); back.Next())
        names << back.FieldByName("NOME")->AsString();
    EXPECT_EQ(names, QStringList({"um", "dois", "tres"}));
}

TEST(CdsPacket, ReadsAChangeLogWrittenByThePlatform)
{
    // Modification rows carry only the changed attributes.
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4 4 3 8\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"11125001\" CODIGO=\"1.1.1.2\"/>"
        "<ROW RowState=\"4\" CONTA_SIOPS_2016=\"17180121\" CODIGO=\"1.7.1\"/>"
        "<ROW RowState=\"1\" CONTA_SIOPS_2016=\"100\" CODIGO=\"9\"/>"
        "<ROW RowState=\"8\" CONTA_SIOPS_2016=\"200\"/>"
        "</ROWDATA></DATAPACKET>";
    QTemporaryDir dir;
    TClientDataSet cds;
    cds.LoadFromFile(writeFile(dir, "rel.xml", xml));
    // The state-1 and state-8 rows make a single record, so four ROW elements give three records.
    ASSERT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(cds.ChangeCount(), 3);
    cds.Last();
    // The current values join the two rows: CONTA_SIOPS_2016 comes from the modification, and
    // CODIGO, absent there, from the original.
    EXPECT_EQ(cds.FieldByName("CONTA_SIOPS_2016")->AsString(), "200");
    EXPECT_EQ(cds.FieldByName("CODIGO")->AsString(), "9");
    EXPECT_EQ(cds.OldValue(cds.FieldByName("CONTA_SIOPS_2016")).toString(), "100");
}

TEST(CdsPacket, BadInputNamesFileAndFieldAndLeavesTheDataSetAsItWas)
{
    const QByteArray head = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    struct Case { const char *name; QByteArray xml; const char *expected; };
    // Each case breaks the packet in a single way: cut-off XML, a type name the reader does not
    // know, a value that does not parse for its type, a day its month does not have, a wrong root
    // element and an empty file; the message must name the file and, where there is one, the
    // field.
    const Case cases[] = {
        {"truncado.xml", head + "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW A=\"1\"/><RO",
         "truncado.xml"},
        {"tipo.xml", head + "<FIELD attrname=\"VALOR\" fieldtype=\"money\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "o campo \"VALOR\" tem o tipo desconhecido \"money\""},
        {"aninhado.xml", head + "<FIELD attrname=\"ITENS\" fieldtype=\"nested\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
         "o campo \"ITENS\" tem o tipo desconhecido \"nested\""},
        {"valor.xml", head + "<FIELD attrname=\"QTD\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW QTD=\"12a\"/></ROWDATA></DATAPACKET>",
         "valor \"12a\" inválido para o campo \"QTD\""},
        {"data.xml", head + "<FIELD attrname=\"DIA\" fieldtype=\"date\"/></FIELDS></METADATA><ROWDATA><ROW DIA=\"20240230\"/></ROWDATA></DATAPACKET>",
         "valor \"20240230\" inválido para o campo \"DIA\""},
        {"raiz.xml", "<?xml version=\"1.0\"?><LISTA/>", "elemento raiz \"LISTA\" em vez de DATAPACKET"},
        {"vazio.xml", "", "vazio.xml"},
    };
    QTemporaryDir dir;
    TClientDataSet cds;
    // The good list is loaded first and the cursor moved to row 2, so every failure is checked
    // against that state.
    cds.LoadFromFile(writeFile(dir, "bom.xml", kCodeList));
    cds.Next();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, c.name, c.xml);
        try {
            cds.LoadFromFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &e) {
            // Paths in messages use native separators, so the expected path is converted the same
            // way.
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(path))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.expected))) << e.Message().toStdString();
        }
        // Untouched: still open on the good list, on the same row.
        ASSERT_TRUE(cds.Active());
        EXPECT_EQ(cds.RecordCount(), 3);
        EXPECT_EQ(cds.FieldByName("CODIGO")->AsString(), "11125001");
    }
    // A missing file raises EFOpenError rather than EDatabaseError, and it too leaves the open
    // data set alone.
    try {
        cds.LoadFromFile(dir.filePath("nao_existe.xml"));
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().startsWith("Não foi possível ler o arquivo \"" + QDir::toNativeSeparators(dir.filePath("nao_existe.xml"))))
            << e.Message().toStdString();
    }
    EXPECT_EQ(cds.RecordCount(), 3);
}

TEST(CdsPacket, PacketThatDoesNotFitTheProgramsFieldsIsRefused)
{
    QTemporaryDir dir;
    TClientDataSet cds;
    cds.Name = "cdsDados";
    // Fields added by the program before loading fix the columns, and a field the packet lacks
    // makes the load fail with the data set's name and the field's in the message.
    cds.AddField("CODIGO", ftString, 30);
    cds.AddField("CHAVE", ftString, 10);
    try {
        cds.LoadFromFile(writeFile(dir, "l.xml", kCodeList));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "cdsDados: Field 'CHAVE' not found");
    }
    // The failed load leaves the data set closed.
    EXPECT_FALSE(cds.Active());

    // With fields that the packet has, the other columns are left out.
    TClientDataSet list;
    list.AddField("CODIGO", ftString, 30);
    // A field placed straight into Fields counts as a program field just as one from AddField
    // does.
    list.Fields.Add(std::make_unique<TField>(&list, "LINHA_NUMERO", ftInteger));
    list.LoadFromFile(writeFile(dir, "l2.xml", kCodeList));
    // Only the two program fields are kept; the packet's other three columns are left out.
    EXPECT_EQ(list.FieldCount(), 2);
    list.Last();
    EXPECT_EQ(list.FieldByName("LINHA_NUMERO")->AsInteger(), 3);
    list.Close();
    EXPECT_EQ(list.FieldCount(), 2);   // the program's fields stay
}

TEST(CdsPacket, DataCopiesRecordsAndChangeLogToAnotherDataSet)
{
    QTemporaryDir dir;
    TClientDataSet a;
    a.LoadFromFile(writeFile(dir, "l.xml", kCodeList));
    a.Edit();
    a.FieldByName("TAG")->setAsString("X");
    a.Post();

    TClientDataSet b;
    // Data carries the records together with the change log and the field definitions.
    b.SetData(a.Data());
    EXPECT_EQ(b.RecordCount(), 3);
    EXPECT_EQ(b.ChangeCount(), 1);
    EXPECT_EQ(b.FieldByName("TAG")->AsString(), "X");
    EXPECT_EQ(b.FieldByName("DESCRICAO")->Size, 255);
    // The copy is independent.
    b.Edit();
    b.FieldByName("TAG")->setAsString("Y");
    b.Post();
    // Editing b leaves a's value at X.
    EXPECT_EQ(a.FieldByName("TAG")->AsString(), "X");
}

TEST(CdsPacket, TextLongerThanItsWidthIsKeptOnLoadAndCutOnlyWhenAssigned)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW TAG=\"ABCDE\"/></ROWDATA></DATAPACKET>";
    QTemporaryDir dir;
    TClientDataSet cds;
    // The loaded value ABCDE is kept in full, though its field is only 3 wide.
    cds.LoadFromFile(writeFile(dir, "largura.xml", xml));
    EXPECT_EQ(cds.FieldByName("TAG")->AsString(), "ABCDE");
    cds.Edit();
    // Assigning through the field cuts to the width, so VWXYZ is stored as VWX.
    cds.FieldByName("TAG")->setAsString("VWXYZ");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("TAG")->AsString(), "VWX");
}
