/*
 * Exercises TField reads, writes and text conversions on an in-memory data set with one column of
 * each supported type. Each test builds a fresh set whose single row starts all null and is
 * already being edited, so every setter lands in the edit buffer and every getter reads it back.
 * Conversion failures are checked by exception class and exact message through a small helper that
 * returns the caught text.
 */
#include "db_memory_dataset.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Declares eleven columns and one row of eleven null values, so field indexes line up with
// positions in the row. Opening creates the fields, and Edit copies the row into the buffer that
// all later writes change. VALOR, declared with size 2, reads back at scale 2.
std::unique_ptr<MemoryDataSet> makeDataSet()
{
    auto ds = std::make_unique<MemoryDataSet>(std::vector<MemoryDataSet::Column>{
        {"NOME", ftString, 20}, {"QTD", ftInteger}, {"TOTAL", ftLargeint}, {"PRECO", ftFloat},
        {"VALOR", ftFMTBcd, 2}, {"DATA", ftDate}, {"HORA", ftTime}, {"MOMENTO", ftTimeStamp},
        {"ATIVO", ftBoolean}, {"OBS", ftMemo}, {"FOTO", ftBlob}});
    ds->rows().push_back(QVariantList(11));
    ds->Open();
    ds->Edit();
    return ds;
}

// Runs fn and returns the message of an Ex it throws. An exception of another class propagates and
// fails the test, and no exception yields a sentinel text that makes the comparison fail visibly.
template <typename Ex, typename Fn>
QString messageOf(Fn fn)
{
    try {
        fn();
    } catch (const Ex &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(Field, TextOfEachTypeUsesPointAndDayMonthYear)
{
    auto ds = makeDataSet();
    ds->FieldByName("NOME")->setAsString(QStringLiteral("ação çÇ ÁÉÍ"));
    ds->FieldByName("QTD")->setAsInteger(-42);
    ds->FieldByName("TOTAL")->setAsLargeInt(9000000000LL);
    ds->FieldByName("PRECO")->setAsFloat(1234.5);
    // Written at scale 4 as 12.5000, the value comes back rescaled to the field's two decimals.
    ds->FieldByName("VALOR")->setAsBCD(Decimal{125000, 4});
    ds->FieldByName("DATA")->setAsDate(QDate(2024, 3, 5));
    ds->FieldByName("HORA")->setValue(QTime(14, 7, 9));
    ds->FieldByName("MOMENTO")->setAsDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    ds->FieldByName("ATIVO")->setAsBoolean(true);

    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("ação çÇ ÁÉÍ"));
    EXPECT_EQ(ds->FieldByName("QTD")->AsString(), QStringLiteral("-42"));
    EXPECT_EQ(ds->FieldByName("TOTAL")->AsString(), QStringLiteral("9000000000"));
    EXPECT_EQ(ds->FieldByName("PRECO")->AsString(), QStringLiteral("1234.5"));
    // Text output drops trailing zeros, while AsBCD keeps the field's scale.
    EXPECT_EQ(ds->FieldByName("VALOR")->AsString(), QStringLiteral("12.5"));
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD(), (Decimal{1250, 2}));
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD().scale, 2);
    EXPECT_EQ(ds->FieldByName("DATA")->AsString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ds->FieldByName("HORA")->AsString(), QStringLiteral("14:07:09"));
    EXPECT_EQ(ds->FieldByName("MOMENTO")->AsString(), QStringLiteral("31/12/2024 23:59:58"));
    EXPECT_EQ(ds->FieldByName("ATIVO")->AsString(), QStringLiteral("True"));

    // A timestamp whose time is midnight shows only its date.
    ds->FieldByName("MOMENTO")->setAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(ds->FieldByName("MOMENTO")->AsString(), QStringLiteral("02/01/2024"));
}

TEST(Field, NullReadsAsZeroEmptyAndInvalid)
{
    auto ds = makeDataSet();
    // The row was created from null values, so every field must start null.
    for (int i = 0; i < ds->FieldCount(); ++i)
        EXPECT_TRUE(ds->Fields[i]->IsNull()) << ds->Fields[i]->FieldName.toStdString();
    EXPECT_EQ(ds->FieldByName("QTD")->AsInteger(), 0);
    EXPECT_EQ(ds->FieldByName("PRECO")->AsFloat(), 0.0);
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD(), (Decimal{0, 2}));
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QString());
    EXPECT_FALSE(ds->FieldByName("DATA")->AsDateTime().isValid());
    EXPECT_FALSE(ds->FieldByName("ATIVO")->AsBoolean());

    ds->FieldByName("QTD")->setAsInteger(3);
    ds->FieldByName("QTD")->Clear();
    EXPECT_TRUE(ds->FieldByName("QTD")->IsNull());
    // Empty text clears a number or date, but is a value for a text field.
    ds->FieldByName("PRECO")->setAsFloat(1);
    ds->FieldByName("PRECO")->setAsString(QString());
    EXPECT_TRUE(ds->FieldByName("PRECO")->IsNull());
    ds->FieldByName("DATA")->setAsString(QString());
    EXPECT_TRUE(ds->FieldByName("DATA")->IsNull());
    ds->FieldByName("NOME")->setAsString(QString(""));
    EXPECT_FALSE(ds->FieldByName("NOME")->IsNull());
}

