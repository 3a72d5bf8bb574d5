// The client data set's records: creation, editing, the platform's error
// texts, the change log and its undo.

#include "platform/db/ClientDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

void create(TClientDataSet &cds)
{
    cds.FieldDefs.Add("ID", ftInteger, 0, true);
    cds.FieldDefs.Add("NOME", ftString, 5);
    cds.FieldDefs.Add("VALOR", ftFMTBcd, 2);
    cds.CreateDataSet();
}

void add(TClientDataSet &cds, int id, const QString &nome)
{
    cds.Append();
    cds.FieldByName("ID")->setAsInteger(id);
    cds.FieldByName("NOME")->setAsString(nome);
    cds.Post();
}

QStringList names(TClientDataSet &cds)
{
    QStringList out;
    for (cds.First(); !cds.Eof(); cds.Next())
        out << cds.FieldByName("NOME")->AsString();
    return out;
}

template <typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.ClassName() + ": " + e.Message();
    }
    return QString();
}

}  // namespace

TEST(CdsRecords, PlatformErrorTexts)
{
    TClientDataSet cds;
    cds.Name = "cdsFichas";
    EXPECT_EQ(errorOf([&] { cds.First(); }),
              "EDatabaseError: cdsFichas: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(errorOf([&] { cds.Open(); }), "EDatabaseError: cdsFichas: Missing data provider or data packet");
    EXPECT_FALSE(cds.Active());
    create(cds);
    EXPECT_EQ(errorOf([&] { cds.FieldByName("FICHA"); }), "EDatabaseError: cdsFichas: Field 'FICHA' not found");
    add(cds, 1, "a");
    EXPECT_EQ(errorOf([&] { cds.FieldByName("NOME")->setAsString("b"); }),
              "EDatabaseError: cdsFichas: Dataset not in edit or insert mode");
    cds.Append();
    EXPECT_EQ(errorOf([&] { cds.Post(); }), "EDatabaseError: Field 'ID' must have a value");
    EXPECT_EQ(cds.State(), dsInsert);
    cds.Cancel();
    EXPECT_EQ(cds.ChangeCount(), 1);

    // A unique index refuses a second record with the same key, and the
    // refused record stays in insert mode for the user to correct.
    cds.IndexDefs.Add("PK", "ID", ixPrimary);
    cds.Append();
    cds.FieldByName("ID")->setAsInteger(1);
    EXPECT_EQ(errorOf([&] { cds.Post(); }), "EDatabaseError: Key violation");
    EXPECT_EQ(cds.State(), dsInsert);
    cds.FieldByName("ID")->setAsInteger(2);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 2);
}

TEST(CdsRecords, ValuesAreConvertedCutAndChecked)
{
    TClientDataSet cds;
    create(cds);
    cds.Append();
    cds.FieldByName("ID")->setAsString("7");
    cds.FieldByName("NOME")->setAsString("abcdefgh");      // field of 5 characters
    cds.FieldByName("VALOR")->setAsString("12,345");        // 2 decimals
    EXPECT_EQ(errorOf([&] { cds.FieldByName("ID")->setAsString("sete"); }),
              "EDatabaseError: 'sete' is not a valid integer value for field 'ID'");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 7);
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "abcde");
    EXPECT_EQ(cds.FieldByName("VALOR")->AsBCD().unscaled, 1235);
    // Empty text is stored as NULL.
    cds.Edit();
    cds.FieldByName("NOME")->setAsString("");
    cds.Post();
    EXPECT_TRUE(cds.FieldByName("NOME")->IsNull());
}

TEST(CdsRecords, NavigationInsertAndDelete)
{
    TClientDataSet cds;
    create(cds);
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Eof());
    EXPECT_TRUE(cds.Bof());
    add(cds, 1, "a");
    add(cds, 2, "b");
    add(cds, 3, "c");
    EXPECT_EQ(cds.RecNo(), 3);
    cds.First();
    cds.Next();
    cds.Insert();   // before "b"
    cds.FieldByName("ID")->setAsInteger(4);
    cds.FieldByName("NOME")->setAsString("x");
    cds.Post();
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(names(cds), QStringList({"a", "x", "b", "c"}));
    cds.Last();
    EXPECT_TRUE(cds.Eof());
    cds.Prior();
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "b");
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "c");   // the next one
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "x");   // the last one left
    EXPECT_EQ(names(cds), QStringList({"a", "x"}));
    // Cancel of an insert leaves nothing behind.
    cds.Append();
    cds.FieldByName("ID")->setAsInteger(9);
    cds.Cancel();
    EXPECT_EQ(cds.RecordCount(), 2);
    cds.EmptyDataSet();
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST(CdsRecords, ChangeLogCountsAndUndoes)
{
    TClientDataSet cds;
    create(cds);
    add(cds, 1, "a");
    add(cds, 2, "b");
    add(cds, 3, "c");
    cds.MergeChangeLog();
    EXPECT_EQ(cds.ChangeCount(), 0);

    cds.First();
    cds.Edit();
    cds.FieldByName("NOME")->setAsString("A");
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(cds.UpdateStatus(), usModified);
    EXPECT_EQ(cds.OldValue(cds.FieldByName("NOME")).toString(), "a");
    // Edited back to what it was: no change left.
    cds.Edit();
    cds.FieldByName("NOME")->setAsString("a");
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 0);
    // A new record deleted before any apply leaves no trace.
    add(cds, 4, "d");
    EXPECT_EQ(cds.ChangeCount(), 1);
    cds.Delete();
    EXPECT_EQ(cds.ChangeCount(), 0);

    cds.First();
    cds.Edit();
    cds.FieldByName("NOME")->setAsString("A");
    cds.Post();
    cds.Next();
    cds.Delete();
    add(cds, 5, "e");
    EXPECT_EQ(cds.ChangeCount(), 3);
    EXPECT_EQ(names(cds), QStringList({"A", "c", "e"}));

    // Undo one record, then all of them: the deleted record returns to its place.
    cds.First();
    EXPECT_TRUE(cds.RevertRecord());
    EXPECT_EQ(cds.FieldByName("NOME")->AsString(), "a");
    EXPECT_EQ(cds.ChangeCount(), 2);
    cds.CancelUpdates();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(names(cds), QStringList({"a", "b", "c"}));
}

TEST(CdsRecords, OpenWithoutSourceAndNewRecordHandler)
{
    TClientDataSet cds;
    cds.FieldDefs.Add("ID", ftInteger);
    cds.FieldDefs.Add("DB", ftInteger);
    cds.OnNewRecord = [](TDataSet &ds) { ds.FieldByName("DB")->setAsInteger(-1); };
    cds.CreateDataSet();
    cds.Append();
    EXPECT_EQ(cds.FieldByName("DB")->AsInteger(), -1);
    cds.FieldByName("ID")->setAsInteger(1);
    cds.Post();
    cds.Close();
    EXPECT_EQ(cds.FieldCount(), 0);   // fields made by the data set go with it
    cds.CreateDataSet();               // the definitions stay
    EXPECT_EQ(cds.FieldCount(), 2);
    EXPECT_TRUE(cds.IsEmpty());
}