TEST(Field, TextConvertsIntoEachType)
{
    auto ds = makeDataSet();
    ds->FieldByName("QTD")->setAsString(QStringLiteral(" 17 "));
    EXPECT_EQ(ds->FieldByName("QTD")->AsInteger(), 17);
    ds->FieldByName("PRECO")->setAsString(QStringLiteral("1,25"));
    EXPECT_EQ(ds->FieldByName("PRECO")->AsFloat(), 1.25);
    ds->FieldByName("PRECO")->setAsString(QStringLiteral("-3.5"));
    EXPECT_EQ(ds->FieldByName("PRECO")->AsFloat(), -3.5);
    // The comma parses like a point, and the third decimal 6 rounds the hundredths up from 45 to
    // 46.
    ds->FieldByName("VALOR")->setAsString(QStringLiteral("1234567890123,456"));
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD(), (Decimal{123456789012346, 2}));
    ds->FieldByName("DATA")->setAsString(QStringLiteral("29/02/2024"));
    EXPECT_EQ(ds->FieldByName("DATA")->AsDate(), QDate(2024, 2, 29));
    ds->FieldByName("MOMENTO")->setAsString(QStringLiteral("01/06/2023 08:30:15"));
    EXPECT_EQ(ds->FieldByName("MOMENTO")->AsDateTime(), QDateTime(QDate(2023, 6, 1), QTime(8, 30, 15)));
    ds->FieldByName("ATIVO")->setAsString(QStringLiteral("false"));
    EXPECT_FALSE(ds->FieldByName("ATIVO")->AsBoolean());
    ds->FieldByName("ATIVO")->setAsString(QStringLiteral("T"));
    EXPECT_TRUE(ds->FieldByName("ATIVO")->AsBoolean());

    // A text field parses its content on each read, so the same stored text serves float and
    // Decimal reads; "2.5" equals 25 tenths.
    ds->FieldByName("NOME")->setAsString(QStringLiteral("2.5"));
    EXPECT_EQ(ds->FieldByName("NOME")->AsFloat(), 2.5);
    EXPECT_EQ(ds->FieldByName("NOME")->AsBCD(), (Decimal{25, 1}));
    // Leading zeros do not make the text invalid for an integer read.
    ds->FieldByName("NOME")->setAsString(QStringLiteral("0042"));
    EXPECT_EQ(ds->FieldByName("NOME")->AsInteger(), 42);
}

TEST(Field, NumbersConvertBetweenTypes)
{
    auto ds = makeDataSet();
    // Floats written into whole-number fields round to nearest, ties to even.
    ds->FieldByName("QTD")->setAsFloat(2.5);
    EXPECT_EQ(ds->FieldByName("QTD")->AsInteger(), 2);
    ds->FieldByName("QTD")->setAsFloat(3.5);
    EXPECT_EQ(ds->FieldByName("QTD")->AsInteger(), 4);
    // A float written into a two-decimal field keeps the money value exact.
    ds->FieldByName("VALOR")->setAsFloat(2.675);
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD(), (Decimal{268, 2}));
    ds->FieldByName("VALOR")->setAsInteger(7);
    // An integer written into VALOR is stored at its two decimals, so 7 becomes 700 hundredths.
    EXPECT_EQ(ds->FieldByName("VALOR")->AsBCD().unscaled, 700);
    EXPECT_EQ(ds->FieldByName("VALOR")->AsFloat(), 7.0);
    ds->FieldByName("PRECO")->setAsBCD(Decimal{-1, 2});
    EXPECT_EQ(ds->FieldByName("PRECO")->AsFloat(), -0.01);
    ds->FieldByName("NOME")->setAsFloat(0.1);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("0.1"));
    ds->FieldByName("NOME")->setAsDate(QDate(2020, 1, 9));
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), QStringLiteral("09/01/2020"));
    ds->FieldByName("DATA")->setAsDateTime(QDateTime(QDate(2021, 5, 4), QTime(10, 0)));
    EXPECT_EQ(ds->FieldByName("DATA")->AsString(), QStringLiteral("04/05/2021"));
    // The length is passed explicitly so the leading zero byte is kept as data instead of ending
    // the array.
    ds->FieldByName("FOTO")->setAsBytes(QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(ds->FieldByName("FOTO")->AsBytes(), QByteArray("\x00\xff\x10", 3));
}

TEST(Field, BadTextRaisesThePlatformMessages)
{
    auto ds = makeDataSet();
    // Writes into typed fields raise EDatabaseError naming the field, while the date and date-time
    // parse failures below raise EConvertError without it.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("QTD")->setAsString(QStringLiteral("abc")); }),
              QStringLiteral("'abc' is not a valid integer value for field 'QTD'"));
    // A value beyond the 32-bit int range gets the same message as text that is not a number.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("QTD")->setAsString(QStringLiteral("99999999999")); }),
              QStringLiteral("'99999999999' is not a valid integer value for field 'QTD'"));
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("PRECO")->setAsString(QStringLiteral("x")); }),
              QStringLiteral("'x' is not a valid floating point value for field 'PRECO'"));
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("VALOR")->setAsString(QStringLiteral("1.234,56")); }),
              QStringLiteral("'1.234,56' is not a valid floating point value for field 'VALOR'"));
    EXPECT_EQ(messageOf<EConvertError>([&] { ds->FieldByName("DATA")->setAsString(QStringLiteral("31/02/2024")); }),
              QStringLiteral("'31/02/2024' is not a valid date"));
    EXPECT_EQ(messageOf<EConvertError>([&] { ds->FieldByName("MOMENTO")->setAsString(QStringLiteral("ontem")); }),
              QStringLiteral("'ontem' is not a valid date and time"));
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("ATIVO")->setAsString(QStringLiteral("talvez")); }),
              QStringLiteral("'talvez' is not a valid boolean value for field 'ATIVO'"));

    // Reading a non-numeric text field as a number or a date raises EConvertError with no field
    // name.
    ds->FieldByName("NOME")->setAsString(QStringLiteral("abc"));
    EXPECT_EQ(messageOf<EConvertError>([&] { ds->FieldByName("NOME")->AsInteger(); }),
              QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(messageOf<EConvertError>([&] { ds->FieldByName("NOME")->AsFloat(); }),
              QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(messageOf<EConvertError>([&] { ds->FieldByName("NOME")->AsDate(); }),
              QStringLiteral("'abc' is not a valid date"));
    // A failed write leaves the previous value.
    ds->FieldByName("QTD")->setAsInteger(5);
    EXPECT_ANY_THROW(ds->FieldByName("QTD")->setAsString(QStringLiteral("5x")));
    EXPECT_EQ(ds->FieldByName("QTD")->AsInteger(), 5);
}

TEST(Field, DisplayFormatUsesBrazilianSeparators)
{
    auto ds = makeDataSet();
    TField *preco = ds->FieldByName("PRECO");
    struct Case { const char *format; double value; const char *text; };
    // Values round to the format's decimals before grouping, so 999.5 with no decimals becomes
    // 1000 and then "1.000". A second section formats negatives, and its parentheses take the
    // place of the minus sign. A third section replaces the text shown for zero.
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -0.5, "-0,50"},
        {"#,##0.00", 0.005, "0,01"},
        {"0.00", 0, "0,00"},
        {"#,##0", 999.5, "1.000"},
        {"0.##", 2.5, "2,5"},
        {"R$ #,##0.00", 1500, "R$ 1.500,00"},
        {"#,##0.00;(#,##0.00)", -1500, "(1.500,00)"},
        {"#,##0.00;-#,##0.00;zero", 0, "zero"},
    };
    for (const Case &c : cases) {
        preco->DisplayFormat = QString::fromLatin1(c.format);
        preco->setAsFloat(c.value);
        EXPECT_EQ(preco->DisplayText(), QString::fromUtf8(c.text)) << c.format << " " << c.value;
    }
    // With no format, the value still shows with a comma separator, and a null field shows empty
    // text.
    preco->DisplayFormat.clear();
    preco->setAsFloat(12.75);
    EXPECT_EQ(preco->DisplayText(), QStringLiteral("12,75"));
    preco->Clear();
    EXPECT_EQ(preco->DisplayText(), QString());
}

TEST(Field, EditMaskLaysOutACodeThatFitsItAndShowsALongerOneAsStored)
{
    auto ds = makeDataSet();
    TField *nome = ds->FieldByName("NOME");
    // The mask has eight digit positions. A shorter value fills them from the left and stops, so
    // five digits give "1112.5".
    nome->EditMask = QStringLiteral("0000.00.0.0");
    struct Case { const char *stored; const char *text; };
    const Case cases[] = {
        {"11120110", "1112.01.1.0"},
        {"11125", "1112.5"},
        // Longer than the mask's eight positions: the dots would fall in the wrong places.
        {"1718031100", "1718031100"},
        {"171803110", "171803110"},
    };
    for (const Case &c : cases) {
        nome->setAsString(QString::fromLatin1(c.stored));
        EXPECT_EQ(nome->DisplayText(), QString::fromLatin1(c.text)) << c.stored;
    }
}

TEST(Field, ReadOnlyFieldRefusesWrites)
{
    auto ds = makeDataSet();
    ds->FieldByName("QTD")->ReadOnly = true;
    // A write through a ReadOnly field raises EDatabaseError even though the data set itself is in
    // edit mode.
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds->FieldByName("QTD")->setAsInteger(1); }),
              QStringLiteral("Field 'QTD' cannot be modified"));
}
